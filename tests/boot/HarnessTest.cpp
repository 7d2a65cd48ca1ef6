// The harness boots as the program does, its input helpers reach the game, and one harness leaves
// nothing behind for the next.
#include <gtest/gtest.h>

#include "services/CommonManager.h"
#include "base/Global.h"
#include "boot/RunReport.h"
#include "boot/RunScript.h"
#include "engine/core/Component.h"
#include "engine/core/Input.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Builder.h"
#include "base/MsgBox.h"
#include "persistence/DataManager.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/Settings.h"
#include "platform/device/Device.h"
#include "platform/time/Clock.h"
#include "play/PlayLayers.h"
#include "play/GameScene.h"
#include "services/GameSettings.h"
#include "play/Tile.h"
#include "play/TileManager.h"
#include "scenes/Scenes.h"
#include "support/Harness.h"

using namespace engine;

namespace {

// The log capture comes before the harness because the seed line is written while the harness
// boots; made after it, the capture would miss that line.
TEST(HarnessTest, BootsWithPhysicsAndDrawingAsTheProgramDoes) {
    LogCapture log;
    Harness harness;
    EXPECT_TRUE(log.Contains("> Seed : 1234"));
    EXPECT_TRUE(Physics::IsInstalled(harness.Engine()));
    EXPECT_EQ(Layers::NameToLayer("Ball"), kLayerBall);
    ASSERT_NE(RenderSystem::Current(), nullptr);
    ASSERT_TRUE(harness.Load(kStartScene));
    // The start scene hands over to the lobby by itself within these frames, which is why the
    // active scene below is Lobby although kStartScene was loaded.
    harness.RunFrames(2);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Lobby");
    EXPECT_FALSE(harness.Backend().Draws().empty());  // the lobby was drawn, through its camera
}

TEST(HarnessTest, StartsAStageAsTheCommandLineDoesAndNamesTheTablesRanges) {
    {
        // This harness sits in a block of its own so that it is gone before the second one boots
        // on another resource root.
        Harness harness;
        ASSERT_TRUE(harness.Load("Game", 7));
        EXPECT_EQ(GameSettings::instance()->STAGE_NO, 7);
        EXPECT_EQ(CommonManager::instance()->strSceneCur, "Game");
    }
    // The ranges are read from the table, here one of the test's own.
    TempDir resources;
    std::string table = "<Table>";
    // The levels are picked to give each form the message can take: 1, 2, 3 fold into "levels
    // 1-3", the lone 7 becomes "level 7", and 200 and 201 become "weekly 200-201". The stage id is
    // kept apart from the level (level 7 has id 107), so mixing the two columns would show in the
    // ranges.
    for (const int level : {1, 2, 3, 7, 200, 201}) {
        table += "<Object nLevel=\"" + std::to_string(level) + "\" nStageId=\"" + std::to_string(100 + level) +
                 "\" szBlock1=\"01\" nPosX=\"50\" nWidth=\"100\" nBallId1=\"11\" fBallSize1=\"1\"/>";
    }
    resources.Write("Table/tb_stage.xml", table + "</Table>");
    resources.Write("Table/tb_char.xml", "<Table/>");
    Harness harness(HarnessOptions{.resourceRoot = resources.Str()});
    // These numbers lie just around the ranges: 0 below the first level, 4 in the gap between 3
    // and 7, 199 and 202 on either side of the weekly pair, and -1 as a negative.
    for (const int stage : {0, 4, 199, 202, -1}) {
        std::string error;
        EXPECT_FALSE(harness.GetBoot().EnterScene("Game", stage, error)) << stage;
        EXPECT_EQ(error, "no stage " + std::to_string(stage) +
                             " in the stage table (levels 1-3, level 7, weekly 200-201)");
    }
    std::string error;
    EXPECT_FALSE(harness.GetBoot().EnterScene("Lobby", 1, error));
    EXPECT_EQ(error, "a stage is played in the scene Game or Quest, not Lobby");
    EXPECT_TRUE(harness.GetBoot().EnterScene("Quest", 7, error)) << error;
    EXPECT_EQ(GameSettings::instance()->GAME_MODE, GameMode::Quest);
}

TEST(HarnessTest, InputHelpersReachTheGame) {
    Harness harness;
    ASSERT_TRUE(harness.Load("Game", 1));
    // The condition uses existing() without a null check, which relies on the Game scene having
    // been loaded on the line before.
    ASSERT_TRUE(harness.RunUntil([] { return GameScene::existing()->IS_PLAYING(); }));
    // A world point through the play camera: the block there goes to pieces.
    const auto liveTiles = [] {
        int count = 0;
        // The list can hold empty Refs, so its size alone would not tell how many tiles live. The
        // test asks only that the live count differ, not in which direction.
        for (const Ref<Tile>& tile : TileManager::instance()->GetList()) count += tile ? 1 : 0;
        return count;
    };
    const int before = liveTiles();
    ASSERT_TRUE(harness.TapWorld(0.625f, -1));
    harness.RunFrames(2);
    EXPECT_NE(liveTiles(), before);
    // Reference pixels scale to the screen.
    harness.TapScreen(720, 640);
    harness.RunFrame();
    // The screen is half the reference size in each direction, so (720, 640) arrives as (360,
    // 320).
    EXPECT_FLOAT_EQ(Input::PointerPosition().x, 360);
    EXPECT_FLOAT_EQ(Input::PointerPosition().y, 320);
    harness.PressKey("escape");
    harness.RunFrame();
    // One PressKey yields both the down and the up edge, and both are visible after the same
    // frame.
    EXPECT_TRUE(Input::GetKeyDown("escape"));
    EXPECT_TRUE(Input::GetKeyUp("escape"));
}

// A button knows its target only by component and message name, so the string registered here has
// to match the one given in onClick.
struct ClickProbe : ComponentOf<ClickProbe> {
    ClickProbe() { messages().On("OnClickProbe", &ClickProbe::OnClick); }
    void OnClick() { ++clicks; }
    int clicks = 0;
};

TEST(HarnessTest, ClickPressesTheActiveButtonOfThatName) {
    Harness harness;
    ClickProbe* probe = CreateObject("Probe")->AddComponent<ClickProbe>();
    engine::ui::Builder ui;
    const auto button = ui.Button(nullptr, {.name = "BtnProbe", .onClick = {{probe, "OnClickProbe"}}});
    // Click returns whether it found a button to press; the handler has not run yet at this point,
    // so the count is checked only after a frame.
    EXPECT_TRUE(harness.Click("BtnProbe"));
    harness.RunFrame();  // the press goes through the UI's input, as a tap does
    EXPECT_EQ(probe->clicks, 1);
    button->GetObject()->SetActive(false);
    EXPECT_FALSE(harness.Click("BtnProbe"));
    EXPECT_FALSE(harness.Click("BtnNone"));
    // Another frame is run so that a press queued by either refused click would still show up in
    // the count.
    harness.RunFrame();
    EXPECT_EQ(probe->clicks, 1);
}

// A subscriber that is no engine object: nothing skips it once its test is over.
struct GoldProbe {
    void OnGold(int) { ++calls; }
    int calls = 0;
};

// The first harness changes global state of many kinds and is destroyed; a few checks are made
// while no harness lives, the rest after a second one has booted.
TEST(HarnessTest, NothingOneHarnessChangesReachesTheNext) {
    const auto draws = [] {
        std::vector<int> numbers;
        // 1 << 30 is 1073741824, which still fits an int. With a range that wide, four equal
        // numbers in a row practically cannot happen by chance, so equal lists mean the shared
        // generator started again from the same seed.
        for (int i = 0; i < 4; ++i) numbers.push_back(platform::Random::Shared().RangeInt(0, 1 << 30));
        return numbers;
    };
    std::vector<int> firstDraws;
    // The probe is declared outside the block because the subscription keeps its address. It
    // outlives the first harness, so a subscription left over would be counted at the end instead
    // of calling a dead object.
    GoldProbe gold;
    {
        Harness first;
        // The numbers are drawn straight after boot here and in the second harness; a draw made in
        // between on one side only would shift the sequence.
        firstDraws = draws();
        // What a test might leave behind, in every kind of global the game has.
        Layers::Define(20, "Probe");
        Physics::SetGravity({0, -1});
        Physics::SetLayerCollision(kLayerDefault, kLayerBall, false);
        Physics::SetQueriesHitTriggers(false);
        SceneManager::Register("ProbeScene", [] {});
        // This puts an empty builder in place of the game's own lobby. If it lasted, the second
        // harness would load a Lobby without a LobbyManager.
        SceneManager::Register("Lobby", [] {});
        Templates::Register("ProbeTemplate", [] { return CreateObject("probe"); });
        platform::SettingsValues settings = platform::Settings::Get();
        settings.storePackageId = "probe.package";
        platform::Settings::Set(settings);
        platform::Resources::SetRoot("/nowhere");
        platform::Device::OpenURL("https://probe.example/link");
        platform::Device::SetNetworkReachable(false);
        Global::IS_ADMIN_VIEW = true;
        Global::LANG_CODE = "Korean";
        Global::ScaleFactor_Width = 9;
        GameSettings::BET_GRADE = 2;
        GameSettings::WEEK_OF_YEAR = 9;
        GameSettings::REWARD = {1, 2, 3};
        GameSettings::eLobbyReturnMode = eLobbyPanel::Weekly;
        MsgBox::_functionName = "OnProbe";
        MsgBox::_curType = MsgType::MB_RETRY;
        MsgBox::_target = Ref<SceneObject>(CreateObject("probe target"));
        DataManager::ActionUpdateGold.Subscribe(&gold, &GoldProbe::OnGold);
        CreateObject("probe camera")->AddComponent<Camera>();
        Log::SetQuiet(true);
        GameSettings::instance()->STAGE_NO = 33;
        // No frame runs after this post, so the job is still waiting when the harness ends. It has
        // to be dropped, or a later frame of the second harness would switch the language to
        // German.
        MainThreadQueue::Post([] { Global::LANG_CODE = "German"; });
    }
    // No harness is alive here, so these three checks show that the destructor itself cleans up,
    // not merely the next boot.
    EXPECT_TRUE(Camera::allCameras().empty());
    EXPECT_EQ(&platform::Clock::Current(), &platform::SystemClock::Instance());
    EXPECT_EQ(Global::ScaleFactor_Width, 0);

    Harness second;
    EXPECT_EQ(draws(), firstDraws);
    EXPECT_EQ(Layers::LayerToName(20), "");
    EXPECT_EQ(Physics::Gravity().y, -9.81f);
    EXPECT_TRUE(Physics::LayersCollide(kLayerDefault, kLayerBall));
    EXPECT_TRUE(Physics::QueriesHitTriggers());
    EXPECT_FALSE(SceneManager::IsRegistered("ProbeScene"));
    EXPECT_FALSE(Templates::IsRegistered("ProbeTemplate"));
    EXPECT_EQ(platform::Settings::Get().storePackageId, "com.crumbala.game");
    EXPECT_EQ(platform::Resources::Root(), Harness::PackagedResources());
    EXPECT_TRUE(platform::Device::OpenedLinks().empty());
    EXPECT_TRUE(platform::Device::IsNetworkReachable());
    EXPECT_FALSE(Global::IS_ADMIN_VIEW);
    EXPECT_EQ(Global::LANG_CODE, "English");
    EXPECT_FALSE(Log::IsQuiet());
    EXPECT_TRUE(MainThreadQueue::Empty());
    // existing() is asked because instance() would create the manager and hide the answer.
    EXPECT_EQ(GameSettings::existing(), nullptr);  // managers went with their engine
    EXPECT_EQ(GameSettings::BET_GRADE, 0);
    EXPECT_EQ(GameSettings::WEEK_OF_YEAR, 0);
    EXPECT_EQ(GameSettings::eLobbyReturnMode, eLobbyPanel::Home);
    EXPECT_EQ(MsgBox::_functionName, "");
    EXPECT_EQ(MsgBox::_curType, MsgType::MB_OK);
    EXPECT_FALSE(MsgBox::_target);
    ASSERT_TRUE(second.Load("Lobby"));
    EXPECT_NE(FindObject("LobbyManager"), nullptr);  // the game's own lobby again
    DataManager::instance()->IncreaseGold(5);
    // The gold change above would have reached the probe if the first harness's subscription were
    // still in the list.
    EXPECT_EQ(gold.calls, 0);
    // A harness puts its own clock in place while it lives; between the two, the system clock was
    // current again.
    EXPECT_EQ(&platform::Clock::Current(), &second.Clock());
}

}  // namespace
