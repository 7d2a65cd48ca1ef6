/*
 * Holds the settings a play session reads and works out the weekly stage and board numbers.
 * SetStageNo is the one place here that fills the stage number, id and record together, and the
 * weekly stage goes through it too. The weekly numbers all derive from WEEK_OF_YEAR, which has to
 * be set before they are asked for.
 */
#include "services/GameSettings.h"

#include <algorithm>

#include "data/TableManager.h"
#include "base/MsgBox.h"
#include "services/gRankManager.h"

const float GameSettings::INIT_WATCHDOG = gRankManager::INIT_RANK_TIME / 100.0f;
// Has to stay below INIT_WATCHDOG, since initializers in one file run in order.
const float GameSettings::DEAD_WATCHDOG = GameSettings::INIT_WATCHDOG - 1;

GameSettings::GameSettings() {
    // The name has to match the one SetStageNo passes to the message box.
    messages().On("OnMsgOkGotoLobby", &GameSettings::OnMsgOkGotoLobby);
}

void GameSettings::InitGameSettings() {
    STAGE_NO = 1;
    BET_GRADE = 0;
    // Set both ways: the switch follows the run's settings, and a run may start again in-process.
    REWARD = gRankManager::WEEKLY_LAST_RANK_DISABLE ? std::array<int, 3>{0, 0, 0} : WEEKLY_REWARD;
    GAME_MODE = GameMode::Level;
}

void GameSettings::SetStageNo(int nLevel) {
    STAGE_NO = nLevel;
    pSTAGE = TableManager::instance()->GetTbStage(nLevel);
    if (pSTAGE) {
        STAGE_ID = pSTAGE->nStageId;
        return;
    }
    if (nLevel == 0) {
        // The hand-laid test stage plays with level 1's record.
        pSTAGE = TableManager::instance()->GetTbStage(1);
        if (pSTAGE) STAGE_ID = pSTAGE->nStageId;
        return;
    }
    // Here pSTAGE is null, while STAGE_ID still belongs to the previous stage.
    MsgBox::instance()->Admin_ShowMsgBox("Invalid Stage No\n" + std::to_string(nLevel), MsgType::MB_OK, GetObject(),
                                         "OnMsgOkGotoLobby");
}

void GameSettings::OnMsgOkGotoLobby() {
    if (ChangeScene) ChangeScene("Lobby");
}

void GameSettings::SetWeeklyCurStageNo() {
    // The remainder is 0 to 6, so the stages repeat every seven weeks: week 52 gives offset + 3.
    SetStageNo(gRankManager::WEEKLY_RANKNO_OFFSET + WEEK_OF_YEAR % WEEKLY_STAGE_COUNT);
}

int GameSettings::GetWeeklyCurRankNo() {
    if (gRankManager::WEEKLY_LAST_RANK_DISABLE) return gRankManager::WEEKLY_RANKNO_OFFSET;
    return gRankManager::WEEKLY_RANKNO_OFFSET + WEEK_OF_YEAR;
}

int GameSettings::GetWeeklyLastRankNo() {
    if (LAST_WEEK_OF_YEAR != 0) return gRankManager::WEEKLY_RANKNO_OFFSET + LAST_WEEK_OF_YEAR;
    // Week 1 has no week before it in its own year.
    if (WEEK_OF_YEAR == 1) return gRankManager::WEEKLY_RANKNO_OFFSET + 52;
    return gRankManager::WEEKLY_RANKNO_OFFSET + WEEK_OF_YEAR - 1;
}

std::string GameSettings::MULTI_MATCH_ROOM() const {
    return "WexlorV" + std::to_string(MATCH_VER) + "L" + std::to_string(m_nBetLevel);
}

