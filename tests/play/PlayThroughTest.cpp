/*
 * Plays stages from the tap or the clearing of tiles to the stored result, and checks what each
 * ending leaves behind in the scene, the preferences and the player's data. PlayFixture enters the
 * stage, RunToPlay waits for the balls' release, and RunUntil then steps frames until an outcome
 * exists. The result is stored some time after the outcome, so the checks on stored values wait
 * for m_bStopBtnsClick to clear. The last test reads a finished stage back through the JSON run
 * report.
 */
#include <gtest/gtest.h>

#include "engine/core/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/UILabel.h"
#include "persistence/DataManager.h"
#include "persistence/PrefsManager.h"
#include "play/PlayFixture.h"
#include "play/Tile.h"

using namespace engine;

namespace {

// Level 1 of the packaged table, played as a player would: two taps under the ball.
TEST(PlayThroughTest, LevelOneIsWonByTappingAHoleUnderTheBall) {
    PlayFixture play;
    ASSERT_TRUE(play.Play(1));
    ASSERT_TRUE(play.RunToPlay());
    for (const Vec2 world : {Vec2{0.625f, -1}, Vec2{0.625f, -3}}) {
        ASSERT_TRUE(play.harness.TapWorld(world.x, world.y));
        play.harness.RunFrames(20);
    }
    ASSERT_TRUE(play.harness.RunUntil([&] { return play.Scene().LastOutcome().has_value(); }, 60 * 15));
    EXPECT_EQ(*play.Scene().LastOutcome(), GameScene::Outcome::Win);
    EXPECT_EQ(play.Scene().STATUS, GameScene::GameState::End);
    EXPECT_LT(std::abs(play.Scene().LastBallX()), 1.0f);  // inside the full-width goal
    // The result is paid and stored once the panel's buttons are free.
    ASSERT_TRUE(play.harness.RunUntil([&] { return !play.Scene().m_bStopBtnsClick; }, 60 * 5));
    const float score = *play.Scene().LastScore();
    // At this goal width a ball one unit off the centre scores 60.00, so one that lands nearer
    // scores more.
    EXPECT_GT(score, 60.0f);
    EXPECT_EQ(DataManager::instance()->LEVEL(), 2);
    // A level-up pays a drawn 10 to 39 plus 4 per stage, so stage 1 gives 14 to 43.
    EXPECT_GE(DataManager::instance()->GOLD(), 10 + 4);
    EXPECT_LE(DataManager::instance()->GOLD(), 39 + 4);
    // Best scores are kept per stage id, not per level, as whole hundredths: 60.00 is stored as
    // 6000.
    EXPECT_EQ(PrefsManager::GetLevelBestScore(1001), GameScene::StoredScore(score));
    EXPECT_TRUE(play.Scene().m_Success.objButtons->activeInHierarchy());
    // Next leads to level 2.
    ASSERT_TRUE(play.harness.Click("btnNext"));
    play.harness.RunFrame();
    EXPECT_EQ(GameSettings::instance()->STAGE_NO, 2);
    EXPECT_EQ(play.Scene().STATUS, GameScene::GameState::Ready);
    EXPECT_EQ(play.Scene().m_Level.labelBestScore->text(), "0.00");
}

TEST(PlayThroughTest, BallThatMissesTheGoalFailsInTheDeadZone) {
    PlayFixture play;
    play.AddStage(960, "06", "", "", "", "nPosX=\"100\" nWidth=\"40\" nBallId1=\"11\" fBallSize1=\"1\"");
    ASSERT_TRUE(play.Play(960));
    ASSERT_TRUE(play.RunToPlay());
    // Clear the whole strip: the ball drops straight down, far from the goal at the right wall.
    for (int round = 0; round < 3; ++round) {
        for (const Ref<Tile>& tile : play.Tiles().GetList()) {
            // A Ref in the list may be empty, so it is tested before its tile is used.
            if (tile) TileManager::instance()->RemoveTile(tile.Get());
        }
        play.harness.RunFrame();
    }
    ASSERT_TRUE(play.harness.RunUntil([&] { return play.Scene().LastOutcome().has_value(); }, 60 * 10));
    EXPECT_EQ(*play.Scene().LastOutcome(), GameScene::Outcome::Fail);
    EXPECT_FALSE(GameSettings::instance()->IS_RACEING);
    // The retry panel's buttons come up; retry rebuilds the same stage, which plays again.
    EXPECT_TRUE(play.Scene().m_Retry.objDead->activeInHierarchy());
    ASSERT_TRUE(play.harness.RunUntil([&] { return !play.Scene().m_bStopBtnsClick; }, 60 * 5));
    // AddStage gives level 960 the stage id 9000 + 960.
    EXPECT_EQ(PrefsManager::GetLevelBestScore(9960), 0);
    EXPECT_EQ(DataManager::instance()->LEVEL(), 1);
    ASSERT_TRUE(play.harness.Click("btnRetry"));
    play.harness.RunFrame();
    EXPECT_EQ(play.Scene().STATUS, GameScene::GameState::Ready);
    EXPECT_FALSE(play.Scene().LastOutcome().has_value());
    EXPECT_FALSE(play.Scene().m_Retry.objRoot->activeInHierarchy());
    EXPECT_EQ(GameSettings::instance()->STAGE_NO, 960);
    // The first entry and the retry each count as a play.
    EXPECT_EQ(PrefsManager::LEVEL_PLAY_TOTAL(), 2);
    ASSERT_TRUE(play.RunToPlay());
}

}  // namespace

#include <nlohmann/json.hpp>

#include "boot/RunReport.h"

namespace {

TEST(RunReportTest, SummarisesTheEndOfARun) {
    PlayFixture play;
    ASSERT_TRUE(play.Play(3));
    play.Scene().GoalPass(0.25f);
    const auto report = nlohmann::json::parse(RunReport::Compose(42, 7));
    EXPECT_EQ(report["scene"], "Game");
    EXPECT_EQ(report["stage"], 3);
    EXPECT_EQ(report["state"], "End");
    EXPECT_EQ(report["outcome"], "win");
    EXPECT_TRUE(report["score"].is_number());
    EXPECT_EQ(report["frames"], 42);
    // Stage 3 is not the player's level, 1, so this win neither pays nor raises the level.
    EXPECT_EQ(report["gold"], 0);
    EXPECT_EQ(report["level"], 1);
    EXPECT_EQ(report["keys"], 5);
    // No frame runs between GoalPass and Compose, so the win is reported before its score is
    // stored.
    EXPECT_TRUE(report["best_scores"].empty());
}

}  // namespace
