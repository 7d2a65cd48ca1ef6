// A weekly game from the weekly panel's play button to the result and back: the "Quest" scene
// plays the week's stage, a success scores on the week's board and nowhere else, a failure
// retries without a second payment, and leaving returns to the weekly panel.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/ui/UILabel.h"
#include "lobby/PanelFixture.h"
#include "lobby/WeeklyPanel.h"
#include "persistence/DataManager.h"
#include "persistence/PrefsManager.h"
#include "play/GameScene.h"
#include "services/GameSettings.h"
#include "play/StageManager.h"
#include "scenes/ui/LobbyExtraPanels.h"

using engine::LogCapture;
using engine::SceneManager;

namespace {

bool Shown(const engine::Ref<engine::SceneObject>& object) {
    return object && object->activeInHierarchy();
}

class WeeklyPlayTest : public ::testing::Test {
protected:
    WeeklyPlayTest() {
        // Week 10 at the harness's clock: the week's stage is 203, its own board 203.
        SetKeysNow(2);
        SignIn::Now();  // a weekly score goes to the board only when signed in
        DataManager::instance()->LEVEL(3);
        DataManager::instance()->GOLD(120);
        EXPECT_TRUE(fixture.Host(BuildWeeklyPanel));
        fixture.Open();
    }
    /// The key button, then frames until the balls of the week's stage are released.
    bool PlayWithKey() {
        if (!fixture.harness.Click("btnPlayByTicket")) return false;
        return fixture.harness.RunUntil(
            [] {
                return SceneManager::ActiveSceneName() == "Quest" && GameScene::existing() &&
                       GameScene::existing()->IS_PLAYING();
            },
            120);
    }
    bool RunToButtons() {
        return fixture.harness.RunUntil([] { return !GameScene::instance()->m_bStopBtnsClick; }, 60 * 10);
    }
    GameScene& Scene() { return *GameScene::instance(); }
    static float GoalX() { return StageManager::instance()->transGoal->position().x; }

    PanelFixture fixture;
};

TEST_F(WeeklyPlayTest, AKeyPlaysTheWeeksStageInTheQuestScene) {
    ASSERT_TRUE(PlayWithKey());
    EXPECT_EQ(DataManager::instance()->TICKET(), 1);
    const GameSettings& settings = *GameSettings::instance();
    EXPECT_EQ(settings.GAME_MODE, GameMode::Quest);
    EXPECT_EQ(settings.STAGE_NO, 203);
    EXPECT_EQ(settings.STAGE_ID, 2203);
    EXPECT_EQ(GameSettings::eLobbyReturnMode, eLobbyPanel::Weekly);
    EXPECT_FALSE(Shown(Scene().m_Level.objRoot));
}

// The score shows and goes to board 200 (one board for every week), never to the stage's own
// board; the weekly stage keeps it as its best, so the quest board (the sum of the weekly
// stages' bests) gets it too; the level's bookkeeping stays as it was: level, gold, play counts.
TEST_F(WeeklyPlayTest, ASuccessScoresOnTheWeeksBoardOnly) {
    ASSERT_TRUE(PlayWithKey());
    LogCapture log;
    Scene().GoalPass(GoalX());
    ASSERT_TRUE(RunToButtons());
    EXPECT_TRUE(Shown(Scene().m_Success.objRoot));
    EXPECT_EQ(Scene().m_Success.labelScore->text(), "100.00%");
    EXPECT_FALSE(Shown(Scene().m_Success.objBest));
    EXPECT_FALSE(Scene().m_Success.labelGold->GetObject()->activeSelf());
    EXPECT_EQ(log.Count("> Submit Score["), 2);
    EXPECT_TRUE(log.Contains("> Submit Score[200] : 10000"));
    EXPECT_TRUE(log.Contains("> Submit Score[98] : 10000"));
    EXPECT_TRUE(log.Contains("> Analytics : Play_Weekly_Success"));
    EXPECT_EQ(DataManager::instance()->LEVEL(), 3);
    EXPECT_EQ(DataManager::instance()->GOLD(), 120);
    EXPECT_EQ(PrefsManager::GetLevelBestScore(2203), 10000);
    EXPECT_EQ(PrefsManager::LEVEL_PLAY_TOTAL(), 0);
    EXPECT_EQ(PrefsManager::LEVEL_PLAY_SUCCESS(), 0);
    EXPECT_FALSE(log.Contains("Level_10107"));

    // The entry is spent: only the exit is offered, and it leads back to the weekly panel.
    EXPECT_FALSE(Shown(Scene().m_Success.objNextBtn));
    EXPECT_FALSE(Shown(Scene().m_Success.objRetryBtn));
    Scene().OnClickNextStage();
    EXPECT_EQ(GameSettings::instance()->STAGE_NO, 203);
    ASSERT_TRUE(fixture.harness.Click("btnExit"));
    EXPECT_TRUE(fixture.harness.RunUntil([] { return SceneManager::ActiveSceneName() == "Lobby"; }, 10));
    EXPECT_EQ(GameSettings::eLobbyReturnMode, eLobbyPanel::Weekly);
    EXPECT_EQ(DataManager::instance()->TICKET(), 1);
}

// Within one entry a failed run, or a paused one, starts again without a second key.
TEST_F(WeeklyPlayTest, RetriesTakeNoSecondKey) {
    ASSERT_TRUE(PlayWithKey());
    ASSERT_EQ(DataManager::instance()->TICKET(), 1);
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        Scene().Fail();
        ASSERT_TRUE(RunToButtons());
        ASSERT_TRUE(fixture.harness.Click("btnRetry"));
        ASSERT_TRUE(fixture.harness.RunUntil([this] { return Scene().IS_PLAYING(); }, 120));
        EXPECT_EQ(DataManager::instance()->TICKET(), 1);
        EXPECT_EQ(DataManager::instance()->GOLD(), 120);
        EXPECT_EQ(GameSettings::instance()->STAGE_NO, 203);
        EXPECT_EQ(GameSettings::instance()->GAME_MODE, GameMode::Quest);
    }
    ASSERT_TRUE(fixture.harness.Click("btnPause"));
    fixture.harness.RunFrame();
    ASSERT_TRUE(fixture.harness.Click("btnRetry"));
    ASSERT_TRUE(fixture.harness.RunUntil([this] { return Scene().IS_PLAYING(); }, 120));
    EXPECT_EQ(DataManager::instance()->TICKET(), 1);

