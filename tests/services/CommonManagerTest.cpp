// Leaving the app from the lobby by the exit switch, entering play, the store links, the
// installed-app query and the developer overlay's figures, on the app as the start scene left it.
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "services/CommonManager.h"
#include "base/GameUtil.h"
#include "base/Global.h"
#include "services/SoundManager.h"
#include "data/GameString.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Messages.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/render/SdlOffscreenBackend.h"
#include "engine/render/Texture.h"
#include "engine/ui/UIRoot.h"
#include "platform/Settings.h"
#include "platform/device/Device.h"
#include "platform/time/Culture.h"
#include "services/GameSettings.h"
#include "scenes/Scenes.h"
#include "services/AdMobManager.h"
#include "services/CloudTestApp.h"
#include "support/Harness.h"
#include "support/TempDir.h"

using engine::LogCapture;
using engine::SceneManager;

namespace {

// The app in the lobby, as a run reaches it from the start scene.
class InLobby {
public:
    // A constructor cannot use ASSERT, so a failed load returns early and a wrong scene is
    // recorded by EXPECT. In both cases the test body still runs. Loading the start scene is not
    // enough: the lobby becomes the active scene within the one frame run after it.
    explicit InLobby(HarnessOptions options = {}) : harness(std::move(options)) {
        if (!harness.Load(kStartScene)) return;
        harness.RunFrame();
        EXPECT_EQ(SceneManager::ActiveSceneName(), "Lobby");
    }
    // Looked up on each call rather than kept, so a test that wants one object across a scene
    // change has to hold its own reference.
    CommonManager& Common() { return *CommonManager::instance(); }
    bool Quit() { return harness.Engine().QuitRequested(); }
    bool ExitWindowShown() { return Common().m_Exit.objRoot->activeSelf(); }
    // The frame run here belongs to the press. A test that counts frames after a back press starts
    // with one already spent.
    void BackKey() {
        harness.PressKey("escape");
        harness.RunFrame();
    }
    bool RunUntil(const std::function<bool()>& predicate) { return cloud_test::RunUntil(harness, predicate); }

