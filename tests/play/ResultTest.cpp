#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "base/Define.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/UILabel.h"
#include "persistence/DataManager.h"
#include "persistence/PrefsManager.h"
#include "play/PlayFixture.h"
#include "services/AdMobManager.h"
#include "services/gRankManager.h"
#include "platform/Random.h"
#include "lobby/LobbyManager.h"
#include "persistence/Coin.h"

using namespace engine;

namespace {

// An empty reference counts as not shown, and so does an object that is on itself but sits under a
// hidden parent.
bool Shown(const Ref<SceneObject>& object) {
    return object && object->activeInHierarchy();
}

// Valid only once the stage is built, since the goal's transform belongs to it.
float GoalX() {
    return StageManager::instance()->transGoal->position().x;
}

// Gives up after 600 frames, ten seconds of play, and returns false then.
bool RunToButtons(PlayFixture& play) {
    return play.harness.RunUntil([&] { return !play.Scene().m_bStopBtnsClick; }, 60 * 10);
}

// Level 1 lost with enough ad points for a full-page ad, which is up once the fail's 0.3 s pass.
bool FailWithAnAdUp(PlayFixture& play) {
    PrefsManager::ADS_POINT(50);
    play.PreloadFullPageAd();
    if (!play.Play(1) || !play.RunToPlay()) return false;
    play.Scene().Fail();
    play.harness.RunFrames(20);
    return true;
}

// A stage of the test's own: one strip, the goal at nPosX, nWidth wide, on board nRankNo.
void AddGoalStage(PlayFixture& play, int level, int width, int rankNo = 0) {
    play.AddStage(level, "01", "", "", "",
                  "nPosX=\"50\" nWidth=\"" + std::to_string(width) +
                      "\" nBallId1=\"11\" fBallSize1=\"1\" nRankNo=\"" + std::to_string(rankNo) + "\"");
}

TEST(ResultTest, TheScoreFallsWithTheDistanceFromTheGoalsCentre) {
    const struct {
        int width;
        float offset;
        const char* text;
        int stored;
        const char* headerBest;  // the level header's best once the result is up
    } cases[] = {{100, 0, "100.00%", 10000, "100.00"},
                 {100, 1, "60.00%", 6000, "60.00"},
                 {100, -2.5f, "0.00%", 0, "0.00"},
                 {50, 0.5f, "60.00%", 6000, "60.00"}};
    for (const auto& c : cases) {
        PlayFixture play;
        AddGoalStage(play, 970, c.width);
        ASSERT_TRUE(play.Play(970));
        ASSERT_TRUE(play.RunToPlay());
        play.Scene().GoalPass(GoalX() + c.offset);
        ASSERT_TRUE(RunToButtons(play));
        EXPECT_EQ(play.Scene().m_Success.labelScore->text(), c.text) << c.width << " " << c.offset;
        EXPECT_TRUE(Shown(play.Scene().m_Success.objButtons));
        EXPECT_EQ(PrefsManager::GetLevelBestScore(9970), c.stored);
        EXPECT_EQ(Shown(play.Scene().m_Success.objBest), c.stored > 0);
        EXPECT_EQ(play.Scene().m_Level.labelBestScore->text(), c.headerBest);
    }
}

// A best already stored stays in the header when the new score falls short of it.
TEST(ResultTest, TheHeaderKeepsAHigherBestThanTheNewScore) {
    PlayFixture play;
    AddGoalStage(play, 972, 100);
    PrefsManager::SetLevelBestScore(9972, 8000);
    ASSERT_TRUE(play.Play(972));
    ASSERT_TRUE(play.RunToPlay());
    EXPECT_EQ(play.Scene().m_Level.labelBestScore->text(), "80.00");
    play.Scene().GoalPass(GoalX() + 1);  // 60.00 %
    ASSERT_TRUE(RunToButtons(play));
    EXPECT_FALSE(Shown(play.Scene().m_Success.objBest));
    EXPECT_EQ(play.Scene().m_Level.labelBestScore->text(), "80.00");
}

TEST(ResultTest, TheStoredScoreRoundsHalvesToTheEvenNeighbour) {
    const struct {
        float score;
        int stored;
    } cases[] = {{0.125f, 12}, {0.375f, 38}, {60.0f, 6000}, {100.0f, 10000}, {0.0f, 0}};
    for (const auto& c : cases) EXPECT_EQ(GameScene::StoredScore(c.score), c.stored) << c.score;
}

TEST(ResultTest, BestScoresAndBoardValuesReadAsTheirTypeSays) {
    const struct {
        std::int64_t value;
        RankType type;
        const char* text;
    } cases[] = {{8765, RankType::Point, "87.65"},
                 {0, RankType::Point, "0.00"},
                 {99999, RankType::Point, "-"},
                 {0, RankType::Percent, "-"},
                 {7846, RankType::Score, "78.46"},
                 {999, RankType::Score, "9.99"},
                 {0, RankType::Score, "-"},
                 {999999999, RankType::Score, "-"},
                 {42, RankType::Distance, "42"}};
    for (const auto& c : cases) EXPECT_EQ(gRankManager::GetScoreString(c.value, c.type), c.text) << c.value;
}

// Only the first report of a stage counts.
TEST(ResultTest, ASecondOutcomeChangesNothing) {
    PlayFixture play;
    ASSERT_TRUE(play.Play(1));
    ASSERT_TRUE(play.RunToPlay());
    play.Scene().GoalPass(GoalX());  // still inside the start banner's half second
    EXPECT_FALSE(Shown(play.Scene().objGameStart));
    // Fail returns true even though the win already stands, so its return value does not tell
    // whether the fail was taken.
    EXPECT_TRUE(play.Scene().Fail());
    // Taken as a new result, this would lower the score from 100 to 60.
    play.Scene().GoalPass(GoalX() + 1);
    ASSERT_TRUE(RunToButtons(play));
    EXPECT_EQ(*play.Scene().LastOutcome(), GameScene::Outcome::Win);
    EXPECT_FALSE(Shown(play.Scene().m_Retry.objDead));
    EXPECT_FLOAT_EQ(*play.Scene().LastScore(), 100.0f);
    EXPECT_EQ(PrefsManager::LEVEL_PLAY_SUCCESS(), 1);
}

TEST(ResultTest, OnlyAStageAtThePlayersLevelRaisesItAndPays) {
    {
        PlayFixture play;
        DataManager::instance()->LEVEL(7);
        ASSERT_TRUE(play.Play(3));
        ASSERT_TRUE(play.RunToPlay());
        play.Scene().GoalPass(GoalX());
        ASSERT_TRUE(RunToButtons(play));
        EXPECT_EQ(DataManager::instance()->LEVEL(), 7);
        EXPECT_EQ(DataManager::instance()->GOLD(), 0);
        EXPECT_FALSE(play.Scene().m_Success.labelGold->GetObject()->activeSelf());
    }
    // Level 7 pays 10 to 39 drawn, plus 4 per stage: 38 to 67, whatever the run's seed.
    for (const std::uint32_t seed : {1u, 2u, 3u, 4u, 5u, 1234u}) {
        SCOPED_TRACE(seed);
        PlayFixture play(HarnessOptions{.seed = seed});
        DataManager::instance()->LEVEL(7);
        PrefsManager::APK_VERSION_LEVEL(Define::BUNDLE_VERSION);  // level-ups are counted from this build's
        LogCapture log;
        ASSERT_TRUE(play.Play(7));
        ASSERT_TRUE(play.RunToPlay());
        play.Scene().GoalPass(GoalX());
        ASSERT_TRUE(RunToButtons(play));
        EXPECT_EQ(DataManager::instance()->LEVEL(), 8);
        const int gold = DataManager::instance()->GOLD();
        EXPECT_GE(gold, 38);
        EXPECT_LE(gold, 67);
        EXPECT_EQ(PrefsManager::DB_GOLD(), gold);
        EXPECT_EQ(play.Scene().m_Success.labelGold->text(), std::to_string(gold) + " Gold");
        EXPECT_TRUE(play.Scene().m_Success.labelGold->GetObject()->activeSelf());
        EXPECT_TRUE(log.Contains("Level_10107 Stage=7"));
    }
}

// The drawn part is 10 to 39 with both ends reachable: over many seeds the lowest and the highest
// sums come up, and nothing outside them.
TEST(ResultTest, TheLevelUpGoldReachesBothEndsOfItsRangeWhateverTheSeed) {
    const struct {
        int stageNo;
        int lowest;
        int highest;
    } cases[] = {{1, 14, 43}, {7, 38, 67}, {50, 210, 239}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stageNo);
        std::set<int> drawn;
        for (std::uint32_t seed = 0; seed < 600; ++seed) {
            platform::Random::Shared().Reseed(seed);
            drawn.insert(GameScene::WinGold(c.stageNo));
        }
        EXPECT_EQ(*drawn.begin(), c.lowest);
        EXPECT_EQ(*drawn.rbegin(), c.highest);
        EXPECT_EQ(drawn.size(), 30u);  // every value between them too
    }
}

