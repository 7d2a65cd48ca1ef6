/*
 * Runs one stage after another, from the ready wait through play to a win or a fail and the
 * buttons that follow. ResetRace starts each attempt, and coPlayStart releases the balls. The
 * balls' notifications lead to GoalPass or Fail, where the first outcome sets STATUS to End and
 * starts a routine for the result, the saving and the ad step. STATUS says where the stage is,
 * while m_bStopBtnsClick separately blocks the player's buttons until ShowButtons or ResetRace
 * lifts it. Both outcomes and ResetRace stop all running routines first, so a wait from an earlier
 * phase cannot act on a later one.
 */
#include "play/GameScene.h"

#include <algorithm>
#include <cmath>

#include "services/CommonManager.h"
#include "base/Define.h"
#include "base/Global.h"
#include "services/SoundManager.h"
#include "data/GameString.h"
#include "data/TableManager.h"
#include "data/tbStage.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/UILabel.h"
#include "base/MsgBox.h"
#include "base/Texts.h"
#include "persistence/DataManager.h"
#include "persistence/PrefsManager.h"
#include "platform/Random.h"
#include "platform/time/Culture.h"
#include "base/ui/HouseAdOverlay.h"
#include "base/ui/Visibility.h"
#include "play/Ball.h"
#include "play/StageManager.h"
#include "play/TileManager.h"
#include "services/GameSettings.h"
#include "services/AnalyticsHelper.h"
#include "services/gRankManager.h"

using namespace engine;
using visibility::Show;

namespace {

void SetText(const Ref<ui::UILabel>& label, std::string text) {
    if (label) label->SetText(std::move(text));
}

// For the log only; the figure the player sees goes through Culture, which follows the language.
std::string TwoDecimals(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
    return text;
}

// The level header's best, as the stored best score (score x 100) reads.
void ShowLevelBest(const Ref<ui::UILabel>& label, int stored) {
    SetText(label, gRankManager::GetScoreString(stored, RankType::Point));
}

bool InLevelMode() {
    return GameSettings::instance()->GAME_MODE == GameMode::Level;
}

bool InQuestMode() {
    return GameSettings::instance()->GAME_MODE == GameMode::Quest;
}

}  // namespace

GameScene::GameScene() {
    messages().On("OnClickTogglePause", &GameScene::OnClickTogglePause);
    messages().On("OnClickExit", &GameScene::OnClickExit);
    messages().On("OnClickRetryGame", &GameScene::OnClickRetryGame);
    messages().On("OnClickNextStage", &GameScene::OnClickNextStage);
    messages().On("OnClickAdminPrev", &GameScene::OnClickAdminPrev);
    messages().On("OnClickAdminNext", &GameScene::OnClickAdminNext);
    messages().On("OnClickAdminTest", &GameScene::OnClickAdminTest);
}

void GameScene::Awake() {
    SingletonComponent::Awake();
    Ball::ActionGoalPass.Subscribe(this, &GameScene::OnActionGoalPass);
    Ball::ActionFail.Subscribe(this, &GameScene::OnActionFail);
    // Started on its own (first scene of the run), the play scene plays the hand-laid test stage.
    if (Global::instance()->CheckInitSetting()) GameSettings::instance()->SetStageNo(0);
}

void GameScene::Start() {
    // The tile registry takes taps only while this scene plays.
    if (TileManager* tiles = TileManager::existing()) {
        // The callback holds a Ref and tests it first, so it answers false once the scene is gone.
        tiles->IS_PLAYING = [scene = engine::Ref<GameScene>(this)] { return scene && scene->IS_PLAYING(); };
    }
    // The screen's Refs are filled after the component is added, so its first looks are set here.
    Show(objPauseBtn, false);
    Show(m_Admin.objRoot, Global::IS_ADMIN_VIEW);
    // While the tutorial is showing, the stage is not set up; coTutorial calls ResetRace when its
    // time is up.
    if (m_objTutorial && m_objTutorial->activeSelf()) {
        StartRoutine(coTutorial());
    } else {
        ResetRace();
    }
}

