// The developer panel: absent from release builds, and in developer builds (built here through its
// layout, whatever the build) its buttons change the player's progress, the developer view and
// the language at once.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/Define.h"
#include "boot/RunScript.h"
#include "engine/core/Log.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIPopupList.h"
#include "lobby/AdminPanel.h"
#include "lobby/PanelFixture.h"
#include "persistence/DataManager.h"
#include "persistence/PrefsManager.h"
#include "services/GameSettings.h"
#include "scenes/ui/LobbyExtraPanels.h"

using engine::LogCapture;

namespace {

// The expectations are written against READONLY_IS_ADMIN itself, so the same test holds in both
// kinds of build: the panel object is hosted either way, but its component and buttons exist only
// when the flag is set.
TEST(AdminPanelBuildTest, ReleaseBuildsCarryNoDeveloperControls) {
    PanelFixture fixture;
    ASSERT_TRUE(fixture.Host(BuildAdminPanel));
    ASSERT_TRUE(fixture.panel);
    // Hosting leaves the panel inactive; it shows only once it is opened.
    EXPECT_FALSE(fixture.panel->activeSelf());
    fixture.Open();
    const bool built = fixture.panel->GetComponent<AdminPanel>() != nullptr;
    EXPECT_EQ(built, Define::READONLY_IS_ADMIN);
    EXPECT_EQ(fixture.panel->GetComponentsInChildren<engine::ui::UIButton>(true).empty(),
              !Define::READONLY_IS_ADMIN);
    // Click reports whether it found a button to press, so in a release build it has to return
    // false.
    EXPECT_EQ(fixture.harness.Click("btnLevelUp"), Define::READONLY_IS_ADMIN);
}

class AdminPanelTest : public ::testing::Test {
protected:
    // This uses EXPECT because googletest's ASSERT macros return from the function, which a
    // constructor does not allow.
    AdminPanelTest() { EXPECT_TRUE(fixture.Host(extra_panels::BuildAdminPanelLayout)); }
    AdminPanel& Admin() { return fixture.Component<AdminPanel>(); }
    // Presses a button and runs one frame, so that callers see the result already applied. Returns
    // false, without running a frame, when the button could not be pressed.
    bool Click(const std::string& name) {
        if (!fixture.harness.Click(name)) return false;
        fixture.harness.RunFrame();
        return true;
    }
    // The key stays down until the matching "up" is sent, so a test that holds it must also
    // release it. The frame lets the input system take in the change before the next click.
    void HoldControl(bool held) {
        RunScript::Key("lctrl", held ? "down" : "up");
        fixture.harness.RunFrame();
    }

    PanelFixture fixture;
};

// Up and down move one level, five with the left Control key held, always within 1..41.
TEST_F(AdminPanelTest, LevelStepsStayWithinTheLevels) {
    // The cases that hit a limit are cut to it, not refused: 40 + 5 and 39 + 5 both end at 41, and
    // 3 - 5 ends at 1.
    const struct {
        int from;
        bool control;
        const char* button;
        int to;
    } cases[] = {
        {5, false, "btnLevelUp", 6},   {40, true, "btnLevelUp", 41},  {39, true, "btnLevelUp", 41},
        {41, false, "btnLevelUp", 41}, {41, true, "btnLevelUp", 41},  {5, false, "btnLevelDown", 4},
        {3, true, "btnLevelDown", 1},  {10, true, "btnLevelDown", 5}, {1, false, "btnLevelDown", 1},
        {1, true, "btnLevelDown", 1},
    };
    // All cases share one fixture, so each sets its own level first and ends by releasing Control
    // and closing the panel.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " from " + std::to_string(c.from) +
                     (c.control ? " with Control" : ""));
        // The level is set before the panel opens because opening is what fills in the label.
        DataManager::instance()->LEVEL(c.from);
        fixture.Open();
        EXPECT_EQ(Admin().labelLevel->text(), "Lv " + std::to_string(c.from));
        HoldControl(c.control);
        ASSERT_TRUE(Click(c.button));
        EXPECT_EQ(DataManager::instance()->LEVEL(), c.to);
        // The stored level has to follow along with the one in memory, or the step would be lost
        // on the next start.
        EXPECT_EQ(PrefsManager::DB_LEVEL(), c.to);
        EXPECT_EQ(Admin().labelLevel->text(), "Lv " + std::to_string(c.to));
        // A key left down would turn the next case's single step into a step of five.
        HoldControl(false);
        ASSERT_TRUE(Click("btnClose"));
    }
}

