// The options panel through taps on its controls: the mute switches kept in the real store across
// a restart, the support mail, and data deletion with its confirmation, after which the app quits
// and the next start is a fresh install.
#include <gtest/gtest.h>

#include <filesystem>

#include "services/SoundManager.h"
#include "engine/core/Log.h"
#include "engine/render/SdlOffscreenBackend.h"
#include "engine/ui/UIButton.h"
#include "base/MsgBox.h"
#include "lobby/OptionPanel.h"
#include "lobby/PanelFixture.h"
#include "persistence/DataManager.h"
#include "persistence/PrefsManager.h"
#include "platform/device/Device.h"
#include "platform/store/PreferenceStore.h"
#include "scenes/ui/LobbyExtraPanels.h"
#include "support/TempDir.h"

using engine::LogCapture;

namespace {

// Where the switches sit on the 720 x 1280 canvas, in reference pixels (origin top-left).
constexpr float kToggleX = 360 + 180;
constexpr float kBgmY = 640 - 230;
constexpr float kSoundY = 640 - 100;

HarnessOptions InFolder(const std::string& folder) {
    HarnessOptions options;
    options.dataFolder = folder;
    return options;
}

class OptionPanelTest : public ::testing::Test {
protected:
    explicit OptionPanelTest(HarnessOptions options = {}) : fixture(std::move(options)) {
        EXPECT_TRUE(fixture.Host(BuildOptionPanel));
    }
    OptionPanel& Options() { return fixture.Component<OptionPanel>(); }
    void Tap(float x, float y) {
        fixture.harness.TapScreen(x, y);
        fixture.harness.RunFrame();
    }
    bool Click(const std::string& name) {
        if (!fixture.harness.Click(name)) return false;
        fixture.harness.RunFrame();
        return true;
    }

    PanelFixture fixture;
};

TEST_F(OptionPanelTest, TheSwitchesOpenAsTheStoredFlagsSay) {
    const struct { bool bgm, sound; } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.bgm) + " " + std::to_string(c.sound));
        SoundManager::instance()->SetMuteBgm(c.bgm);
        SoundManager::instance()->SetMuteSound(c.sound);
        fixture.Open();
        EXPECT_EQ(Options().tgBgm->value(), c.bgm);
        EXPECT_EQ(Options().tgSound->value(), c.sound);
        // Showing the switches is no tap: the flags stay.
        EXPECT_EQ(SoundManager::instance()->MUTE_BGM(), c.bgm);
        EXPECT_EQ(SoundManager::instance()->MUTE_SOUND(), c.sound);
        ASSERT_TRUE(Click("btnClose"));
        EXPECT_FALSE(fixture.panel->activeSelf());
    }
}

// Each tap flips its flag and stores it; two quick taps leave it as it was.
TEST_F(OptionPanelTest, EachTapFlipsAndStoresItsFlag) {
    fixture.Open();
    SoundManager& sound = *SoundManager::instance();
    Tap(kToggleX, kBgmY);
    EXPECT_TRUE(sound.MUTE_BGM());
    EXPECT_TRUE(PrefsManager::MUTE_BGM());
    EXPECT_TRUE(Options().tgBgm->value());
    EXPECT_FALSE(sound.MUTE_SOUND());
    Tap(kToggleX, kBgmY);
    EXPECT_FALSE(sound.MUTE_BGM());
    EXPECT_FALSE(PrefsManager::MUTE_BGM());
    platform::PreferenceStore raw;
    ASSERT_TRUE(raw.Open(fixture.harness.DataFolder()));
    EXPECT_TRUE(raw.HasKey(PrefsManager::KEY_CLIENT_MUTE_BGM));  // stored, as off

    Tap(kToggleX, kSoundY);
    EXPECT_TRUE(sound.MUTE_SOUND());
    EXPECT_TRUE(PrefsManager::MUTE_SOUND());
    EXPECT_FALSE(sound.MUTE_BGM());
}

// The switches come back after a restart on the same data, in the sound manager and the panel.
TEST(OptionPanelRestartTest, MuteSwitchesSurviveARestart) {
    TempDir data;
    {
        PanelFixture first(InFolder(data.Str()));
        ASSERT_TRUE(first.Host(BuildOptionPanel));
        first.Open();
        first.harness.TapScreen(kToggleX, kSoundY);
        first.harness.RunFrame();
        ASSERT_TRUE(SoundManager::instance()->MUTE_SOUND());
    }
    PanelFixture second(InFolder(data.Str()));
    EXPECT_TRUE(SoundManager::instance()->MUTE_SOUND());
    EXPECT_FALSE(SoundManager::instance()->MUTE_BGM());
    ASSERT_TRUE(second.Host(BuildOptionPanel));
    second.Open();
    EXPECT_TRUE(second.Component<OptionPanel>().tgSound->value());
    EXPECT_FALSE(second.Component<OptionPanel>().tgBgm->value());
}

