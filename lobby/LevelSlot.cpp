/*
 * Works out a level slot's look from its object's name, the stage table and the player's progress,
 * and starts its level on a click. The look is set once in Start, so progress made later does not
 * change a slot that has already started.
 */
#include "lobby/LevelSlot.h"

#include "services/CommonManager.h"
#include "services/SoundManager.h"
#include "base/ui/Visibility.h"
#include "data/TableManager.h"
#include "lobby/NameId.h"
#include "lobby/TurnForButton.h"
#include "persistence/DataManager.h"
#include "persistence/PrefsManager.h"
#include "services/GameSettings.h"
#include "services/gRankManager.h"

using namespace engine;
using visibility::Show;

LevelSlot::LevelSlot() {
    messages().On("OnClickGotoGame", &LevelSlot::OnClickGotoGame);
}

void LevelSlot::Start() {
    const std::optional<int> level = NameId(GetObject(), "LevelSlot");
    if (!level) return;
    m_nLevel = *level;
    if (labelLevelOpen) labelLevelOpen->SetText(std::to_string(m_nLevel));
    // The slot numbered MAX_LEVEL is hidden as well, so the highest level shown is one below it.
    if (m_nLevel >= GameSettings::MAX_LEVEL) {
        GetObject()->SetActive(false);
        return;
    }
    const tbStage* stage = TableManager::instance()->GetTbStage(m_nLevel);
    if (!stage) return;
    Show(objHasRank, stage->nRankNo != 0);
    Show(objHasRank2, stage->nRankNo != 0);
    // The player's own level counts as unlocked: at level 12, slot 12 is open and slot 13 is
    // closed.
    const bool unlocked = DataManager::instance()->LEVEL() >= m_nLevel;
    Show(objClose, !unlocked);
    Show(objOpen, unlocked);
    if (!unlocked) return;
    if (labelLevelBest) {
        labelLevelBest->SetText(
            gRankManager::GetScoreString(PrefsManager::GetLevelBestScore(stage->nStageId), RankType::Point));
    }
    if (m_nLevel == PrefsManager::LAST_LEVEL_STAGE() && labelLevelOpen) labelLevelOpen->SetColor(kLastPlayedColor);
}

void LevelSlot::OnClickGotoGame() {
    // The stage and the panel to return to are set before the scene change is asked for.
    GameSettings::instance()->SetStageNo(m_nLevel);
    GameSettings::eLobbyReturnMode = eLobbyPanel::Level;
    CommonManager::instance()->ChangeGameScene(GameMode::Level);
    SoundManager::instance()->PlaySound(eSound::UI_CLICK, 1.0f);
}

void LevelSlot::Turn() {
    if (!objOpen) return;
    // The routine is started on the slot, not on the face that turns.
    if (TurnForButton* turn = objOpen->GetComponent<TurnForButton>()) StartRoutine(turn->coTurn(false));
}