    // Owns the running app, so references taken from Common() or the other managers must not
    // outlive this object.
    Harness harness;
};

// The exit row's promotion picture in the download cache, as an earlier run left it.
void CacheCentrePicture(int row, engine::Color color = {0.2f, 0.6f, 0.9f, 1}, int side = 4) {
    // The file name is glued straight onto this path, so PATH_ADS has to end in a separator. Row 2
    // gives PATH_ADS + "AdCenter_" + ADS_NAME[2] + ".jpg". The ASSERT below leaves just this
    // helper on failure; the calling test goes on without a cached picture.
    const std::string folder = Global::instance()->PATH_ADS;
    std::filesystem::create_directories(folder);
    const auto picture = engine::Texture::Solid(side, side, color);
    // The loader reads what the file holds, whatever its name ends in.
    ASSERT_EQ(
        IMG_SavePNG(
            picture->Surface(),
            (folder + "AdCenter_" + CommonManager::ADS_NAME[static_cast<std::size_t>(row)] + ".jpg").c_str()),
        0);
}

// Counts the presses world code sees.
struct WorldTaps : engine::ComponentOf<WorldTaps> {
    // Adds at most one per frame, by polling the input as a game object would. A tap swallowed by
    // the interface must leave the count at 0.
    void Update() override { downs += engine::Input::GetPointerDown() ? 1 : 0; }
    int downs = 0;
};

// ---- leaving the app -------------------------------------------------------------------------

TEST(CommonManagerExitTest, TheFirstBackPressOpensTheWindowOnlyWhenItHasSomethingToShow) {
    struct Case {
        int exitNo;
        bool centreBannerLoaded;
        bool windowOpens;
    };
    // The expected rule: 0 and below open nothing, even with a loaded banner; 1 to 8 open the
    // window without needing the banner; 9 and up open it when the centre banner is loaded. The
    // cases sit on the edges 0, 1, 8 and 9, with 12 to show that the last range goes on.
    for (const Case c : {Case{0, true, false}, Case{-1, false, false}, Case{3, false, true},
                         Case{1, false, true}, Case{8, false, true}, Case{9, false, false},
                         Case{12, false, false}, Case{9, true, true}, Case{12, true, true}}) {
        SCOPED_TRACE(testing::Message()
                     << "exit switch " << c.exitNo << ", centre banner " << c.centreBannerLoaded);
        // A fresh app for each case, because the quit request, the open window and m_bExitWindow
        // from one case would decide the next.
        InLobby app;
        app.Common().REMOTE_AD_EXIT_NO = c.exitNo;
        // The centre banner made and loaded, or left unfilled, by the house network.
        platform::SettingsValues values = platform::Settings::Get();
        // Get() is copied into a local here, so these edits count for nothing until Set() below.
        // That must come before InitCenterBanner(), which is to see them.
        values.admobBannerCenter = "house-ads-center";
        values.adFill = c.centreBannerLoaded ? platform::AdFill::Always : platform::AdFill::Never;
        values.adLoadDelayMs = 0;
        platform::Settings::Set(values);
        AdMobManager& ads = *AdMobManager::instance();
        ads.InitCenterBanner();
        // The load must be finished before the back press, since the press decides at once whether
        // there is a banner to show. The frame after the wait lets the app take in the result.
        app.harness.GetBoot().Ads().WaitForLoads();
        app.harness.RunFrame();
        app.BackKey();
        // With nothing to show, the quit is requested within the frame of the press itself,
        // without the two-frame delay that follows an open window.
        EXPECT_EQ(app.Quit(), !c.windowOpens);
        EXPECT_EQ(app.ExitWindowShown(), c.windowOpens);
        // Set by the first press whether or not the window opens, so it tells that exit was asked
        // for and not that a window is visible. Use ExitWindowShown() for the latter.
        EXPECT_TRUE(app.Common().m_bExitWindow);
        // The centre banner is asked for only from switch 9 up.
        EXPECT_EQ(ads.m_Center.bOnScreen, c.exitNo >= 9 && c.centreBannerLoaded);
    }
}

TEST(CommonManagerExitTest, TheSecondBackPressEmptiesTheLabelAndQuitsTwoFramesLater) {
    InLobby app;
    app.Common().REMOTE_AD_EXIT_NO = 3;
    // Capture starts before the press, because the picture load that logs its failure is started
    // by opening the window.
    LogCapture log;
    app.BackKey();
    ASSERT_TRUE(app.ExitWindowShown());
    EXPECT_FALSE(app.Common().m_Exit.labelText->text().empty());
    // Without a cached picture the window shows none.
    ASSERT_TRUE(app.RunUntil([&] { return log.Contains("# Load Exit Ads Fail : "); }));
    EXPECT_FALSE(app.Common().m_Exit.textureMyAds->GetObject()->activeSelf());
    // Thirty idle frames show that the first press starts no countdown: the app stays open until a
    // second press.
    app.harness.RunFrames(30);
    EXPECT_FALSE(app.Quit());

    // Counting from this press: its own frame empties the label, the next frame still runs, and
    // the one after that requests the quit. Checking after each frame pins the delay from both
    // sides, so a quit that comes early or late fails.
    app.BackKey();
    EXPECT_EQ(app.Common().m_Exit.labelText->text(), "");
    EXPECT_FALSE(app.Quit());
    app.harness.RunFrame();
    EXPECT_FALSE(app.Quit());
    app.harness.RunFrame();
    EXPECT_TRUE(app.Quit());
}

TEST(CommonManagerExitTest, TheExitRowsCachedPictureIsShownInTheWindow) {
    InLobby app;
    app.Common().REMOTE_AD_EXIT_NO = 2;
    // Written before the back press, since opening the window is what starts looking for the
    // picture.
    CacheCentrePicture(2);
    app.BackKey();
    // The load ends some frames later, hence the wait. activeInHierarchy also requires the window
    // around the picture to be active, which activeSelf would not tell.
    ASSERT_TRUE(app.RunUntil([&] { return app.Common().m_Exit.textureMyAds->GetObject()->activeInHierarchy(); }));
    ASSERT_NE(app.Common().m_Exit.textureMyAds->texture(), nullptr);
    // Four is the default side CacheCentrePicture writes, so the width shows that the texture came
    // from the cached file.
    EXPECT_EQ(app.Common().m_Exit.textureMyAds->texture()->Width(), 4);
}

TEST(CommonManagerExitTest, TheExitButtonQuitsAndTheBackdropKeepsTapsFromTheWorld) {
    InLobby app;
    app.Common().REMOTE_AD_EXIT_NO = 3;
    app.BackKey();
    ASSERT_TRUE(app.ExitWindowShown());
    // Created after the window is open, so the back press that opened it cannot add to the count.
    WorldTaps* world = engine::CreateObject("World")->AddComponent<WorldTaps>();
    // Screen y runs down and canvas y runs up, with canvas (0, 0) at screen (360, 640). This tap
    // is therefore at canvas (-300, 540).
    app.harness.TapScreen(60, 100);  // outside the frame, on the dimmed backdrop
    app.harness.RunFrame();
    EXPECT_EQ(world->downs, 0);
    EXPECT_TRUE(app.ExitWindowShown());
    EXPECT_FALSE(app.Quit());

    // The button is the second back press: the label empties and the app quits two frames later.
    ASSERT_TRUE(app.harness.Click("btnExit"));
    app.harness.RunFrame();
    EXPECT_EQ(app.Common().m_Exit.labelText->text(), "");
    EXPECT_FALSE(app.Quit());
    // These two frames follow the click's own frame, the same count as after a second back press.
    app.harness.RunFrames(2);
    EXPECT_TRUE(app.Quit());
    // Checked again at the end, so it covers the tap on the button as well as the one on the
    // backdrop.
    EXPECT_EQ(world->downs, 0);
}

TEST(CommonManagerExitTest, ATapOnTheExitPictureOpensThePromotedAppAndQuits) {
    InLobby app;
    app.Common().REMOTE_AD_EXIT_NO = 2;
    CacheCentrePicture(2);
    app.BackKey();
    ASSERT_TRUE(app.RunUntil([&] { return app.Common().m_Exit.textureMyAds->GetObject()->activeInHierarchy(); }));
    // The list may already hold links, so the test compares against its length before the tap.
    // Exactly one more shows that the tap was handled once.
    const std::size_t opened = platform::Device::OpenedLinks().size();
    app.harness.TapScreen(360, 490);  // the picture's centre, canvas (0, 150)
    app.harness.RunFrame();
    ASSERT_EQ(platform::Device::OpenedLinks().size(), opened + 1);
    EXPECT_EQ(platform::Device::OpenedLinks().back(), "market://details?id=" + CommonManager::ADS_URL()[2]);
    // The tap also starts the exit, again two frames after the frame that handled it, so the link
    // is recorded before the app goes.
    app.harness.RunFrames(2);
    EXPECT_TRUE(app.Quit());
}

TEST(CommonManagerExitTest, TheExitButtonSpeaksTheRunsLanguage) {
    for (const std::string language : {"English", "Korean", "German"}) {
        SCOPED_TRACE(language);
        InLobby app(HarnessOptions{.language = language});
        // The window has not been opened here, so the search has to reach into an inactive branch.
        // It starts from the exit window's root to find that window's button.
        engine::Transform* button =
            GameUtil::SearchHierarchy(app.Common().m_Exit.objRoot->transform(), "btnExit");
        ASSERT_NE(button, nullptr);
        // Searching from the button and not from the window picks the caption, whatever other
        // objects named "Label" the window holds.
        const auto* caption = GameUtil::SearchHierarchy(button, "Label")->GetComponent<engine::ui::UILabel>();
        EXPECT_EQ(caption->text(), GameString::instance()->GetString(eString::BUTTON_EXIT));
        EXPECT_EQ(app.Common().m_Exit.labelText->text(),
                  GameString::instance()->GetString(eString::EXIT_GAME));
        // Touch-sized and readable on the reference canvas.
        EXPECT_GE(button->GetComponent<engine::ui::UIWidget>()->height(), 88);
        EXPECT_GE(app.Common().m_Exit.labelText->fontSize(), 30);
    }
}

TEST(CommonManagerExitTest, KoreanShowsTheLocalizedExitTextOtherLanguagesKeepTheWindowsOwn) {
    for (const std::string language : {"Korean", "English", "French"}) {
        SCOPED_TRACE(language);
        InLobby app(HarnessOptions{.language = language});
        app.Common().REMOTE_AD_EXIT_NO = 3;
        // A marker text that no translation would produce. Whether it survives the back press
        // tells if opening the window rewrote the label.
        app.Common().m_Exit.labelText->SetText("built with");
        app.BackKey();
        if (language == "Korean") {
            EXPECT_EQ(app.Common().m_Exit.labelText->text(),
                      GameString::instance()->GetString(eString::EXIT_GAME));
            // Comparing with GetString alone would also pass if the lookup fell back to another
            // language; a Korean word in the label rules that out.
            EXPECT_NE(app.Common().m_Exit.labelText->text().find("게임"), std::string::npos);
        } else {
            EXPECT_EQ(app.Common().m_Exit.labelText->text(), "built with");
        }
    }
}

TEST(CommonManagerExitTest, DelayExitQuitsAfterItsGameTime) {
    InLobby app;
    // Started directly as a routine, so the delay is tested apart from the window and the back
    // key.
    app.Common().StartRoutine(app.Common().DelayExit(0.3f));
    app.harness.RunFrames(16);  // 0.27 s
    EXPECT_FALSE(app.Quit());
    // Nineteen frames at 60 a second make 0.317 s, just past the 0.3 s asked for, while the
    // sixteen before made 0.267 s.
    app.harness.RunFrames(3);
    EXPECT_TRUE(app.Quit());
}

// ---- entering play ---------------------------------------------------------------------------

TEST(CommonManagerSceneTest, ChangeGameSceneStopsTheMusicAndEntersThePlaySceneOfTheMode) {
    struct Case {
        GameMode mode;
        const char* scene;
    };
    // Level and Multi share the scene "Game" and differ in GAME_MODE alone, which is why the mode
    // is checked as well as the scene's name.
    for (const Case c :
         {Case{GameMode::Level, "Game"}, Case{GameMode::Quest, "Quest"}, Case{GameMode::Multi, "Game"}}) {
        SCOPED_TRACE(c.scene);
        InLobby app;
        // Kept across the scene change on purpose: its address is compared with the instance
        // afterwards, to show that the manager survived and was not made anew.
        SoundManager& sound = *SoundManager::instance();
        sound.PlayBgm("Lobby");
        // Without this check, music that failed to start would look like music that was stopped.
        ASSERT_TRUE(sound.audioBgm()->isPlaying());
        // The update button and the top picture start hidden, so both are switched on here;
        // otherwise finding them hidden after the change would prove nothing.
        app.Common().objUpdateBtn->SetActive(true);
        app.Common().textureAdTop->GetObject()->SetActive(true);
        GameSettings::instance()->SetStageNo(1);

        app.Common().ChangeGameScene(c.mode);
        app.harness.RunFrame();
        EXPECT_EQ(SceneManager::ActiveSceneName(), c.scene);
        EXPECT_EQ(GameSettings::instance()->GAME_MODE, c.mode);
        // The app-wide sound manager is the one that stopped.
        EXPECT_EQ(SoundManager::instance(), &sound);
        EXPECT_FALSE(sound.audioBgm()->isPlaying());
        EXPECT_FALSE(app.Common().objUpdateBtn->activeSelf());
        EXPECT_FALSE(app.Common().textureAdTop->GetObject()->activeSelf());
        EXPECT_EQ(app.Common().strScenePrev, "Lobby");
        EXPECT_EQ(app.Common().strSceneCur, c.scene);
        EXPECT_FALSE(app.Common().IS_LOBBY_SCENE());
        // Holds for GameMode::Multi too, as that mode enters "Game". The mode has to be read from
        // GAME_MODE, not from this check.
        EXPECT_FALSE(app.Common().IS_MULTI_SCENE());
    }
}

TEST(CommonManagerSceneTest, TheTemplateCarriesTheManagersAndTheirHiddenWindows) {
    InLobby app;
    // The three managers are components of this one object, so destroying or deactivating it would
    // affect all of them together.
    engine::SceneObject* root = engine::FindObject("BasicManager(Clone)");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(CommonManager::instance()->GetObject(), root);
    EXPECT_EQ(AdMobManager::instance()->GetObject(), root);
    EXPECT_EQ(SoundManager::instance()->GetObject(), root);
    const CommonManager& common = app.Common();
    for (const engine::SceneObject* window :
         {common.objUpdateBtn.Get(), common.textureAdTop->GetObject(), common.m_Start.objRoot.Get(),
          common.m_Exit.objRoot.Get(), common.m_System.objRoot.Get()}) {
        // A reference missing from the template would be null; the ASSERT stops the test before
        // the lines below use it.
        ASSERT_NE(window, nullptr);
        EXPECT_FALSE(window->activeSelf()) << window->name();
        // Being below the manager object ties the windows' lifetime to the managers, so they stay
        // available when the scene changes.
        EXPECT_TRUE(window->transform()->IsChildOf(root->transform())) << window->name();
    }
    for (const char* scene : {"Lobby", "Game", "Quest"})
        EXPECT_TRUE(SceneManager::IsRegistered(scene)) << scene;
}

TEST(CommonManagerSceneTest, TheStartWindowsPictureOpensItsAppAndItsButtonClosesIt) {
    InLobby app;
    // Chosen before the window is shown. The number is the promotion row, so the link expected
    // below is built from ADS_URL()[3].
    app.Common().REMOTE_AD_START_NO = 3;
    app.Common().m_Start.objRoot->SetActive(true);
    app.harness.RunFrame();
    // By the same mapping as in the exit window: 640 - (-20) gives screen y 660.
    app.harness.TapScreen(360, 660);  // the picture, canvas (0, -20)
    app.harness.RunFrame();
    EXPECT_EQ(platform::Device::OpenedLinks().back(), "market://details?id=" + CommonManager::ADS_URL()[3]);
    // Unlike the exit picture, this one leaves its window open and the app running; closing it is
    // left to the button.
    EXPECT_TRUE(app.Common().m_Start.objRoot->activeSelf());
    ASSERT_TRUE(app.harness.Click("btnClose"));
    app.harness.RunFrame();
    EXPECT_FALSE(app.Common().m_Start.objRoot->activeSelf());
}

// ---- store links and installed apps ----------------------------------------------------------

TEST(CommonManagerStoreTest, StoreLinksAreRecorded) {
    InLobby app;
    // A reference to the live list, so back() and size() below see the links added by later calls.
    const auto& links = platform::Device::OpenedLinks();
    app.Common().OpenMyAdsMarket(2);
    EXPECT_EQ(links.back(), "market://details?id=" + CommonManager::ADS_URL()[2]);
    // Row 0 is this app itself: its address comes from the settings and must match the package the
    // update button opens.
    EXPECT_EQ(CommonManager::ADS_URL()[0], platform::Settings::Get().storePackageId);
    const std::size_t opened = links.size();
    LogCapture log;
    // ADS_COUNT is one past the last row and -1 one before the first. Each must be turned away
    // with a log line before it is used as an index, and no link may be opened.
    app.Common().OpenMyAdsMarket(CommonManager::ADS_COUNT);
    app.Common().OpenMyAdsMarket(-1);
    EXPECT_EQ(links.size(), opened);
    EXPECT_EQ(log.Count("# OpenMyAdsMarket : no promotion row"), 2);

    // The update button's click list reaches the handler by name.
    app.Common().objUpdateBtn->SetActive(true);
    ASSERT_TRUE(app.harness.Click("btnUpdate"));
    app.harness.RunFrame();
    // The handler opens the store page and hides the button in the same click, so the state
    // checked below is left by the handler and not by the test.
    EXPECT_EQ(links.back(), "market://details?id=" + platform::Settings::Get().storePackageId);
    EXPECT_FALSE(app.Common().objUpdateBtn->activeSelf());
}

// Points the desktop-entry folders at a test's own for as long as it lives.
class ApplicationFolders {
public:
    // Members are initialised in the order they are declared: first the two temporary folders,
    // then the saved values. The old environment is therefore read before the setenv calls below
    // replace it.
    ApplicationFolders() : m_home(Saved("XDG_DATA_HOME")), m_dirs(Saved("XDG_DATA_DIRS")) {
        std::filesystem::create_directories(m_user.Path() / "applications");
        std::filesystem::create_directories(m_system.Path() / "applications");
        setenv("XDG_DATA_HOME", m_user.Str().c_str(), 1);
        // The list starts with a folder that does not exist, so the lookup has to pass over it and
        // go on to the next entry.
        setenv("XDG_DATA_DIRS", ("/nowhere:" + m_system.Str()).c_str(), 1);
    }
    // This body runs before the members are destroyed, so the environment stops naming the
    // temporary folders while they still exist.
    ~ApplicationFolders() {
        Restore("XDG_DATA_HOME", m_home);
        Restore("XDG_DATA_DIRS", m_dirs);
    }
    std::filesystem::path User() const { return m_user.Path() / "applications"; }
    std::filesystem::path System() const { return m_system.Path() / "applications"; }

private:
    // The text is copied because a later setenv may invalidate the pointer getenv returned. An
    // empty optional means the variable was unset, which is kept apart from set but empty.
    static std::optional<std::string> Saved(const char* name) {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    }
    static void Restore(const char* name, const std::optional<std::string>& value) {
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            // A variable that was unset must go back to unset: setting it to an empty text would
            // leave it present for later tests.
            unsetenv(name);
        }
    }
    TempDir m_user, m_system;
    std::optional<std::string> m_home, m_dirs;
};