TEST_F(OptionPanelTest, TheMailButtonOpensTheSupportMail) {
    fixture.Open();
    ASSERT_TRUE(Click("btnMail"));
    ASSERT_EQ(platform::Device::OpenedLinks().size(), 1u);
    EXPECT_EQ(platform::Device::OpenedLinks().front(), Global::MailLink());
}

TEST_F(OptionPanelTest, TheDeletionAsksFirstAndCancelKeepsEverything) {
    DataManager::instance()->GOLD(700);
    fixture.Open();
    EXPECT_FALSE(Options().objSecedePopup->activeSelf());
    ASSERT_TRUE(Click("btnSecede"));
    EXPECT_TRUE(Options().objSecedePopup->activeInHierarchy());
    ASSERT_TRUE(Click("btnSecedeCancel"));
    EXPECT_FALSE(Options().objSecedePopup->activeSelf());
    EXPECT_EQ(PrefsManager::DB_GOLD(), 700);
    EXPECT_FALSE(fixture.harness.Engine().QuitRequested());
}

// Confirmed, the deletion reports, empties the store, waits 1.5 s and quits; the next start on
// the same data is a fresh install.
TEST(OptionPanelSecedeTest, ConfirmedDeletionEmptiesTheStoreAndQuits) {
    TempDir data;
    {
        PanelFixture fixture(InFolder(data.Str()));
        ASSERT_TRUE(fixture.Host(BuildOptionPanel));
        DataManager::instance()->LEVEL(4);
        DataManager::instance()->GOLD(700);
        SoundManager::instance()->SetMuteBgm(true);
        fixture.Open();
        LogCapture log;
        ASSERT_TRUE(fixture.harness.Click("btnSecede"));
        fixture.harness.RunFrame();
        ASSERT_TRUE(fixture.harness.Click("btnSecedeOk"));
        fixture.harness.RunFrame();
        EXPECT_TRUE(log.Contains("> Secede : Cloud Data Clear"));
        EXPECT_TRUE(log.Contains("> Analytics : Secede Level=4"));
        EXPECT_EQ(MsgBox::instance()->VisibleFace(), MsgBox::kFaceWaiting);
        platform::PreferenceStore raw;
        ASSERT_TRUE(raw.Open(data.Str()));
        for (const std::string_view key :
             {PrefsManager::KEY_DB_nLEVEL, PrefsManager::KEY_DB_nGOLD, PrefsManager::KEY_CLIENT_MUTE_BGM})
            EXPECT_FALSE(raw.HasKey(key)) << key;
        // Closing the panel meanwhile does not stop the quit.
        fixture.Component<OptionPanel>().OnClickClose();
        fixture.harness.RunFrames(80);  // 1.33 s
        EXPECT_FALSE(fixture.harness.Engine().QuitRequested());
        fixture.harness.RunFrames(12);
        EXPECT_TRUE(fixture.harness.Engine().QuitRequested());
    }
    PanelFixture next(InFolder(data.Str()));
    EXPECT_EQ(DataManager::instance()->LEVEL(), 1);
    EXPECT_EQ(DataManager::instance()->GOLD(), 0);
    EXPECT_EQ(DataManager::instance()->TICKET(), PrefsManager::DEFAULT_TICKET_COUNT);
    EXPECT_FALSE(SoundManager::instance()->MUTE_BGM());
}

// The panel drawn for real at the phone size, then with its confirmation window over it.
TEST(OptionPanelPictureTest, TheOptionsPanelAtPhoneSize) {
    PanelFixture fixture({.offscreen = true});
    const engine::SdlOffscreenBackend* pixels = fixture.harness.Offscreen();
    ASSERT_NE(pixels, nullptr);
    SoundManager::instance()->SetMuteBgm(true);
    ASSERT_TRUE(fixture.Host(BuildOptionPanel));
    fixture.Open();
    fixture.harness.RunFrame();
    engine::RenderSystem& render = fixture.harness.GetBoot().Render();
    const std::string path = Harness::PicturePath("option_panel.png");
    ASSERT_TRUE(render.SaveScreenshot(path));
    EXPECT_TRUE(std::filesystem::exists(path));
    // The delete button's red at canvas (0, -190): screen pixel (180, 415).
    const auto button = pixels->ReadPixel(180 - 100, 320 + 95);
    EXPECT_GT(button.r, button.g + 40);

    fixture.Component<OptionPanel>().OnClickSecedeConfirm();
    fixture.harness.RunFrame();
    ASSERT_TRUE(render.SaveScreenshot(Harness::PicturePath("option_panel_delete.png")));
}

}  // namespace