// The ad subscription follows enable and disable, while the ball subscriptions last from Awake to
// OnDestroy, so a disabled scene still hears outcomes but not ad closes.
void GameScene::OnEnable() {
    AdMobManager::ActionFullAdClosed.Subscribe(this, &GameScene::OnActionFullAdClosed);
}

void GameScene::OnDisable() {
    AdMobManager::ActionFullAdClosed.Unsubscribe(this);
}

void GameScene::OnDestroy() {
    Ball::ActionGoalPass.Unsubscribe(this);
    Ball::ActionFail.Unsubscribe(this);
}

// A ball reports to the scene's controller only.
void GameScene::OnActionGoalPass(float fPosBall) {
    // The notifications are static and reach every subscribed scene, so one that is not the
    // current instance must ignore them.
    if (existing() == this) GoalPass(fPosBall);
}

void GameScene::OnActionFail() {
    if (existing() == this) Fail();
}

void GameScene::Update() {
    // The key calls TogglePause directly, past the button block, so the End test is what keeps it
    // from pausing a finished stage.
    if (Input::GetKeyDown("escape") && STATUS != GameState::End && !HouseAdOverlay::TakesBackKey())
        TogglePause();
}

// Every attempt passes through here: the first start, a retry, the next stage and the admin steps.
// It undoes what EndStage and the result panels left behind.
void GameScene::ResetRace() {
    m_bStopBtnsClick = false;
    SoundManager::instance()->PlaySound(eSound::UI_START, 0.5f);
    STATUS = GameState::Ready;
    m_outcome.reset();
    m_lastScore.reset();
    Show(objGameStart, true);
    Show(objPauseBtn, true);
    Show(m_Success.objRoot, false);
    Show(m_Retry.objRoot, false);
    Show(m_Retry.objDead, false);
    const bool level = InLevelMode();
    Show(m_Level.objRoot, level);
    GameSettings* settings = GameSettings::instance();
    settings->ResetGame();
    StageManager::instance()->SetupStage(cameraMain.Get());
    if (level) {
        // Counts attempts rather than stages, so each retry adds one.
        PrefsManager::LEVEL_PLAY_TOTAL(PrefsManager::LEVEL_PLAY_TOTAL() + 1);
        SetText(m_Level.labelStage, Texts::Format(eString::LEVEL_NUMBER, {std::to_string(settings->STAGE_NO)}));
        ShowLevelBest(m_Level.labelBestScore, PrefsManager::GetLevelBestScore(settings->STAGE_ID));
        AnalyticsHelper::Play_Level_Start(settings->STAGE_NO);
    }
    // Drops waits left from the previous attempt, such as an unfinished start or coAdStep's timer,
    // which would otherwise show the result buttons during the new race. coTutorial calls
    // ResetRace as its last step, so it loses nothing here.
    StopAllRoutines();
    StartRoutine(coPlayStart());
}

Routine GameScene::coPlayStart() {
    co_await Seconds{READY_SECONDS};
    // Whatever the state: a pause during the wait still lets the balls go.
    STATUS = GameState::Play;
    StageManager::instance()->StartRace();
    SoundManager::instance()->PlaySound(eSound::UI_READY, 0.5f);
    co_await Seconds{0.5f};
    Show(objGameStart, false);
}

Routine GameScene::coTutorial() {
    Log::Info("Tutorial Play Time : ", m_fTutorialSeconds);
    co_await Seconds{m_fTutorialSeconds};
    Show(m_objTutorial, false);
    ResetRace();
}

// Changes only STATUS and the panel; no routine is stopped. Resuming gives Play even if the pause
// began in Ready, and coPlayStart sets Play itself when its wait ends.
void GameScene::TogglePause() {
    const bool paused = STATUS == GameState::Pause;
    ShowRetryPanel(!paused);
    STATUS = paused ? GameState::Play : GameState::Pause;
}

void GameScene::OnClickTogglePause() {
    if (m_bStopBtnsClick) return;
    TogglePause();
}