    // A retried run that wins scores as a first run does; below the stage's best, it leaves the
    // quest board alone.
    PrefsManager::SetLevelBestScore(2203, 10000);
    LogCapture log;
    Scene().GoalPass(GoalX() + 0.4f);
    ASSERT_TRUE(RunToButtons());
    EXPECT_EQ(log.Count("> Submit Score["), 1);
    EXPECT_TRUE(log.Contains("> Submit Score[200] : "));
    EXPECT_EQ(PrefsManager::GetLevelBestScore(2203), 10000);
}

TEST_F(WeeklyPlayTest, LeavingAFailedRunReturnsToTheWeeklyPanel) {
    ASSERT_TRUE(PlayWithKey());
    Scene().Fail();
    ASSERT_TRUE(RunToButtons());
    ASSERT_TRUE(fixture.harness.Click("btnExit"));
    EXPECT_TRUE(fixture.harness.RunUntil([] { return SceneManager::ActiveSceneName() == "Lobby"; }, 10));
    EXPECT_EQ(GameSettings::eLobbyReturnMode, eLobbyPanel::Weekly);
    EXPECT_EQ(PrefsManager::LAST_LEVEL_STAGE(), 1);  // the default: a weekly stage is no level to mark
}

}  // namespace

namespace {

// A weekly game's result drawn for real: the score and the one way out.
TEST(WeeklyPlayPictureTest, TheWeeklyResultAtPhoneSize) {
    PanelFixture fixture({.offscreen = true});
    ASSERT_NE(fixture.harness.Offscreen(), nullptr);
    ASSERT_TRUE(fixture.Host(BuildWeeklyPanel));
    fixture.Open();
    fixture.Component<WeeklyPanel>().OnClickPlayByTicket();
    ASSERT_TRUE(fixture.harness.RunUntil(
        [] { return GameScene::existing() && GameScene::existing()->IS_PLAYING(); }, 120));
    GameScene::instance()->GoalPass(StageManager::instance()->transGoal->position().x + 0.4f);
    ASSERT_TRUE(fixture.harness.RunUntil([] { return !GameScene::instance()->m_bStopBtnsClick; }, 600));
    const std::string path = Harness::PicturePath("weekly_result.png");
    ASSERT_TRUE(fixture.harness.GetBoot().Render().SaveScreenshot(path));
    EXPECT_TRUE(std::filesystem::exists(path));
}

}  // namespace
