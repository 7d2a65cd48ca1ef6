/*
 * Plays the game scene from loading to exit and checks its states, panels, stored values and log
 * lines. Most tests go the same way: Play loads a stage and leaves it Ready, RunToPlay waits for
 * the release, and Fail or GoalPass ends the game without a ball having to get there. After an end
 * the result buttons stay blocked for a while, so a test that uses them goes through RunToButtons
 * first. Input comes as clicks, keys and taps on the harness, or as direct calls to the scene's
 * handlers where the block itself is tested.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIRoot.h"
#include "persistence/DataManager.h"
#include "persistence/PrefsManager.h"
#include "play/Ball.h"
#include "play/PlayFixture.h"
#include "play/Tile.h"
#include "services/AdMobManager.h"

using namespace engine;

namespace {

// Asks for activeInHierarchy, so an object that is active itself but sits under a hidden panel
// counts as not shown. An empty reference counts as not shown too.
bool Shown(const Ref<SceneObject>& object) {
    return object && object->activeInHierarchy();
}

bool BallReleased(PlayFixture& play) {
    return play.Stage().BallTransform(0)->GetComponent<Ball>()->IS_ACTIVE;
}

// Runs until the result panel's buttons may be used.
bool RunToButtons(PlayFixture& play) {
    // The flag is true while presses are blocked. The limit is 600 frames, ten seconds; past it
    // the result is false and the caller's ASSERT stops the test.
    return play.harness.RunUntil([&] { return !play.Scene().m_bStopBtnsClick; }, 60 * 10);
}

// Uses the bare Harness and sets no stage, so STAGE_NO 0 is what the scene falls back on by
// itself.
TEST(GameSceneTest, APlaySceneStartedOnItsOwnPlaysTheTestStage) {
    Harness harness;
    ASSERT_TRUE(harness.Load("Game"));
    harness.RunFrame();
    EXPECT_EQ(GameSettings::instance()->STAGE_NO, 0);
    EXPECT_EQ(GameScene::instance()->STATUS, GameScene::GameState::Ready);
    EXPECT_TRUE(harness.RunUntil([] { return GameScene::instance()->IS_PLAYING(); }, 60));
}

// A tutorial overlay shown at the start plays for its length before the first reset.
TEST(GameSceneTest, AShownTutorialRunsBeforeTheFirstReset) {
    PlayFixture play;
    GameSettings::instance()->SetStageNo(1);
    // Loaded by hand instead of through Play, because the overlay and its length must be set after
    // the load but before the scene's first frame.
    ASSERT_TRUE(SceneManager::LoadSceneNow("Game"));
    GameScene& scene = *GameScene::instance();
    scene.m_objTutorial->SetActive(true);
    scene.m_fTutorialSeconds = 1.0f;
    LogCapture log;
    play.harness.RunFrame();
    EXPECT_TRUE(log.Contains("Tutorial Play Time : 1"));
    EXPECT_EQ(scene.STATUS, GameScene::GameState::End);
    // With the first frame this makes 56, about 0.93 s of the 1 s tutorial, so the state is still
    // End. The next 10 frames carry it past the second.
    play.harness.RunFrames(55);
    EXPECT_EQ(scene.STATUS, GameScene::GameState::End);
    ASSERT_TRUE(play.harness.RunUntil([&] { return scene.STATUS == GameScene::GameState::Ready; }, 10));
    EXPECT_FALSE(scene.m_objTutorial->activeSelf());
}

// The lobby's level select leads to the play scene, whose exit leads back.
TEST(GameSceneTest, TheLobbyLeadsHereAndBack) {
    Harness harness;
    ASSERT_TRUE(harness.Load("Lobby"));
    harness.RunFrame();
    ASSERT_TRUE(harness.Click("btnLevelPanel"));
    harness.RunFrame();
    ASSERT_TRUE(harness.Click("btnLevel_1"));
    ASSERT_TRUE(harness.RunUntil([] { return SceneManager::ActiveSceneName() == "Game"; }, 60));
    // existing() is tested before it is used, since the scene object may not be there yet while
    // the scenes change.
    ASSERT_TRUE(
        harness.RunUntil([] { return GameScene::existing() && GameScene::existing()->IS_PLAYING(); }, 120));
    EXPECT_EQ(GameSettings::instance()->STAGE_NO, 1);
    ASSERT_TRUE(harness.Click("btnPause"));
    harness.RunFrame();
    ASSERT_TRUE(harness.Click("btnExit"));
    EXPECT_TRUE(harness.RunUntil([] { return SceneManager::ActiveSceneName() == "Lobby"; }, 60));
}

// In developer view the header steps through the stages, never below 1.
TEST(GameSceneTest, TheDeveloperHeaderStepsThroughTheStages) {
    PlayFixture play;
    Global::IS_ADMIN_VIEW = true;  // the harness starts each test with the view off
    ASSERT_TRUE(play.Play(1));
    GameScene& scene = play.Scene();
    EXPECT_TRUE(Shown(scene.m_Admin.objRoot));
    ASSERT_TRUE(play.harness.Click("btnAdminPrev"));
    play.harness.RunFrame();
    // Already at stage 1, so the step back leaves the number as it was.
    EXPECT_EQ(GameSettings::instance()->STAGE_NO, 1);
    ASSERT_TRUE(play.harness.Click("btnAdminNext"));
    play.harness.RunFrame();
    EXPECT_EQ(GameSettings::instance()->STAGE_NO, 2);
    EXPECT_EQ(scene.STATUS, GameScene::GameState::Ready);
    scene.AdminLog("ball 0.5");
    EXPECT_EQ(scene.m_Admin.labelLog->text(), "ball 0.5");
}

// The reset shows the banner and the pause button and the level header with the stored best.
TEST(GameSceneTest, TheResetShowsTheLevelHeaderWithTheStoredBest) {
    PlayFixture play;
    GameSettings::instance()->SetStageNo(2);
    // The best score is kept by STAGE_ID, so the stage must be set first, and it must be stored
    // before Play because the header is filled at the reset. Scores are whole hundredths: 8765 is
    // shown as 87.65.
    PrefsManager::SetLevelBestScore(GameSettings::instance()->STAGE_ID, 8765);
    ASSERT_TRUE(play.Play(2));
    GameScene& scene = play.Scene();
    EXPECT_TRUE(Shown(scene.objGameStart));
    EXPECT_TRUE(Shown(scene.objPauseBtn));
    EXPECT_TRUE(Shown(scene.m_Level.objRoot));
    EXPECT_FALSE(Shown(scene.m_Admin.objRoot));
    EXPECT_EQ(scene.m_Level.labelStage->text(), "Level 2");
    EXPECT_EQ(scene.m_Level.labelBestScore->text(), "87.65");
    EXPECT_EQ(PrefsManager::LEVEL_PLAY_TOTAL(), 1);
    ASSERT_TRUE(play.RunToPlay());
    play.harness.RunFrames(31);
    EXPECT_FALSE(Shown(scene.objGameStart));  // 0.5 s after the release
}

TEST(GameSceneTest, PauseDuringTheFirstMomentStillReleasesTheBalls) {
    PlayFixture play;
    ASSERT_TRUE(play.Play(1));
    // Ten frames in, the start routine is still waiting, so the pause falls before the release.
    play.harness.RunFrames(10);
    ASSERT_FALSE(BallReleased(play));
    ASSERT_TRUE(play.harness.Click("btnPause"));
    play.harness.RunFrame();
    GameScene& scene = play.Scene();
    EXPECT_EQ(scene.STATUS, GameScene::GameState::Pause);
    EXPECT_TRUE(Shown(scene.m_Retry.objButtons));
    ASSERT_TRUE(play.RunToPlay());  // the start routine switches to Play whatever the state
    EXPECT_TRUE(BallReleased(play));
}

// The back key and the pause button toggle; on resume only the panel's buttons hide; after the end
// the back key does nothing.
TEST(GameSceneTest, BackKeyTogglesPauseAndIsIgnoredAfterTheEnd) {
    PlayFixture play;
    ASSERT_TRUE(play.Play(1));
    ASSERT_TRUE(play.RunToPlay());
    GameScene& scene = play.Scene();
    play.harness.PressKey("escape");
    play.harness.RunFrame();
    EXPECT_EQ(scene.STATUS, GameScene::GameState::Pause);
    EXPECT_TRUE(Shown(scene.m_Retry.objButtons));
    // The state is already Pause after the first frame; the icon is read one frame later.
    play.harness.RunFrame();
    const auto* icon =
        scene.objPauseBtn->transform()->Find("Icon")->GetObject()->GetComponent<ui::UISprite>();
    EXPECT_EQ(icon->spriteName(), "icon_play");  // the same button resumes
    play.harness.PressKey("escape");
    play.harness.RunFrame();
    EXPECT_EQ(scene.STATUS, GameScene::GameState::Play);
    EXPECT_TRUE(Shown(scene.m_Retry.objRoot));
    EXPECT_FALSE(Shown(scene.m_Retry.objButtons));
    // Ends the game directly, so that the next key press meets the End state.
    scene.Fail();
    play.harness.PressKey("escape");
    play.harness.RunFrame();
    EXPECT_EQ(scene.STATUS, GameScene::GameState::End);
}

TEST(GameSceneTest, RetryWhilePausedAddsTheResetPointAndRetryAfterAFailDoesNot) {
    PlayFixture play;
    ASSERT_TRUE(play.Play(1));
    ASSERT_TRUE(play.RunToPlay());
    GameScene& scene = play.Scene();
    {
        // This capture lives only in the inner block; the one for the second retry starts empty,
        // so the line logged here cannot count there.
        LogCapture log;
        ASSERT_TRUE(play.harness.Click("btnPause"));
        play.harness.RunFrame();
        ASSERT_TRUE(play.harness.Click("btnRetry"));
        play.harness.RunFrame();
        EXPECT_EQ(log.Count("> Ads Point : 0,"), 1);
        EXPECT_EQ(scene.STATUS, GameScene::GameState::Ready);
        EXPECT_FALSE(Shown(scene.m_Retry.objRoot));
    }
    ASSERT_TRUE(play.RunToPlay());
    scene.Fail();
    // Without this wait the click would be blocked, and the missing log line would prove nothing
    // about the retry.
    ASSERT_TRUE(RunToButtons(play));
    LogCapture log;
    ASSERT_TRUE(play.harness.Click("btnRetry"));
    play.harness.RunFrame();
    EXPECT_EQ(log.Count("> Ads Point : 0,"), 0);
    EXPECT_EQ(scene.STATUS, GameScene::GameState::Ready);
    EXPECT_EQ(GameSettings::instance()->STAGE_NO, 1);
}

TEST(GameSceneTest, ARetryPressBeforeTheButtonsAreFreedIsBlocked) {
    PlayFixture play;
    ASSERT_TRUE(play.Play(1));
    ASSERT_TRUE(play.RunToPlay());
    GameScene& scene = play.Scene();
    scene.Fail();
    LogCapture log;
    // Called straight after Fail with no frame run, so the buttons cannot have been freed yet. The
    // pause and next-stage handlers below must leave state and stage alone as well.
    scene.OnClickRetryGame();
    EXPECT_TRUE(log.Contains("> Block Button Click"));
    EXPECT_EQ(scene.STATUS, GameScene::GameState::End);
    scene.OnClickTogglePause();
    scene.OnClickNextStage();
    EXPECT_EQ(scene.STATUS, GameScene::GameState::End);
    EXPECT_EQ(GameSettings::instance()->STAGE_NO, 1);
}

TEST(GameSceneTest, NextStageAtTheLastLevelLeavesForTheLobby) {
    // Both sides of the limit: from 39 the button leads to stage 40 in the same scene, from 40
    // there is no next stage and the lobby opens, with 40 kept as the last stage.
    for (const int level : {39, 40}) {
        PlayFixture play;
        ASSERT_TRUE(play.Play(level));
        ASSERT_TRUE(play.RunToPlay());
        play.Scene().Fail();
        ASSERT_TRUE(RunToButtons(play));
        play.Scene().OnClickNextStage();
        play.harness.RunFrames(2);
        if (level == 40) {
            EXPECT_EQ(SceneManager::ActiveSceneName(), "Lobby");
            EXPECT_EQ(PrefsManager::LAST_LEVEL_STAGE(), 40);
        } else {
            EXPECT_EQ(SceneManager::ActiveSceneName(), "Game");
            EXPECT_EQ(GameSettings::instance()->STAGE_NO, 40);
        }
    }
}

TEST(GameSceneTest, ExitAsksForAFullPageAdOnlyUpToTheAdLevel) {
    for (const int playerLevel : {1, 2}) {
        SCOPED_TRACE(playerLevel);
        PlayFixture play;
        DataManager::instance()->LEVEL(playerLevel);
        PrefsManager::ADS_POINT(40);
        // Loaded in both rounds, so when no ad appears at level 2 the player's level is the
        // reason, not an ad that wasn't ready.
        play.PreloadFullPageAd();
        ASSERT_TRUE(play.Play(1));
        ASSERT_TRUE(play.RunToPlay());
        ASSERT_TRUE(play.harness.Click("btnPause"));
        play.harness.RunFrame();
        ASSERT_TRUE(play.harness.Click("btnExit"));
        play.harness.RunFrames(2);
        const bool shown = playerLevel == 1;
        EXPECT_EQ(FindObject("HouseAd") != nullptr, shown);
        // The points go from 40 to 5 only when the ad is shown; at level 2 they stay at 40. The
        // exit reaches the lobby either way.
        EXPECT_EQ(PrefsManager::ADS_POINT(), shown ? 5 : 40);
        EXPECT_EQ(SceneManager::ActiveSceneName(), "Lobby");
    }
}

// The weekly mode shows and submits its score (WeeklyPlayTest); the match mode shows nothing.
TEST(GameSceneTest, OtherModesKeepNoLevelBookkeeping) {
    PlayFixture play;
    // The mode is set and the log opened before Play, because the play count and the start event
    // checked below belong to the start of the stage.
    GameSettings::instance()->SetMode(GameMode::Multi);
    LogCapture log;
    ASSERT_TRUE(play.Play(1));
    GameScene& scene = play.Scene();
    EXPECT_FALSE(Shown(scene.m_Level.objRoot));
    EXPECT_EQ(PrefsManager::LEVEL_PLAY_TOTAL(), 0);
    EXPECT_FALSE(log.Contains("Play_Level_Start"));
    ASSERT_TRUE(play.RunToPlay());
    // A win, which in level mode would touch the success count and the best score. Here those stay
    // at zero, while the ad points are still added.
    scene.GoalPass(0);
    ASSERT_TRUE(RunToButtons(play));
    EXPECT_FALSE(Shown(scene.m_Success.objRoot));
    EXPECT_EQ(PrefsManager::LEVEL_PLAY_SUCCESS(), 0);
    EXPECT_EQ(DataManager::instance()->LEVEL(), 1);
    EXPECT_EQ(DataManager::instance()->GOLD(), 0);
    EXPECT_EQ(PrefsManager::GetLevelBestScore(GameSettings::instance()->STAGE_ID), 0);
    EXPECT_TRUE(log.Contains("> Ads Point : 2,"));
}

// The pause button takes its tap: the tile drawn under it stays whole. The camera follows the
// falling ball down until a tile of the right column lies under the button.
TEST(GameSceneTest, ATapOnThePauseButtonNeverExplodesTheTileUnderIt) {
    PlayFixture play;
    play.AddStage(963, "01", "01", "01", "01");
    ASSERT_TRUE(play.Play(963));
    ASSERT_TRUE(play.RunToPlay());
    for (const Ref<Tile>& tile : play.Tiles().GetList()) {
        const auto* collider = tile ? tile->GetComponent<Collider2D>() : nullptr;
        // Removes each tile whose right edge lies left of x 1.3, which clears the ball's way down
        // and leaves the right column to pass under the button.
        if (collider && collider->bounds().Max().x < 1.3f) TileManager::instance()->RemoveTile(tile.Get());
    }
    const Vec2 centre = play.Scene().objPauseBtn->GetComponent<ui::UIWidget>()->canvasRect().Center();
    // Goes from canvas to screen to world and asks the physics what lies there. It is worked out
    // on each call because the camera moves; a collider without a Tile gives null, like no
    // collider at all.
    const auto tileUnderButton = [&]() -> Tile* {
        const Vec3 world = Camera::main()->ScreenToWorldPoint(ui::UIRoot::CanvasToScreen(centre));
        const Collider2D* under = Physics::OverlapPoint({world.x, world.y});
        return under ? under->GetComponent<Tile>() : nullptr;
    };
    ASSERT_TRUE(play.harness.RunUntil([&] { return tileUnderButton() != nullptr; }, 60 * 5));
    // Held as a Ref, which turns false once its object is destroyed, so the check after the tap
    // can tell whether the tile survived.
    const Ref<Tile> tile(tileUnderButton());
    const std::size_t tiles = play.Tiles().GetList().size();
    // The canvas has its origin in the middle with y up, the tap counts from the top left with y
    // down: a canvas point (100, 200) is tapped at (460, 440).
    play.harness.TapScreen(360 + centre.x, 640 - centre.y);
    play.harness.RunFrames(3);
    EXPECT_EQ(play.Scene().STATUS, GameScene::GameState::Pause);
    EXPECT_TRUE(tile);
    EXPECT_EQ(play.Tiles().GetList().size(), tiles);
}

}  // namespace