TEST(CommonManagerStoreTest, AnAppIsInstalledWhenTheDesktopCanLaunchIt) {
    ApplicationFolders folders;
    // The stream is a temporary, so the file is written and closed by the end of the statement and
    // is complete before the queries.
    std::ofstream(folders.User() / "com.maker.mine.desktop") << "[Desktop Entry]\n";
    std::ofstream(folders.System() / "com.maker.shared.desktop") << "[Desktop Entry]\n";
    // The name fits but it is a directory, so testing for mere existence would wrongly report this
    // app as installed.
    std::filesystem::create_directory(folders.User() / "com.maker.folder.desktop");
    EXPECT_TRUE(CommonManager::IsAppInstalled("com.maker.mine"));
    EXPECT_TRUE(CommonManager::IsAppInstalled("com.maker.shared"));
    // The id with ".." would lead back to the real entry of com.maker.mine, so its answer must
    // come from refusing the id and not from a missing file.
    for (const std::string id :
         {"com.maker.other", "", "com.maker.folder", "../applications/com.maker.mine", ".hidden"}) {
        EXPECT_FALSE(CommonManager::IsAppInstalled(id)) << id;
    }
}

TEST(CommonManagerStoreTest, AFailedPackageQueryIsLoggedAndAnsweredNo) {
    ApplicationFolders folders;
    const std::filesystem::path loop = folders.User() / "com.maker.loop.desktop";
    // A link to itself makes the file query fail with an error instead of answering "not there",
    // which is the path this test needs.
    std::filesystem::create_symlink(loop, loop);
    LogCapture log;
    EXPECT_FALSE(CommonManager::IsAppInstalled("com.maker.loop"));
    EXPECT_TRUE(log.Contains("exception "));
    EXPECT_TRUE(log.Contains("com.maker.loop.desktop"));
}

