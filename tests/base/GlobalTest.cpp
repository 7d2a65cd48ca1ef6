/*
 * Checks the app-wide settings that are worked out when Global is first reached (language, scale
 * factors, folders, developer view), the one-time set-up, and the text encoding behind the support
 * mail. Several values are static, so the tests create a Harness with the wanted options first and
 * call Global::instance() before reading them.
 */
#include <gtest/gtest.h>

#include "base/Define.h"
#include "base/Global.h"
#include "data/TableManager.h"
#include "persistence/PrefsManager.h"
#include "engine/core/SceneManager.h"
#include "platform/device/Device.h"
#include "support/Harness.h"

namespace {

TEST(GlobalTest, LanguageComesFromTheSystemAndDefaultsToEnglish) {
    struct Case {
        const char* system;
        const char* lang;
    };
    // Each case gets its own Harness, since the language is taken from the system at start.
    // Chinese stands for a language without an entry of its own here.
    for (const Case c : {Case{"French", "French"}, Case{"Korean", "Korean"}, Case{"Chinese", "English"}}) {
        Harness harness(HarnessOptions{.language = c.system});
        EXPECT_EQ(Global::instance()->LANG_CODE, c.lang) << c.system;
        EXPECT_EQ(Global::IsKoreanLang(), std::string(c.lang) == "Korean");
    }
}

TEST(GlobalTest, ScaleFactorsAndAdsFolder) {
    Harness harness(HarnessOptions{.screenWidth = 1080, .screenHeight = 1920});
    Global* global = Global::instance();
    // Scale is measured against 720 x 1280: 1080 / 720 and 1920 / 1280 are both 1.5.
    EXPECT_FLOAT_EQ(Global::ScaleFactor_Width, 1.5f);
    EXPECT_FLOAT_EQ(Global::ScaleFactor_Height, 1.5f);
    EXPECT_EQ(global->PATH_ADS, harness.DataFolder() + "/Ads/");
    EXPECT_FALSE(Global::IS_ADMIN_VIEW);
}

TEST(GlobalTest, DeveloperViewNeedsADeveloperBuild) {
    Harness harness;
    PrefsManager::IS_ADMIN_LOG(true);
    Global::instance();
    // The stored preference is on, so the result rests on the build constant, and the test holds
    // in either kind of build.
    EXPECT_EQ(Global::IS_ADMIN_VIEW, Define::READONLY_IS_ADMIN);
}

TEST(GlobalTest, UpdateLangCodeChangesOnlyOnADifferentEntry) {
    Harness harness;
    Global::instance();
    EXPECT_FALSE(Global::UpdateLangCode(0));
    // Entry 4 is French. Asking for it again, or for entry 9, reports no change and keeps French.
    EXPECT_TRUE(Global::UpdateLangCode(4));
    EXPECT_EQ(Global::LANG_CODE, "French");
    EXPECT_FALSE(Global::UpdateLangCode(4));
    EXPECT_FALSE(Global::UpdateLangCode(9));
    EXPECT_EQ(Global::LANG_CODE, "French");
}

TEST(GlobalTest, CheckInitSettingRunsOnce) {
    Harness harness;
    ASSERT_TRUE(Global::instance()->CheckInitSetting());
    // Counts by prefix, so a copy named "MsgBoxPanel(Clone)" is included.
    const auto count = [] {
        int n = 0;
        for (auto* o : engine::AllLiveObjects()) n += o->name().starts_with("MsgBoxPanel") ? 1 : 0;
        return n;
    };
    EXPECT_EQ(count(), 1);
    // The set-up also has to leave the stage table loaded.
    EXPECT_NE(TableManager::instance()->GetTbStage(1), nullptr);
    EXPECT_FALSE(Global::instance()->CheckInitSetting());
    EXPECT_EQ(count(), 1);
}

TEST(EscapeURLTest, FormEncodingWithSpacesAsPercent20) {
    struct Case {
        const char* text;
        const char* encoded;
    };
    // A plus sign must become %2B, as a bare one could be read as a space. Text outside ASCII is
    // encoded byte by byte, so the two UTF-8 bytes of é give two escapes.
    for (const Case c : {Case{"[Crumbala] ", "%5BCrumbala%5D%20"}, Case{"a+b c", "a%2Bb%20c"},
                         Case{"Language : English\n", "Language%20%3A%20English%0A"},
                         Case{"caf\xc3\xa9", "caf%C3%A9"}, Case{"A-z_0.9~", "A-z_0.9~"}}) {
        EXPECT_EQ(Global::EscapeURL(c.text), c.encoded) << c.text;
    }
}

TEST(MailTest, LinkCarriesSubjectAndDeviceLines) {
    Harness harness(HarnessOptions{.language = "German"});
    Global::Mail();
    ASSERT_FALSE(platform::Device::OpenedLinks().empty());
    const std::string link = platform::Device::OpenedLinks().back();
    const std::string prefix = "mailto:" + platform::Settings::Get().supportMail + "?subject=%5BCrumbala%5D%20&body=";
    EXPECT_EQ(link.substr(0, prefix.size()), prefix);
    const std::string body = link.substr(prefix.size());
    EXPECT_EQ(body.find('+'), std::string::npos);
    // Two line breaks take 6 characters and six "_%20" groups take 24, which makes the 30 compared
    // here.
    EXPECT_EQ(body.substr(0, 30), "%0A%0A_%20_%20_%20_%20_%20_%20");
    EXPECT_NE(body.find("Language%20%3A%20German%0AAPK%20Ver%20%3A%2010107%0ADevice%20Model%20%3A%20"),
              std::string::npos);
    EXPECT_EQ(body.substr(body.size() - 3), "%0A");
}

}  // namespace