void GameScene::OnClickExit() {
    if (m_bStopBtnsClick) return;
    GameSettings* settings = GameSettings::instance();
    // Only level mode records the stage on leaving; a weekly stage leaves the stored one as it
    // was.
    if (InLevelMode()) PrefsManager::LAST_LEVEL_STAGE(settings->STAGE_NO);
    if (DataManager::instance()->LEVEL() <= Define::ADS_LIMIT_LEVEL)
        AdMobManager::instance()->tryViewFullPageAds();
    CommonManager::instance()->ChangeScene("Lobby");
}

void GameScene::OnClickRetryGame() {
    if (m_bStopBtnsClick) {
        Log::Warning("> Block Button Click");
        return;
    }
    m_bStopBtnsClick = true;
    // Must run before ChangeStage, because ResetRace sets STATUS to Ready. Only a retry out of a
    // pause adds this point; a finished stage has already added its own in coAdStep.
    if (STATUS == GameState::Pause) AdMobManager::instance()->AddAdsPoint(AdMobManager::eAdPoint::Reset);
    ChangeStage(0);
}

void GameScene::OnClickNextStage() {
    // A weekly entry plays the week's stage only; the next stage would be another week's, unpaid.
    if (m_bStopBtnsClick || InQuestMode()) return;
    // After the last stage there is nothing to move to, so the button leaves for the lobby.
    if (GameSettings::instance()->IS_MAX_STAGE()) {
        OnClickExit();
        return;
    }
    ChangeStage(1);
}

// Moves by nNext stages: 0 replays, 1 goes on, -1 goes back. The number is set first because
// ResetRace reads it for the header and the analytics.
void GameScene::ChangeStage(int nNext) {
    GameSettings* settings = GameSettings::instance();
    settings->SetStageNo(settings->STAGE_NO + nNext);
    ResetRace();
}

// The panel itself is shown either way; the flag decides only its buttons. That is how resuming
// clears the pause buttons and how a fail shows the panel before the ad step.
void GameScene::ShowRetryPanel(bool bShowBtn) {
    Show(m_Retry.objRoot, true);
    Show(m_Retry.objButtons, bShowBtn);
}

// Ends the block set by EndStage. It serves wins and fails alike, so it switches on the buttons of
// both panels. It may run twice for one ad, once on its close and once when the wait ends.
void GameScene::ShowButtons() {
    if (MsgBox* box = MsgBox::existing()) box->HideMsg(false);
    m_bStopBtnsClick = false;
    Show(m_Retry.objButtons, true);
    Show(m_Success.objButtons, true);
}

void GameScene::OnClickAdminPrev() {
    // Stops at stage 1, so stepping back never reaches the test stage 0.
    if (GameSettings::instance()->STAGE_NO > 1) ChangeStage(-1);
}

void GameScene::OnClickAdminNext() {
    if (!GameSettings::instance()->IS_MAX_STAGE()) ChangeStage(1);
}

void GameScene::AdminLog(const std::string& strLog) {
    SetText(m_Admin.labelLog, strLog);
}

// The score falls in a straight line with the distance from the goal's centre, measured in goal
// widths. With a goal 2 wide, a ball 0.5 off gives 1 - 0.8 * 0.5 / 2 = 0.8, so 80. It reaches 0 at
// 1.25 widths. A width of zero or less gives 0 and avoids the division.
float GameScene::Score(float fPosBall, float goalX, float goalScaleX) {
    if (goalScaleX <= 0) return 0;
    return std::clamp(1.0f - 0.8f * std::abs(fPosBall - goalX) / goalScaleX, 0.0f, 1.0f) * 100.0f;
}

int GameScene::StoredScore(float fScore) {
    return static_cast<int>(std::nearbyint(static_cast<double>(fScore) * 100.0));  // ties to even
}

void GameScene::EndStage() {
    STATUS = GameState::End;
    m_bStopBtnsClick = true;
    Show(objPauseBtn, false);
    // The start routine stops with the stage, so its banner goes now.
    Show(objGameStart, false);
}

void GameScene::GoalPass(float fPosBall) {
    if (STATUS == GameState::End) return;  // the first outcome decides the stage
    EndStage();
    m_outcome = Outcome::Win;
    m_fLastBallX = fPosBall;
    const Transform* goal = StageManager::instance()->transGoal.Get();
    // Without a goal object the stage still counts as won, with a score of 0.
    const float score = goal ? Score(fPosBall, goal->position().x, goal->localScale().x) : 0;
    m_lastScore = score;
    Log::Info("> GoalPass : ", fPosBall, ", Score : ", TwoDecimals(score));
    StopAllRoutines();
    StartRoutine(coSuccess(score));
}