// ---- developer overlay -----------------------------------------------------------------------

TEST(CommonManagerOverlayTest, FrameRateRoundsHalvesToEvenAndPicksItsColour) {
    const engine::Color red{1, 0, 0, 1}, yellow{1, 0.92f, 0.016f, 1}, white{1, 1, 1, 1};
    struct Case {
        std::int64_t frames;
        double seconds;
        int fps;
        engine::Color color;
    };
    // An exact half goes to the even neighbour: 10.5 gives 10 and 8.5 gives 8, while 9.5 gives 10
    // and 29.5 gives 30. The cases 9.6 and 29.4 check ordinary rounding beside them.
    for (const Case c :
         {Case{48, 5, 10, yellow},   // 9.6
          Case{21, 2, 10, yellow},   // 10.5
          Case{19, 2, 10, yellow},   // 9.5
          Case{147, 5, 29, yellow},  // 29.4
          Case{59, 2, 30, white},    // 29.5
          Case{17, 2, 8, red},       // 8.5
          Case{9, 1, 9, red}, Case{10, 1, 10, yellow}, Case{0, 1, 0, red}, Case{60, 1, 60, white}}) {
        SCOPED_TRACE(testing::Message() << c.frames << " frames in " << c.seconds << " s");
        const int fps = CommonManager::FrameRate(c.frames, c.seconds);
        EXPECT_EQ(fps, c.fps);
        // The colour follows the rounded figure: 9 is red, 10 and 29 are yellow, 30 is white. So
        // 19 frames in 2 s, a true rate of 9.5, already shows yellow.
        EXPECT_EQ(CommonManager::FrameRateColor(fps), c.color);
    }
}