// From the score shown to the buttons: 1.5 s on a stage never scored, 0.5 s after.
TEST(ResultTest, TheFirstSuccessOnAStageWaitsLonger) {
    for (const int expectedFrames : {90, 30}) {
        PlayFixture play;
        // 1001 is the id under which stage 1 is stored. Any score there makes it a stage scored
        // before, and 9999 also keeps this run's 6000 from being a new best.
        if (expectedFrames == 30) PrefsManager::SetLevelBestScore(1001, 9999);
        ASSERT_TRUE(play.Play(1));
        ASSERT_TRUE(play.RunToPlay());
        play.Scene().GoalPass(GoalX() + 1);
        // Counting starts at the frame that shows the score, so the time before it does not blur
        // the two waits.
        ASSERT_TRUE(play.harness.RunUntil([&] { return Shown(play.Scene().m_Success.objScore); }, 600));
        int frames = 0;
        // The frame limit ends the loop if the buttons never come free; the check below then
        // fails.
        while (play.Scene().m_bStopBtnsClick && frames < 600) {
            play.harness.RunFrame();
            ++frames;
        }
        EXPECT_NEAR(frames, expectedFrames, 1);
    }
}

TEST(ResultTest, OnlyARankedStageSubmitsANewBest) {
    // A submission needs both a board number and a score above the old best: board 0 means none,
    // and an equal 6000 is not new.
    const struct {
        int rankNo;
        int bestBefore;
        bool submits;
    } cases[] = {{0, 0, false}, {5, 0, true}, {5, 6000, false}};
    for (const auto& c : cases) {
        PlayFixture play;
        AddGoalStage(play, 971, 100, c.rankNo);
        PrefsManager::SetLevelBestScore(9971, c.bestBefore);
        LogCapture log;
        ASSERT_TRUE(play.Play(971));
        ASSERT_TRUE(play.RunToPlay());
        play.Scene().GoalPass(GoalX() + 1);  // 60.00 %
        ASSERT_TRUE(RunToButtons(play));
        EXPECT_EQ(PrefsManager::GetLevelBestScore(9971), 6000);
        EXPECT_EQ(log.Contains("> Submit Score[5] : 6000"), c.submits) << c.rankNo << " " << c.bestBefore;
        // Looks for any board number, so a submission to a wrong board shows up in the cases that
        // expect none.
        EXPECT_EQ(log.Contains("> Submit Score["), c.submits);
    }
}

