/*
 * The app is brought up here through its start scene or straight in the lobby, and the tests check
 * what that set up: the active scene, the managers, the saved install version and the store link.
 * A scene change takes effect as frames run, so tests step the harness before they look at the
 * result. One test calls Boot::Start directly and therefore has to save and restore the global
 * state on its own. The last ones use the lobby as a player does, by its buttons and the back key.
 */
#include <gtest/gtest.h>

#include "services/CommonManager.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "base/Define.h"
#include "base/MsgBox.h"
#include "persistence/PrefsManager.h"
#include "scenes/Scenes.h"
#include "platform/Settings.h"
#include "platform/device/Device.h"
#include "support/GlobalState.h"
#include "support/Harness.h"
#include "support/TempDir.h"

namespace {

TEST(StartupTest, StartSceneSetsUpOnceAndChangesToLobby) {
    Harness harness;
    // Made after the harness, this capture leaves out the lines of the boot; the "Load Fail" check
    // below covers only the scenes loaded from here on.
    engine::LogCapture log;
    ASSERT_TRUE(harness.Load(kStartScene));
    harness.RunFrame();
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Lobby");
    EXPECT_TRUE(log.Contains("> Scene : Lobby"));
    EXPECT_EQ(CommonManager::instance()->strSceneCur, "Lobby");
    // The start scene is not remembered as a previous scene, so nothing lies behind the lobby yet.
    EXPECT_TRUE(CommonManager::instance()->IsPreScneEmpty());
    EXPECT_TRUE(CommonManager::instance()->IS_LOBBY_SCENE());

    // The message box and the managers came from their templates and survive scene changes.
    ASSERT_NE(engine::FindObject("MsgBoxPanel(Clone)"), nullptr);
    ASSERT_NE(engine::FindObject("BasicManager(Clone)"), nullptr);
    // The instance has to be the copy that came from the template, not a second box made on
    // demand.
    EXPECT_EQ(MsgBox::instance()->GetObject()->name(), "MsgBoxPanel(Clone)");
    CommonManager::instance()->ChangeScene("Lobby");
    harness.RunFrame();
    // A change to the scene already shown is carried out too: Lobby is now also the previous
    // scene.
    EXPECT_EQ(CommonManager::instance()->strScenePrev, "Lobby");
    EXPECT_NE(engine::FindObject("MsgBoxPanel(Clone)"), nullptr);
    EXPECT_FALSE(log.Contains("Load Fail"));
}

TEST(StartupTest, FirstStartRecordsTheInstallVersionOnce) {
    {
        Harness harness;
        ASSERT_TRUE(harness.Load(kStartScene));
        EXPECT_EQ(PrefsManager::INSTALL_APK_VERSION(), Define::BUNDLE_VERSION);
        PrefsManager::INSTALL_APK_VERSION(10001);  // as an older build would have left it
        // The saved value lives on through this second start in the same harness. The start scene
        // finds a version recorded and leaves it, where a missing one would be filled in with
        // BUNDLE_VERSION.
        ASSERT_TRUE(harness.Load(kStartScene));
        EXPECT_EQ(PrefsManager::INSTALL_APK_VERSION(), 10001);
    }
}

TEST(StartupTest, LobbyStartedOnItsOwnSetsTheAppUp) {
    Harness harness;
    ASSERT_TRUE(harness.Load("Lobby"));
    EXPECT_NE(engine::FindObject("MsgBoxPanel(Clone)"), nullptr);
}

TEST(StartupTest, StoreLinkUsesThePackageSetting) {
    Harness harness;
    CommonManager::instance()->OpenMyMarket();
    EXPECT_EQ(platform::Device::OpenedLinks().back(), "market://details?id=" + platform::Settings::Get().storePackageId);
}

}  // namespace

#include "engine/core/Input.h"
#include "services/GameSettings.h"

namespace {

// Whoever starts the run without checking first (the harness does) still gets no run that saves
// nothing: a data folder that cannot be made stops the start, named.
TEST(StartupTest, AStartWhoseDataFolderCannotBeMadeIsRefused) {
    const GlobalState before = GlobalState::Capture();
    TempDir around;
    // A folder below a plain file cannot be made whatever rights the user has, so the test also
    // works when run as root.
    const std::string folder = around.Write("afile", "not a folder") + "/sub";
    std::string error;
    engine::LogCapture log;
    BootOptions options;
    options.resourceRoot = options.settingsRoot = Harness::PackagedResources();
    options.dataFolder = folder;
    options.logFile = false;
    const auto boot = Boot::Start(std::move(options), error);
    // The state is put back before the checks, as no harness is there to do it at the end of the
    // test.
    before.Restore();
    EXPECT_EQ(boot, nullptr);
    EXPECT_EQ(error, "cannot make the data folder " + folder);
    EXPECT_TRUE(log.Contains("Not a directory")) << "the reason is logged";
}

TEST(LobbyStartTest, TheLevelSelectPlaysAnUnlockedLevel) {
    Harness harness;
    ASSERT_TRUE(harness.Load(kStartScene));
    harness.RunFrame();
    ASSERT_EQ(engine::SceneManager::ActiveSceneName(), "Lobby");
    ASSERT_TRUE(harness.Click("btnLevelPanel"));
    // The panel opens only when this frame handles the press, and the level button is looked for
    // after that.
    harness.RunFrame();
    ASSERT_TRUE(harness.Click("btnLevel_1"));
    ASSERT_TRUE(harness.RunUntil([] { return engine::SceneManager::ActiveSceneName() == "Game"; }, 60));
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Game");
    EXPECT_EQ(GameSettings::instance()->STAGE_NO, 1);
    EXPECT_EQ(GameSettings::instance()->GAME_MODE, GameMode::Level);
    EXPECT_EQ(CommonManager::instance()->strScenePrev, "Lobby");
}

TEST(LobbyStartTest, BackKeyLeavesTheApp) {
    Harness harness;
    ASSERT_TRUE(harness.Load("Lobby"));
    engine::Input::QueueKeyPress("escape");
    harness.RunFrame();
    // Quitting is only a request recorded in the engine, so the test can go on and read it.
    EXPECT_TRUE(harness.Engine().QuitRequested());
}

}  // namespace