TEST(CommonManagerOverlayTest, MemoryIsShownInThousandsWithTheCulturesGrouping) {
    Harness harness;  // puts the culture back
    platform::Culture::SetCurrent("en_US");
    // Divided by 1000, not 1024, and cut rather than rounded: 123456789 gives 123456, where
    // rounding would give 123457. In the same way 1999 gives 1 and 999 gives 0.
    EXPECT_EQ(CommonManager::MemoryText(123456789), "123,456K");
    EXPECT_EQ(CommonManager::MemoryText(1999), "1K");
    EXPECT_EQ(CommonManager::MemoryText(999), "0K");
    platform::Culture::SetCurrent("de_DE");
    EXPECT_EQ(CommonManager::MemoryText(1234567890), "1.234.567K");
}

TEST(CommonManagerOverlayTest, TheOverlayMeasuresOnceASecondWhileTheDeveloperViewStaysOn) {
    struct Case {
        double frameLength;
        int fps;
        int framesPerTick;  // the wait counts real time cut to 0.1 s a frame, as delta time is
    };
    // In the last case each frame lasts 0.15 s but counts as 0.1 s, so the wait takes 10 frames.
    // These really last 1.5 s, and 10 / 1.5 = 6.67 is shown as 7: the rate is measured over uncut
    // time.
    for (const Case c : {Case{1.0 / 60, 60, 60}, Case{1.0 / 24, 24, 24}, Case{0.15, 7, 10}}) {
        SCOPED_TRACE(c.fps);
        Harness harness(HarnessOptions{.frameLength = c.frameLength});
        ASSERT_TRUE(harness.Load(kStartScene));
        // Has to be set between loading the start scene and the first frame. Set once the lobby is
        // reached, it brings no overlay, as the next test shows.
        Global::IS_ADMIN_VIEW = true;  // as a developer build with the developer log on sets it
        harness.RunFrames(2);
        CommonManager& common = *CommonManager::instance();
        EXPECT_TRUE(common.m_System.objRoot->activeSelf());
        // The overlay is visible before its first measurement, and until a full tick has passed
        // the figure stays 0.
        EXPECT_EQ(common.FramesPerSec(), 0);
        harness.RunFrames(c.framesPerTick + 2);
        EXPECT_EQ(common.FramesPerSec(), c.fps);
        EXPECT_EQ(common.m_System.labelFps->text(), std::to_string(c.fps) + " fps");
        EXPECT_EQ(common.m_System.labelFps->color(), CommonManager::FrameRateColor(c.fps));
        // The memory in use differs from run to run, so just the unit is checked here; the
        // formatting has its own test above.
        EXPECT_EQ(common.m_System.labelMemory->text().back(), 'K');

        Global::IS_ADMIN_VIEW = false;
        // The flag is given a whole tick to take effect, with two frames to spare, because the
        // overlay need not vanish on the next frame.
        harness.RunFrames(c.framesPerTick + 2);
        EXPECT_FALSE(common.m_System.objRoot->activeSelf());
    }
}