// LEVEL is the stage the player has yet to pass. At LEVEL 7, winning stage 6 returns 0, while
// winning stage 7 raises LEVEL to 8 and pays. Returns the gold actually added. coSuccess calls
// this inside its write group, so the level and the gold are saved with the rest of the win.
int GameScene::LevelUp() {
    const int stageNo = GameSettings::instance()->STAGE_NO;
    DataManager* data = DataManager::instance();
    if (stageNo < data->LEVEL()) return 0;  // a replay of a passed level pays nothing
    AnalyticsHelper::Level_LevelUp(stageNo);
    data->LEVEL(stageNo + 1);
    const int gold = WinGold(stageNo);
    return data->IncreaseGold(gold);  // 0 when the store refused the win
}

// Called after the group has ended, so the note can tell a save still pending from one that
// failed. Zero gold hides its label, and a stored win hides the note.
void GameScene::ShowWinReward(int gold, bool newBest, PrefsManager::SaveResult saved) {
    SetText(m_Success.labelGold, Texts::Format(eString::PLAY_GOLD, {platform::Culture::Current().FormatGold(gold)}));
    if (m_Success.labelGold) m_Success.labelGold->GetObject()->SetActive(gold != 0);
    Show(m_Success.objBest, newBest);
    const bool stored = saved == PrefsManager::SaveResult::Stored;
    if (!stored) {
        SetText(m_Success.labelSaveNote,
                Texts::Get(saved == PrefsManager::SaveResult::Pending ? eString::SAVE_NOT_YET : eString::SAVE_NOT_SAVED));
    }
    if (m_Success.labelSaveNote) m_Success.labelSaveNote->GetObject()->SetActive(!stored);
}

// A random roll plus 4 per stage number: stage 10 adds 40 to the roll.
int GameScene::WinGold(int stageNo) {
    return platform::Random::Shared().RangeInt(WIN_GOLD_LOWEST, WIN_GOLD_HIGHEST + 1) + stageNo * 4;
}

// Opens the panel without buttons or score, waits for the beam, then reveals the figure. The
// buttons stay hidden until ShowButtons, and outside level mode the next and retry buttons stay
// off even then.
Routine GameScene::coShowScore(float fScore) {
    const bool level = InLevelMode();
    Show(m_Success.objButtons, false);
    Show(m_Success.objScore, false);
    Show(m_Success.objNextBtn, level);
    Show(m_Success.objRetryBtn, level);
    Show(m_Success.objRoot, true);
    co_await StageManager::instance()->coBeamDirect(fScore);
    SetText(m_Success.labelScore, platform::Culture::Current().FormatPercent(StoredScore(fScore)));
    Show(m_Success.objScore, true);
    // Gold, save note and best mark start hidden; in level mode ShowWinReward runs next and shows
    // those that apply, while a weekly win leaves them off.
    if (m_Success.labelGold) m_Success.labelGold->GetObject()->SetActive(false);
    if (m_Success.labelSaveNote) m_Success.labelSaveNote->GetObject()->SetActive(false);
    Show(m_Success.objBest, false);
}

void GameScene::SubmitWeeklyScore(float fScore) {
    AnalyticsHelper::Play_Weekly_Success();
    const int stored = StoredScore(fScore);
    // Sent for every weekly win, better or not; the quest board below is updated only when the
    // stage's own best rises, and an equal score does not count.
    gRankManager::instance()->SubmitScore(GameSettings::GetWeeklyCurRankNo(), stored);
    // Each weekly stage keeps its best, as a level does: together they make the quest board.
    const int stageId = GameSettings::instance()->STAGE_ID;
    if (stored > PrefsManager::GetLevelBestScore(stageId)) {
        PrefsManager::SetLevelBestScore(stageId, stored);
        gRankManager::instance()->SubmitLobbyBoard(gRankManager::QUEST_RANKNO);
    }
}

