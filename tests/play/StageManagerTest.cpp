/*
 * Tests that play stages built from table rows and check the resulting strips, goal, balls,
 * camera, beam and tile materials. The usual path is to add a row to a PlayFixture under a stage
 * number, play that number, then read the result through Stage() or Tiles(). Layout can be checked
 * straight after Play, while tile materials need a few more frames. Rows must be added before the
 * stage that uses them is played.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "play/Ball.h"
#include "play/PlayLayers.h"
#include "play/PlayFixture.h"
#include "play/Tile.h"

using namespace engine;

namespace {

// Looks at direct children only and picks strips by name. A strip already marked for destruction
// can still be in the child list until the frame ends, so it is left out; otherwise a rebuilt
// stage would count old and new strips together.
int CountStrips(StageManager& stage) {
    int strips = 0;
    for (Transform* child : stage.transform()->children()) {
        strips += child->name().find("Block_") != std::string::npos && !child->GetObject()->IsDestroying();
    }
    return strips;
}

TEST(StageManagerTest, StripsStackUntilTheFirstZeroAndSupportsGoUnder) {
    PlayFixture play;
    // The empty third slot ends the stack, so "09" is not built. The two strips left take 4 units
    // each: the height is 8, the second strip sits at -4 and the supports at -8.
    play.AddStage(900, "07", "03", "", "09");
    ASSERT_TRUE(play.Play(900));
    EXPECT_FLOAT_EQ(play.Stage().Height(), 8);
    EXPECT_EQ(CountStrips(play.Stage()), 2);
    EXPECT_FLOAT_EQ(play.Stage().transSupports->position().y, -8);
    // Relies on child order: the second strip is expected at index 1. Only the first eight
    // characters of its name are compared, so a suffix after the strip number does not matter.
    const Transform* second = play.Stage().transform()->GetChild(1);
    EXPECT_EQ(second->name().substr(0, 8), "Block_03");
    EXPECT_FLOAT_EQ(second->position().y, -4);
}

TEST(StageManagerTest, GoalWidthAndPlaceFollowTheRecord) {
    struct Case {
        int posX, width;
        float x, scaleX;
    };
    // All four cases fit x = (nPosX - 50) / 20 and scale = nWidth / 50. For the last one, (30 -
    // 50) / 20 is -1 and 40 / 50 is 0.8.
    for (const Case c : {Case{0, 50, -2.5f, 1}, Case{100, 50, 2.5f, 1}, Case{50, 100, 0, 2}, Case{30, 40, -1, 0.8f}}) {
        PlayFixture play;
        play.AddStage(901, "01", "", "", "",
                      "nPosX=\"" + std::to_string(c.posX) + "\" nWidth=\"" + std::to_string(c.width) +
                          "\" nBallId1=\"11\" fBallSize1=\"1\"");
        ASSERT_TRUE(play.Play(901));
        EXPECT_NEAR(play.Stage().transGoal->localPosition().x, c.x, 1e-5) << c.posX;
        EXPECT_NEAR(play.Stage().transGoal->localScale().x, c.scaleX, 1e-5) << c.width;
    }
}

TEST(StageManagerTest, BallsArePlacedByCountGapAndSize) {
    PlayFixture play;
    // Two balls are spread evenly about the middle, so a gap of 1.4 gives x = -0.7 and 0.7. The
    // bigger ball also starts higher, at 1.1 against 0.625.
    play.AddStage(902, "01", "", "", "",
                  "nPosX=\"50\" nWidth=\"100\" nBallId1=\"11\" fBallSize1=\"1\" nBallId2=\"23\" fBallSize2=\"2\" "
                  "fBallGap=\"1.4\"");
    play.AddStage(903, "01", "", "", "", "nPosX=\"50\" nWidth=\"100\" nBallId1=\"12\" fBallSize1=\"2\"");
    ASSERT_TRUE(play.Play(902));
    StageManager& stage = play.Stage();
    stage.SetupStage(stage.CameraMain());  // fresh balls, not yet moved by a step
    ASSERT_EQ(stage.BallCount(), 2);
    EXPECT_NEAR(stage.BallTransform(0)->position().x, -0.7f, 1e-5);
    EXPECT_NEAR(stage.BallTransform(0)->position().y, 0.625f, 1e-5);
    EXPECT_NEAR(stage.BallTransform(1)->position().x, 0.7f, 1e-5);
    EXPECT_NEAR(stage.BallTransform(1)->position().y, 1.1f, 1e-5);
    EXPECT_FLOAT_EQ(stage.BallTransform(1)->localScale().x, 2);
    // Ball id 23: shape 1 (the second template), material 2 (the third).
    SceneObject* second = stage.BallTransform(1)->GetObject();
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(second->name().rfind("Ball_2", 0), 0u);
    EXPECT_EQ(second->GetComponent<Collider2D>()->sharedMaterial(), stage.m_Ball.phMats[2]);
    EXPECT_EQ(second->transform()->parent(), stage.transform());

    // Rebuilds in the same StageManager with another row. The count has to drop from two to one,
    // and a single ball goes to the middle.
    GameSettings::instance()->SetStageNo(903);
    stage.SetupStage(stage.CameraMain());
    EXPECT_EQ(stage.BallCount(), 1);
    EXPECT_NEAR(stage.BallTransform(0)->position().x, 0, 1e-5);
    play.harness.RunFrame();
    EXPECT_EQ(CountStrips(stage), 1);  // the previous strips went with the rebuild
}

TEST(StageManagerTest, CameraStepIsCriticallyDampedAndNeverBelowSupports) {
    // The expected value is the smoothing formula worked by hand, starting at rest: 2 / 0.05 *
    // 0.02 = 0.8, whose square is 0.64 and cube 0.512. The result is about 8.08, so one step
    // covers roughly a fifth of the way.
    EXPECT_NEAR(StageManager::SmoothStep(10, 0, 0.05f, 0.02f), 10 * 1.8f / (1.8f + 0.48f * 0.64f + 0.235f * 0.512f),
                1e-4);
    for (float dt : {0.001f, 0.02f, 0.5f, 5.0f}) {
        const float y = StageManager::SmoothStep(10, 0, 0.05f, dt);
        EXPECT_GE(y, 0) << dt;  // never passes the target
        EXPECT_LT(y, 10) << dt;
    }

    PlayFixture play;
    play.AddStage(904, "01", "01");
    ASSERT_TRUE(play.Play(904));
    StageManager& stage = play.Stage();
    Transform* ball = stage.BallTransform(0);
    Transform* camera = stage.CameraMain()->transform();
    camera->SetPosition({0, 50, -10});
    ball->SetPosition({0, -500, 0});
    // No frame runs between these calls, so physics cannot move the ball from -500. The camera
    // would follow it down, but has to settle 4 units above the supports.
    for (int i = 0; i < 50; ++i) stage.UpdateCamera(ball);
    EXPECT_NEAR(camera->position().y, stage.transSupports->position().y + 4, 1e-4);
    EXPECT_FLOAT_EQ(camera->position().z, -10);
    // The beam's length follows the camera's height above the goal, so it is worked out from the
    // camera's final position; a height of 3.6 would give 1.8.
    const float beam = (camera->position().y - stage.transGoal->position().y) / 3.6f + 0.8f;
    EXPECT_NEAR(stage.transBeam->localScale().y, beam, 1e-4);
}

TEST(StageManagerTest, BeamNarrowsInProportionToTheScore) {
    PlayFixture play;
    play.AddStage(905, "01");
    ASSERT_TRUE(play.Play(905));
    StageManager& stage = play.Stage();
    const float full = stage.transBeam->localScale().x;

    stage.StartRoutine(stage.coBeamDirect(0));
    play.harness.RunFrames(3);
    EXPECT_FLOAT_EQ(stage.transBeam->localScale().x, full);

    stage.StartRoutine(stage.coBeamDirect(50));
    play.harness.RunFrames(40);
    // The width may end slightly past its target, but by less than 0.05. The same margin lets a
    // score of 100 end just below zero.
    EXPECT_LE(stage.transBeam->localScale().x, full / 2);
    EXPECT_GT(stage.transBeam->localScale().x, full / 2 - 0.05f);

    // The previous run left the beam at about half width, so full width is restored before the
    // next one.
    stage.transBeam->SetLocalScale({full, 1, 1});
    stage.StartRoutine(stage.coBeamDirect(100));
    play.harness.RunFrames(40);
    EXPECT_LE(stage.transBeam->localScale().x, 0);
    EXPECT_GT(stage.transBeam->localScale().x, -0.05f);
}

TEST(StageManagerTest, PlaySceneOnItsOwnPlaysTheHandLaidTestStage) {
    Harness harness;
    // The scene is loaded here without PlayFixture, so physics is installed by hand before the
    // load.
    Physics::Install(harness.Engine());
    ASSERT_TRUE(harness.Load("Game"));
    harness.RunFrame();
    EXPECT_EQ(GameSettings::instance()->STAGE_NO, 0);
    StageManager& stage = *StageManager::instance();
    EXPECT_FLOAT_EQ(stage.Height(), 8);
    ASSERT_NE(stage.BallTransform(0), nullptr);
    EXPECT_EQ(stage.BallTransform(0)->name(), "Angle");
    EXPECT_FLOAT_EQ(stage.BallTransform(0)->localScale().x, 1.3f);
    EXPECT_FLOAT_EQ(stage.transGoal->localScale().x, StageManager::vGOAL_FULL_SCALE.x);
}

// Stage number 0 is replaced by 1 when the scene holds no hand-laid strips. The ball's name tells
// the two setups apart, as the hand-laid one is called "Angle".
TEST(StageManagerTest, TestStageWithoutHandLaidStripsBuildsLevelOne) {
    PlayFixture play;
    ASSERT_TRUE(play.Play(0));  // entered from the app: nothing hand-laid in the scene
    EXPECT_EQ(GameSettings::instance()->STAGE_NO, 1);
    EXPECT_GT(CountStrips(play.Stage()), 0);
    EXPECT_NE(play.Stage().BallTransform(0)->name(), "Angle");
}

TEST(StageManagerTest, MissingStripTemplateLogsAndLeavesItsPlaceEmpty) {
    PlayFixture play;
    play.AddStage(906, "01", "88", "02");
    // Capturing starts before Play because the message is logged while the stage is built.
    LogCapture log;
    ASSERT_TRUE(play.Play(906));
    EXPECT_TRUE(log.Contains("Block_88"));
    EXPECT_EQ(CountStrips(play.Stage()), 2);
    // The missing strip still takes its 4 units: three slots give 12, though only two strips
    // exist.
    EXPECT_FLOAT_EQ(play.Stage().Height(), 12);
}

TEST(TileMaterialTest, KeysSelectTilesInEveryCopyOfTheirStrip) {
    PlayFixture play;
    // A key is a material letter and a tile digit, and the tile's number is strip * 10 + digit, so
    // "05_S2" makes tile 52 stone. Keys go by strip number, not by slot, so both copies of strip
    // 12 receive G3 and B3.
    play.AddStage(907, "12_G3", "05_S2_B4", "12_B3");
    ASSERT_TRUE(play.Play(907));
    play.harness.RunFrames(3);  // registration, keys, then materials
    int bounceOnFive = 0, bounce = 0, stone = 0, keyed = 0;
    for (const Ref<Tile>& tile : play.Tiles().GetList()) {
        const int strip = tile->StripNumber();
        keyed += tile->nTileNo / 10 == strip;
        if (tile->nTileNo == 123) {
            // In both lists: the later (bounce) wins.
            EXPECT_EQ(tile->MatNo(), Tile::Material::Bounce);
            // The tag reads "Glass" although the material is Bounce, so tag and material are not
            // interchangeable.
            EXPECT_EQ(tile->GetObject()->tag(), "Glass");
            ++bounce;
        }
        if (tile->nTileNo == 52) {
            EXPECT_EQ(tile->MatNo(), Tile::Material::Stone);
            EXPECT_EQ(tile->GetObject()->tag(), "Stone");
            ++stone;
        }
        if (tile->nTileNo == 54 && tile->MatNo() == Tile::Material::Bounce) ++bounceOnFive;
    }
    EXPECT_EQ(keyed, static_cast<int>(play.Tiles().GetList().size()));
    EXPECT_EQ(bounce, 2);
    EXPECT_EQ(stone, 1);
    EXPECT_EQ(bounceOnFive, 1);
}

TEST(TileMaterialTest, GlassGoesToTheDefaultLayer) {
    PlayFixture play;
    // The last slot names strip 12 without a key, yet its tile 3 turns to glass too.
    play.AddStage(908, "12_G3", "05", "12");
    ASSERT_TRUE(play.Play(908));
    play.harness.RunFrames(3);
    int glass = 0;
    for (const Ref<Tile>& tile : play.Tiles().GetList()) {
        if (tile->MatNo() != Tile::Material::Glass) continue;
        ++glass;
        EXPECT_EQ(tile->nTileNo, 123);
        EXPECT_EQ(tile->GetObject()->layer(), kLayerDefault);
        EXPECT_EQ(tile->GetObject()->tag(), "Glass");
    }
    EXPECT_EQ(glass, 2);  // tile 3 of both copies of strip 12
}

TEST(TileMaterialTest, TwoStagesInARowKeepOnlyTheSecondStagesTiles) {
    PlayFixture play;
    play.AddStage(909, "01", "02");
    play.AddStage(910, "06");
    ASSERT_TRUE(play.Play(909));
    play.harness.RunFrames(3);
    EXPECT_EQ(play.Tiles().GetList().size(), 18u);
    GameSettings::instance()->SetStageNo(910);
    // Restarts within the running scene, so the tile list has to lose the 18 tiles of the first
    // stage before it holds the 6 of the second.
    play.Scene().ResetRace();
    play.harness.RunFrames(3);
    EXPECT_EQ(play.Tiles().GetList().size(), 6u);
    for (const Ref<Tile>& tile : play.Tiles().GetList()) EXPECT_EQ(tile->nTileNo / 10, 6);
}

}  // namespace

namespace {

// The table reader lets through any 32-bit goal place and width and any ball size up to the field's
// width: each such stage builds and plays without a fault (the sanitizer build checks the arithmetic).
TEST(StageManagerTest, StagesAtTheEdgesOfWhatTheTableAcceptsPlay) {
    // These values strain the placement arithmetic: -2147483648 - 50, for one, does not fit in a
    // 32-bit int. The rows also cover negative and huge ball ids, a zero size and a negative gap.
    const std::vector<std::string> rows{
        "nPosX=\"-2147483648\" nWidth=\"2147483647\" nBallId1=\"11\" fBallSize1=\"5\" nBallId2=\"33\" "
        "fBallSize2=\"0.000001\" fBallGap=\"-5\"",
        "nPosX=\"2147483647\" nWidth=\"-2147483648\" nBallId1=\"2147483647\" fBallSize1=\"0\" "
        "nBallId2=\"-2147483648\" fBallSize2=\"5\" fBallGap=\"5\"",
    };
    for (const std::string& row : rows) {
        SCOPED_TRACE(row);
        PlayFixture play;
        play.AddStage(951, "02", "99", "", "", row);
        ASSERT_TRUE(play.Play(951));
        play.RunToPlay();
        play.harness.RunFrames(120);
        EXPECT_EQ(CountStrips(play.Stage()), 1);  // strip 99 has no template: its place stays empty
        // Catches an infinity or NaN, which could otherwise spread from the goal's place
        // unnoticed.
        EXPECT_TRUE(std::isfinite(play.Stage().transGoal->localPosition().x));
        EXPECT_EQ(play.Stage().BallCount(), 2);
    }
}

}  // namespace
