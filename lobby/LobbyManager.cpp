#include "lobby/LobbyManager.h"

#include <algorithm>

#include "base/Define.h"
#include "base/Global.h"
#include "base/MsgBox.h"
#include "base/Texts.h"
#include "base/ui/HouseAdOverlay.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/ui/UIButton.h"
#include "lobby/CharPanel.h"
#include "lobby/LevelPanel.h"
#include "lobby/NameId.h"
#include "lobby/RankPanel.h"
#include "persistence/DataManager.h"
#include "persistence/PrefsManager.h"
#include "services/AdMobManager.h"
#include "services/CommonManager.h"
#include "services/GameSettings.h"
#include "services/SignInWait.h"
#include "services/SoundManager.h"
#include "services/gRankManager.h"

using namespace engine;

namespace {

constexpr const char* kCloseMessage = "OnClickClose";

// Turns a panel reference into its object, or null when it is unset, which ShowPanel ignores.
template <class T>
SceneObject* ObjectOf(const Ref<T>& ref) {
    return ref ? ref->GetObject() : nullptr;
}
// The plain overload serves references that already hold an object; it wins over the template on
// an equal match.
SceneObject* ObjectOf(const Ref<SceneObject>& ref) {
    return ref.Get();
}

// A panel closes through its own close handler; one without it is simply hidden.
void ClosePanel(SceneObject& panel) {
    if (HasHandler(panel, kCloseMessage)) {
        SendMessage(&panel, kCloseMessage);
    } else {
        panel.SetActive(false);
    }
}

}  // namespace

LobbyManager::LobbyManager() {
    messages().On("OnClickLevelPanel", &LobbyManager::OnClickLevelPanel);
    messages().On("OnClickOpenInvenPanel", &LobbyManager::OnClickOpenInvenPanel);
    messages().On("OnClickOpenMultiPanel", &LobbyManager::OnClickOpenMultiPanel);
    messages().On("OnClickOpenWeeklyPanel", &LobbyManager::OnClickOpenWeeklyPanel);
    messages().On("OnClickPlayQuest", &LobbyManager::OnClickPlayQuest);
    messages().On("OnClickOpenStarRankPanel", &LobbyManager::OnClickOpenStarRankPanel);
    messages().On("OnClickOpenQuestRankPanel", &LobbyManager::OnClickOpenQuestRankPanel);
    messages().On("OnClickOptionPanel", &LobbyManager::OnClickOptionPanel);
    messages().On("OnClickAdminPanel", &LobbyManager::OnClickAdminPanel);
    messages().On("OnClickEquipWexlor", &LobbyManager::OnClickEquipWexlor);
    messages().On("OnClickExit", &LobbyManager::OnClickExit);
}

void LobbyManager::Awake() {
    // The override replaces the base version, so the singleton's own set-up has to be called by
    // hand.
    SingletonComponent::Awake();
    // The lobby can be opened on its own during development; the set-up guard makes this free later.
    Global::instance()->CheckInitSetting();
    // The lobby's loop comes with the lobby; the change to the play scene stops it.
    SoundManager::instance()->PlayBgm("Lobby");
}

void LobbyManager::Start() {
    AdMobManager::instance()->ShowBandBanner();
    DataManager::ActionUpdateTicket.Subscribe(this, &LobbyManager::OnActionUpdateTicket);
    CommonManager::instance()->ShowRemotePanel();
    if (objAdminBtn) objAdminBtn->SetActive(Define::READONLY_IS_ADMIN);
    // The prompt comes last, over the panel the player returns to.
    ReopenReturnPanel();
    // Only a return from a level game may bring the prompt; a first visit or a weekly return does
    // not.
    if (GameSettings::eLobbyReturnMode == eLobbyPanel::Level) tryShowReviewPanel();
}

void LobbyManager::OnDestroy() {
    // The event is static and outlives the lobby, so it must not keep a subscriber that is gone.
    DataManager::ActionUpdateTicket.Unsubscribe(this);
}

void LobbyManager::ReopenReturnPanel() {
    // The mode is read but not reset here; a value other than these two opens nothing.
    switch (GameSettings::eLobbyReturnMode) {
        case eLobbyPanel::Level: OnClickLevelPanel(); break;
        case eLobbyPanel::Weekly: OnClickOpenWeeklyPanel(); break;
        default: break;
    }
}

void LobbyManager::Update() {
    if (objTitle) {
        const bool covered = CommonManager::instance()->RemotePanelShown();
        // Writes only on a change: the title is switched when it is visible while covered, or
        // hidden while uncovered.
        if (objTitle->activeSelf() == covered) objTitle->SetActive(!covered);
    }
    // Acts on the key's release, and leaves the key alone while the ad overlay claims it.
    if (!Input::GetKeyUp("escape") || HouseAdOverlay::TakesBackKey()) return;
    // A question on screen is the top: the back key dismisses it unanswered.
    if (MsgBox* box = MsgBox::existing(); box && box->IsBoxVisible()) {
        box->HideMsg();
        return;
    }
    // The exit flow starts only when no panel was there to take the key.
    if (!CloseTopPanel()) OnClickExit();
}