// Takes a win from the score display through saving to the ad step. A mode that is neither quest
// nor level skips straight to the ad step without a score panel.
Routine GameScene::coSuccess(float fScore) {
    SoundManager::instance()->PlaySound(eSound::UI_SUCCESS, 0.4f);
    AdMobManager::eAdPoint kind = AdMobManager::eAdPoint::Success;
    if (InQuestMode()) {
        co_await coShowScore(fScore);
        SubmitWeeklyScore(fScore);
        co_await Seconds{0.5f};
    } else if (InLevelMode()) {
        co_await coShowScore(fScore);
        const GameSettings* settings = GameSettings::instance();
        // Read before the new best is written, since both the first-win test and newBest compare
        // with the old value. Having no best yet makes this a LevelUp ad point and lengthens the
        // pause below to 1.5 s; what LevelUp() returns plays no part in that.
        const int best = PrefsManager::GetLevelBestScore(settings->STAGE_ID);
        if (best == gRankManager::INIT_RANK_SCORE) kind = AdMobManager::eAdPoint::LevelUp;
        const int stored = StoredScore(fScore);
        // The win is one action: its count, the level, the gold and a new best are stored
        // together or not at all, so no kill or full disk keeps the level without the gold.
        PrefsManager::WriteGroup win("won stage " + std::to_string(settings->STAGE_NO));
        PrefsManager::LEVEL_PLAY_SUCCESS(PrefsManager::LEVEL_PLAY_SUCCESS() + 1);
        const int gold = LevelUp();
        // The write is tried only for a higher score, and newBest stays false if it is refused, so
        // neither the best mark nor the boards claim it.
        const bool newBest = stored > best && PrefsManager::SetLevelBestScore(settings->STAGE_ID, stored);
        const PrefsManager::SaveResult saved = win.End();
        ShowWinReward(gold, newBest, saved);
        if (newBest) {
            ShowLevelBest(m_Level.labelBestScore, stored);  // the header under "New Best!" agrees
            const int rankNo = TableManager::instance()->GetTbStageRankNo(settings->STAGE_NO);
            // A rank number of 0 skips the stage's own board; the star board is still updated.
            if (rankNo != 0) gRankManager::instance()->SubmitScore(rankNo, stored);
            gRankManager::instance()->SubmitLobbyBoard(gRankManager::LEVEL_STAR_RANKNO);
        }
        co_await Seconds{kind == AdMobManager::eAdPoint::LevelUp ? 1.5f : 0.5f};
    }
    co_await coAdStep(kind);
}

// Returns true even when the stage had already ended and nothing was done, so the result does not
// tell whether this call decided it.
bool GameScene::Fail() {
    if (STATUS == GameState::End) return true;
    EndStage();
    m_outcome = Outcome::Fail;
    Show(m_Retry.objDead, true);
    SoundManager::instance()->PlaySound(eSound::UI_CONTINUE, 0.4f);
    Log::Info("> Fail");
    StopAllRoutines();
    StartRoutine(coFail());
    return true;
}

Routine GameScene::coFail() {
    ShowRetryPanel(false);
    co_await Seconds{0.3f};
    co_await coAdStep(AdMobManager::eAdPoint::Fail);
}

// The last step of both outcomes. When AddAdsPoint returns false no ad is awaited and the buttons
// come back at once.
Routine GameScene::coAdStep(AdMobManager::eAdPoint kind) {
    if (!AdMobManager::instance()->AddAdsPoint(kind)) {
        ShowButtons();
        co_return;
    }
    // An ad is up: its close shows the buttons at once; this shows them at the latest 3 s later.
    co_await SecondsRealtime{AD_WAIT_SECONDS};
    // If the ad closed early and the player has already started another attempt, ResetRace has
    // stopped this routine, so the line never runs.
    ShowButtons();
}

// Pays the ad's gold on each close heard while the scene is enabled, then gives the buttons back
// without waiting for coAdStep's timer.
void GameScene::OnActionFullAdClosed() {
    Log::Info("> Closed Ads");
    DataManager::instance()->IncreaseGold(GameSettings::GOLD_REWARD_PULLPAGE_ADS);
    ShowButtons();
}