TEST(CommonManagerOverlayTest, SwitchingTheDeveloperViewOnLaterBringsNoOverlay) {
    InLobby app;
    Global::IS_ADMIN_VIEW = true;
    // At 60 frames a second this is about 2.2 s, enough for two measurements if the overlay had
    // been started.
    app.harness.RunFrames(130);
    EXPECT_FALSE(app.Common().m_System.objRoot->activeSelf());
    EXPECT_EQ(app.Common().FramesPerSec(), 0);
}

// ---- how the windows look -------------------------------------------------------------------

// The drawn pixels of a run with HarnessOptions::offscreen, read at canvas points.
class Pixels {
public:
    // Borrows the harness's backend, so it must not outlive the harness. The pointer may be null:
    // check Drawn() first, as At() and Count() use it unchecked.
    explicit Pixels(Harness& harness) : m_backend(harness.Offscreen()) {}
    bool Drawn() const { return m_backend != nullptr; }
    engine::SdlRenderBackend::Pixel At(engine::Vec2 canvas) const {
        const engine::Vec2 p = engine::ui::UIRoot::CanvasToScreen(canvas);
        return m_backend->ReadPixel(static_cast<int>(p.x), static_cast<int>(p.y));
    }
    /// How many pixels of a canvas rectangle pass the test.
    int Count(const engine::Rect& canvas,
              const std::function<bool(const engine::SdlRenderBackend::Pixel&)>& test) const {
        // Canvas y runs up and screen y runs down, so the rectangle's upper edge, y + height,
        // gives the first screen row. For {-280, -215, 560, 48} that edge is -167, screen row 807,
        // and the lower edge -215 is row 855. The right and bottom edges are left out, so
        // rectangles that touch share no pixels.
        const engine::Vec2 a = engine::ui::UIRoot::CanvasToScreen({canvas.x, canvas.y + canvas.height});
        const engine::Vec2 b = engine::ui::UIRoot::CanvasToScreen({canvas.x + canvas.width, canvas.y});
        int n = 0;
        for (int y = static_cast<int>(a.y); y < static_cast<int>(b.y); ++y)
            for (int x = static_cast<int>(a.x); x < static_cast<int>(b.x); ++x)
                n += test(m_backend->ReadPixel(x, y)) ? 1 : 0;
        return n;
    }

private:
    const engine::SdlOffscreenBackend* m_backend;
};

