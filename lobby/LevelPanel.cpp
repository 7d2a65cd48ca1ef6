/*
 * Opens the level list near the level last left and turns a slot's rank click into an open
 * leaderboard. The click stores the level in m_nSelLevel and hands the opening to the sign-in
 * wait; its callback reads that field when it runs, not a level of its own. Showing the panel
 * hides the remote panels, and closing it ends the wait and asks for them again.
 */
#include "lobby/LevelPanel.h"

#include <algorithm>
#include <cmath>

#include "services/CommonManager.h"
#include "base/Global.h"
#include "base/Texts.h"
#include "data/TableManager.h"
#include "engine/core/Log.h"
#include "engine/ui/UIButton.h"
#include "lobby/LevelSlot.h"
#include "lobby/NameId.h"
#include "lobby/RankPanel.h"
#include "persistence/DataManager.h"
#include "persistence/PrefsManager.h"
#include "services/GameSettings.h"

using namespace engine;

LevelPanel::LevelPanel() {
    messages().On("OnClickRank", &LevelPanel::OnClickRank);
    messages().On("OnClickClose", &LevelPanel::OnClickClose);
    messages().On("OnClickToggleMode", &LevelPanel::OnClickToggleMode);
}

// Level 30 is in row 29 / 4 = 7, so the list opens at row 5; levels 1 to 12 give row 0. The clamp
// needs an upper bound of at least 0, which means a MAX_LEVEL of 12 or more.
int LevelPanel::ScrollRow(int nLastLevel) {
    const int lastRow = GameSettings::MAX_LEVEL / kSlotsPerRow - 3;
    return std::clamp((nLastLevel - 1) / kSlotsPerRow - 2, 0, lastRow);
}

std::vector<LevelSlot*> LevelPanel::Slots() const {
    return gridLevel ? gridLevel->GetComponentsInChildren<LevelSlot>(true) : std::vector<LevelSlot*>{};
}

void LevelPanel::OnEnable() {
    CommonManager::instance()->HideRemotePanels();
    // A leaderboard left open at the last closing does not come back with the panel.
    if (m_RankPanel) m_RankPanel->GetObject()->SetActive(false);
}

void LevelPanel::Start() {
    ScrollToLastLevel();
    for (LevelSlot* slot : Slots()) {
        // Added in Start rather than OnEnable, so showing the panel again does not add a second
        // handler to the button.
        if (slot->btnRank) slot->btnRank->onClick().emplace_back(GetObject(), "OnClickRank", slot->GetObject());
    }
}

void LevelPanel::ScrollToLastLevel() {
    if (!scrollStage || !gridLevel) return;
    gridLevel->Reposition();  // the slots in place before the bounds are measured
    const float row = static_cast<float>(ScrollRow(PrefsManager::LAST_LEVEL_STAGE()));
    scrollStage->MoveBy({0, row * gridLevel->cellSize().y});
    // Near the end of the list the move can overshoot, so the content is brought back within its
    // bounds before rounding.
    scrollStage->RestrictWithinBounds();
    // Whole pixels keep the slot texts sharp; the clip follows the content back.
    Transform* view = scrollStage->transform();
    const Vec3 at = view->localPosition();
    // Moves by the difference alone: a y of 37.4 gives -0.4 and ends at 37.
    scrollStage->MoveBy({0, std::nearbyint(at.y) - at.y});
}

void LevelPanel::OnClickRank(SceneObject* slot) {
    const std::optional<int> level = NameId(slot, "OnClickRank");
    if (!level) return;
    m_nSelLevel = *level;
    // Rank number 0 marks a level without a leaderboard, the same test LevelSlot uses for its
    // marks.
    if (TableManager::instance()->GetTbStageRankNo(m_nSelLevel) == 0) return;
    if (DataManager::instance()->LEVEL() < m_nSelLevel && !Global::IS_ADMIN_VIEW) return;
    m_signInWait.Run(*this, [this] { OnActionGoogleConnected(); });
}

void LevelPanel::OnActionGoogleConnected() {
    m_signInWait.Cancel();  // also when called by hand: the wait is over either way
    OpenRankPanel();
}

void LevelPanel::OpenRankPanel() {
    const std::string title = Texts::Format(eString::LEVEL_BOARD, {std::to_string(m_nSelLevel)});
    if (labelRankLevel) labelRankLevel->SetText(title);
    if (!m_RankPanel) return;
    m_RankPanel->SetTitle(title);
    m_RankPanel->GetObject()->SetActive(true);
    m_RankPanel->View(TableManager::instance()->GetTbStageRankNo(m_nSelLevel), true, false);
}

void LevelPanel::OnClickClose() {
    // Ended first, so a sign-in that comes late does not open a leaderboard on a closed panel.
    m_signInWait.Cancel();
    GetObject()->SetActive(false);
    CommonManager::instance()->ShowRemotePanel();
}

void LevelPanel::OnClickToggleMode(SceneObject* objDefault) {
    Log::Info("> Toggle : ", objDefault && objDefault->activeSelf() ? "True" : "False");
    // The object passed in is only logged; the slots turn whatever its state.
    for (LevelSlot* slot : Slots()) slot->Turn();
}