TEST_F(AdminPanelTest, TheDeveloperViewSwitchTogglesAndIsKept) {
    fixture.Open();
    EXPECT_EQ(Admin().labelAdmin->text(), "Admin On");  // what a tap does
    // One button serves both directions; its caption names what the next tap will do, so it reads
    // "Admin Off" while the view is on.
    ASSERT_TRUE(Click("btnAdminOff"));
    EXPECT_TRUE(Global::IS_ADMIN_VIEW);
    EXPECT_TRUE(PrefsManager::IS_ADMIN_LOG());
    EXPECT_EQ(Admin().labelAdmin->text(), "Admin Off");
    ASSERT_TRUE(Click("btnAdminOff"));
    EXPECT_FALSE(Global::IS_ADMIN_VIEW);
    EXPECT_FALSE(PrefsManager::IS_ADMIN_LOG());
    EXPECT_EQ(Admin().labelAdmin->text(), "Admin On");
}

// The list holds the languages in the table's order; a choice passes its place in the list.
TEST_F(AdminPanelTest, TheLanguageListFollowsTheLanguageTable) {
    fixture.Open();
    const std::vector<std::string> expected(Global::LANGUAGE_CODES.begin(), Global::LANGUAGE_CODES.end());
    EXPECT_EQ(Admin().popLanguage->items(), expected);
    EXPECT_EQ(Admin().popLanguage->value(), "English");
    // The choice reaches the panel as a place in the list and is turned back into a language
    // through the table, so a list in another order would select the wrong one. English comes
    // last, which leaves the global language as it was at the start.
    for (const char* language : {"German", "Korean", "French", "English"}) {
        Admin().popLanguage->SetValue(language);
        EXPECT_EQ(Global::LANG_CODE, language);
    }
}

TEST_F(AdminPanelTest, TheProgressButtonsActAtOnce) {
    DataManager::instance()->LEVEL(4);
    DataManager::instance()->GOLD(250);
    // A stored star count is needed here so that the star button has something to clear.
    PrefsManager::SetLevelBestStar(1001, 3);
    fixture.Open();
    ASSERT_TRUE(Click("btnLevelFull"));
    EXPECT_EQ(DataManager::instance()->LEVEL(), GameSettings::MAX_LEVEL);
    // The level itself is already at the maximum; the label still shows the value from when the
    // panel was opened.
    EXPECT_EQ(Admin().labelLevel->text(), "Lv 4");  // not refreshed

    LogCapture log;
    ASSERT_TRUE(Click("btnLevelStar"));
    EXPECT_TRUE(log.Contains("All Level Star Clear"));
    EXPECT_EQ(PrefsManager::GetLevelBestStar(1001), 0);
    ASSERT_TRUE(Click("btnCloudClear"));
    EXPECT_TRUE(log.Contains("All Data (Cloud) Clear"));
    // Clearing the cloud data leaves the progress stored on the device alone.
    EXPECT_EQ(PrefsManager::DB_GOLD(), 250);

    ASSERT_TRUE(Click("btnMultiSolo"));
    EXPECT_EQ(GameSettings::instance()->GAME_MODE, GameMode::Multi);

    // This comes last because it deletes the stored gold and level that the earlier checks read.
    // The keys themselves must be gone; a stored zero would not pass.
    ASSERT_TRUE(Click("btnLevelInit"));
    EXPECT_FALSE(PrefsManager::EncyptHasKey(PrefsManager::KEY_DB_nGOLD));
    EXPECT_FALSE(PrefsManager::EncyptHasKey(PrefsManager::KEY_DB_nLEVEL));
}

TEST_F(AdminPanelTest, TheQuestAndCloudLoadControlsStayHidden) {
    fixture.Open();
    for (const char* name : {"btnQuestStepUp", "btnQuestStepDown", "btnQuestClear", "btnQuestSkip",
                             "btnOpenQuestTime", "btnCloseQuestTime", "btnLoadDataFromCloud"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(fixture.harness.Click(name));
    }
}

}  // namespace

namespace {

TEST(AdminPanelPictureTest, TheDeveloperPanelAtPhoneSize) {
    PanelFixture fixture({.offscreen = true});
    // Without an offscreen renderer there are no pixels to save, so the test stops here.
    ASSERT_NE(fixture.harness.Offscreen(), nullptr);
    ASSERT_TRUE(fixture.Host(extra_panels::BuildAdminPanelLayout));
    fixture.Open();
    const std::string path = Harness::PicturePath("admin_panel.png");
    // The test checks that the picture can be drawn and written; how it looks is left to whoever
    // opens the file.
    ASSERT_TRUE(fixture.harness.GetBoot().Render().SaveScreenshot(path));
    EXPECT_TRUE(std::filesystem::exists(path));
}

}  // namespace