int Brightness(const engine::SdlRenderBackend::Pixel& p) {
    // A plain sum of the three channels without weighting or alpha, good for comparing the same
    // spot before and after.
    return p.r + p.g + p.b;
}

TEST(CommonManagerLooksTest, TheExitWindowDimsTheLobbyAndShowsItsTextPictureAndButton) {
    for (const std::string language : {"English", "Korean"}) {
        SCOPED_TRACE(language);
        InLobby app(HarnessOptions{.language = language, .offscreen = true});
        const Pixels pixels(app.harness);
        ASSERT_TRUE(pixels.Drawn());
        app.Common().REMOTE_AD_EXIT_NO = 2;
        // An orange of about 242, 158, 51 in bytes, which is what the red and blue limits below
        // look for. It must be in the cache before the back press.
        CacheCentrePicture(2, {0.95f, 0.62f, 0.2f, 1}, 64);
        const engine::Vec2 outside{0, 560};  // above the frame
        app.harness.RunFrame();              // the lobby drawn once
        // Read before the window opens, as the measure for the dimming check further down.
        const int before = Brightness(pixels.At(outside));
        app.BackKey();
        // The cached picture decodes on a worker; the window shows it once it has arrived.
        ASSERT_TRUE(cloud_test::RunUntil(app.harness, [&] {
            // Requires the picture's texture to be set and the object to be visible; either alone
            // could hold before the picture can be drawn.
            const auto& texture = app.Common().m_Exit.textureMyAds;
            return texture && texture->texture() && texture->GetObject()->activeInHierarchy();
        }));
        // One more frame, so that the pixels read below come from a drawing made after the picture
        // was found in place.
        app.harness.RunFrame();
        ASSERT_TRUE(app.harness.GetBoot().Render().SaveScreenshot(
            Harness::PicturePath("exit_window_" + language + ".png")));

        // Guards the next check: a nearly black lobby would leave no room to see dimming. If the
        // spot measured 300 before, it must now be below 180.
        EXPECT_GT(before, 60);
        EXPECT_LT(Brightness(pixels.At(outside)), before * 0.6);
        // The picture in its colour, the button red beside its caption.
        const auto picture = pixels.At({200, 300});
        EXPECT_GT(picture.r, 200);
        EXPECT_LT(picture.b, 90);
        // The caption is searched between x -80 and 120, so x 125 lies just right of it and hits
        // the button's own colour instead of a letter.
        const auto button = pixels.At({125, -355});
        EXPECT_GT(button.r, button.g + 60);
        // Both lines of the text and the caption left cream glyph pixels on the dark frame.
        const auto cream = [](const engine::SdlRenderBackend::Pixel& p) {
            return p.r > 200 && p.g > 190 && p.b > 160;
        };
        // The two text areas are stacked and meet at y -215, the upper line first. Counting them
        // apart catches a text whose second line is missing or cut off.
        EXPECT_GT(pixels.Count({-280, -215, 560, 48}, cream), 150);
        EXPECT_GT(pixels.Count({-280, -263, 560, 48}, cream), 150);
        EXPECT_GT(pixels.Count({-80, -385, 200, 60}, cream), 60);
    }
}