void LobbyManager::ShowPanel(SceneObject* panel) {
    if (!panel) return;
    // Drops dead references and any earlier entry of this panel, so each panel is listed once and
    // the list stays short. Showing A again in [A, B] gives [B, A], which puts A on top.
    std::erase_if(m_opened, [panel](const Ref<SceneObject>& p) { return !p || p.Get() == panel; });
    m_opened.emplace_back(panel);
    panel->SetActive(true);
}

SceneObject* LobbyManager::TopPanel() const {
    for (auto it = m_opened.rbegin(); it != m_opened.rend(); ++it) {
        // Closed panels stay in the list and are passed over here. A panel under a hidden parent
        // counts as closed too.
        if (*it && (*it)->activeInHierarchy()) return it->Get();
    }
    return nullptr;
}

bool LobbyManager::CloseTopPanel() {
    SceneObject* top = TopPanel();
    if (!top) return false;
    // A leaderboard (the panel itself, or one opened inside it, which is on top) closes by its
    // own rule: not while it is still fetching. A board that is part of its panel is not one.
    const auto ranks = top->GetComponentsInChildren<RankPanel>();
    const auto closable =
        std::find_if(ranks.rbegin(), ranks.rend(), [](const RankPanel* r) { return r->bClosable; });
    if (closable != ranks.rend()) {
        (*closable)->OnClickClose();
        return true;
    }
    ClosePanel(*top);
    return true;
}

void LobbyManager::OnClickLevelPanel() {
    ShowPanel(ObjectOf(m_LevelPanel));
}

void LobbyManager::OnClickOpenInvenPanel() {
    ShowPanel(ObjectOf(m_CharPanel));
}

void LobbyManager::OnClickOpenMultiPanel() {
    ShowPanel(ObjectOf(m_MultiPanel));
}

void LobbyManager::OnClickOpenWeeklyPanel() {
    ShowPanel(ObjectOf(m_WeeklyPanel));
}

void LobbyManager::OnClickOptionPanel() {
    ShowPanel(ObjectOf(m_OptionPanel));
}

void LobbyManager::OnClickAdminPanel() {
    ShowPanel(ObjectOf(m_AdminPanel));
}

void LobbyManager::OnClickOpenStarRankPanel() {
    OpenRankPanel(m_StarRankPanel.Get(), gRankManager::LEVEL_STAR_RANKNO, eString::BOARD_LEVEL_TOTAL);
}

void LobbyManager::OnClickOpenQuestRankPanel() {
    OpenRankPanel(m_QuestRankPanel.Get(), gRankManager::QUEST_RANKNO, eString::BOARD_WEEKLY_TOTAL);
}

void LobbyManager::OpenRankPanel(RankPanel* panel, int nRankNo, eString title) {
    if (!SignInWait::SignedInOrHint() || !panel) return;
    // Bests made while signed out, or before the board was kept, count from this opening.
    gRankManager::instance()->SubmitLobbyBoard(nRankNo);
    panel->SetTitle(Texts::Get(title));
    ShowPanel(panel->GetObject());
    panel->View(nRankNo, true, false);
}

void LobbyManager::OnClickEquipWexlor(SceneObject* object) {
    // A name without a readable number changes nothing.
    if (const std::optional<int> id = NameId(object, "OnClickEquipWexlor")) DataManager::instance()->EQUIP_CHAR(*id);
}

void LobbyManager::OnClickExit() {
    CommonManager::instance()->tryExit();
}

bool LobbyManager::tryShowReviewPanel() {
    // Already prompted, or still below level 6: no prompt.
    if (PrefsManager::CONFIRM_REVIEW() || DataManager::instance()->LEVEL() < REVIEW_LEVEL) return false;
    // Checked before the flag is stored, so a missing template does not use up the single prompt.
    if (!Templates::IsRegistered("ReviewPanel")) {
        Log::Warning("# ReviewPanel : no such template; the prompt waits for a later visit");
        return false;
    }
    // Stored once the template is known to exist, before the player answers, so dismissing the
    // prompt also counts.
    PrefsManager::CONFIRM_REVIEW(true);
    SceneObject* panel = Instantiate(Templates::Load("ReviewPanel").Get());
    if (!panel) return false;
    // Goes through ShowPanel so that the back key closes the prompt before the panel beneath it.
    ShowPanel(panel);
    return true;
}