// A full-page ad after the result holds the buttons back 3 s, unless the player closes it
// earlier, which pays its gold and frees them at once.
TEST(ResultTest, AnAdShownAtTheEndHoldsTheButtonsUntilItClosesOrThreeSecondsPass) {
    for (const bool closesEarly : {false, true}) {
        PlayFixture play;
        ASSERT_TRUE(FailWithAnAdUp(play));
        EXPECT_TRUE(play.Scene().m_bStopBtnsClick);
        EXPECT_EQ(PrefsManager::ADS_POINT(), 15);
        if (closesEarly) {
            LogCapture log;
            ASSERT_TRUE(play.harness.Click("btnClose"));
            play.harness.RunFrame();
            EXPECT_TRUE(log.Contains("> Closed Ads"));
            EXPECT_FALSE(play.Scene().m_bStopBtnsClick);
            EXPECT_EQ(DataManager::instance()->GOLD(), 100);
        } else {
            play.harness.RunFrames(170);
            EXPECT_TRUE(play.Scene().m_bStopBtnsClick);
            play.harness.RunFrames(12);
            EXPECT_FALSE(play.Scene().m_bStopBtnsClick);
            EXPECT_TRUE(Shown(play.Scene().m_Retry.objButtons));
            EXPECT_EQ(DataManager::instance()->GOLD(), 0);
        }
    }
}

}  // namespace