TEST(CommonManagerLooksTest, TheOverlayShowsTheFrameRateInItsColourInTheTopLeftCorner) {
    Harness harness(HarnessOptions{.frameLength = 1.0 / 24, .offscreen = true});
    const Pixels pixels(harness);
    ASSERT_TRUE(pixels.Drawn());
    ASSERT_TRUE(harness.Load(kStartScene));
    Global::IS_ADMIN_VIEW = true;
    // The first measurement needs 24 frames at this frame length; the other six are a margin,
    // still well short of a second one.
    harness.RunFrames(30);
    const CommonManager& common = *CommonManager::instance();
    ASSERT_EQ(common.m_System.labelFps->text(), "24 fps");
    ASSERT_TRUE(harness.GetBoot().Render().SaveScreenshot(Harness::PicturePath("fps_overlay.png")));
    const engine::Rect fps = common.m_System.labelFps->canvasRect();
    // The canvas reaches from -360 to 360 across and up to 640, so these limits put the label
    // close to the left and top edges.
    EXPECT_LT(fps.x, -300);
    EXPECT_GT(fps.y, 500);
    // The overlay's yellow is about 255, 235, 4 in bytes. The low blue limit keeps white letters
    // and grey background out of the count.
    const auto yellow = [](const engine::SdlRenderBackend::Pixel& p) {
        return p.r > 200 && p.g > 180 && p.b < 90;
    };
    EXPECT_GT(pixels.Count(fps, yellow), 40);
    const auto light = [](const engine::SdlRenderBackend::Pixel& p) { return Brightness(p) > 600; };
    EXPECT_GT(pixels.Count(common.m_System.labelMemory->canvasRect(), light), 30);
    // It reports and takes no taps.
    EXPECT_FALSE(common.m_System.labelFps->raycastTarget());
}

}  // namespace