#include <filesystem>

#include "engine/render/RenderSystem.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UISystem.h"

namespace {

// The success panel drawn for real: the score prints whole at a readable size, and the three
// buttons are touch-sized, on the canvas and not covered. The picture goes to
// $CRUMBALA_SUCCESS_SCREENSHOT when set.
TEST(ResultTest, TheSuccessPanelIsLegibleAndItsButtonsCanBeTapped) {
    // The screen has the size of the canvas, so sizes in canvas units are also pixels of the
    // picture.
    PlayFixture play(HarnessOptions{.screenWidth = 720, .screenHeight = 1280, .offscreen = true});
    ASSERT_TRUE(play.Play(1));
    ASSERT_TRUE(play.RunToPlay());
    // 0.37 / 2.5 = 0.148, which leaves 85.20 %: a score with all its digits in use for the width
    // check.
    play.Scene().GoalPass(GoalX() + 0.37f);
    ASSERT_TRUE(RunToButtons(play));
    play.harness.RunFrame();
    const GameScene::cSuccess& success = play.Scene().m_Success;
    for (const ui::UILabel* label : {success.labelScore.Get(), success.labelGold.Get()}) {
        SCOPED_TRACE(label->text());
        EXPECT_FALSE(label->text().empty());
        EXPECT_GE(label->fontSize(), 30);
        EXPECT_LE(label->printedSize().x, label->width());
        EXPECT_LE(label->printedSize().y, label->height());
    }
    EXPECT_EQ(success.labelScore->text(), "85.20%");
    for (const char* name : {"btnNext", "btnRetry", "btnExit"}) {
        const SceneObject* button = nullptr;
        for (const auto* b : FindObjectsOfType<ui::UIButton>()) {
            // Retry and exit buttons can exist on other panels under the same name, so only an
            // active one is taken.
            if (b->GetObject()->name() == name && b->IsActiveAndEnabled()) button = b->GetObject();
        }
        ASSERT_NE(button, nullptr) << name;
        const Rect r = button->GetComponent<ui::UIWidget>()->canvasRect();
        EXPECT_GE(std::min(r.width, r.height), 88.0f) << name;
        // The canvas has its origin in the middle, so it runs from -360 to 360 across and from
        // -640 to 640 down.
        constexpr Rect kCanvas{-360, -640, 720, 1280};
        EXPECT_TRUE(kCanvas.Contains(r.Min()) && kCanvas.Contains(r.Max())) << name;
        // The topmost widget at the button's centre has to be the button itself; an overlay left
        // above it would take the tap.
        const ui::UIWidget* top = ui::UISystem::Current()->HitTest(r.Center());
        EXPECT_TRUE(top && top->GetObject() == button) << name;
    }
    const char* path = std::getenv("CRUMBALA_SUCCESS_SCREENSHOT");
    const std::string file =
        path ? path : (std::filesystem::path(testing::TempDir()) / "success.png").string();
    EXPECT_TRUE(play.harness.GetBoot().Render().SaveScreenshot(file));
}

}  // namespace

namespace {

// Closing a full-page ad pays 100 gold: what the store keeps and what the lobby's gold widget
// shows the player once back there, from a balance of 0.
TEST(ResultTest, AClosedFullPageAdPaysTheHundredGoldThePlayerSeesInTheLobby) {
    PlayFixture play;
    ASSERT_TRUE(FailWithAnAdUp(play));
    ASSERT_TRUE(play.harness.Click("btnClose"));
    ASSERT_TRUE(play.harness.RunUntil([&] { return !play.Scene().m_bStopBtnsClick; }, 60));
    EXPECT_EQ(PrefsManager::DB_GOLD(), 100);

    ASSERT_TRUE(play.harness.Click("btnExit"));
    ASSERT_TRUE(play.harness.RunUntil([] { return LobbyManager::existing() && LobbyManager::existing()->m_Coin; }, 60));
    play.harness.RunFrames(120);  // the balance's count-up settles
    EXPECT_EQ(LobbyManager::existing()->m_Coin->labelMyGold->text(), "100");
    EXPECT_EQ(DataManager::instance()->GOLD(), 100);
}

}  // namespace
