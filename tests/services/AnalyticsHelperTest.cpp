// The analytics events as they land in the run's analytics file: names, parameters and their
// order, the level-up rule of this build, and the identity the cloud set-up gives the player.
#include "services/AnalyticsHelper.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "base/Define.h"
#include "persistence/DataManager.h"
#include "persistence/PrefsManager.h"
#include "platform/online/LocalGameServices.h"
#include "services/CloudTestApp.h"

using nlohmann::ordered_json;

namespace {

// Sends events through AnalyticsHelper inside a running app, then reads them back as parsed JSON
// lines from the run's analytics file. Some parameters come from the call and others from
// DataManager, so the tests set level, gold and user name before sending. The level-up test
// depends on the build number kept in PrefsManager, the set-up test on whether the player is
// signed in. Every case builds a new cloud_test::App, whose unanswered sign-in holds the cloud
// set-up back until SetUpCloud is called.
TEST(AnalyticsHelperTest, EveryEventCarriesItsParametersInOrder) {
    cloud_test::App app;
    DataManager::instance()->LEVEL(6);
    DataManager::instance()->GOLD(250);
    DataManager::instance()->GOOGLE_USER_NAME("Mira");
    const struct {
        std::function<void()> send;
        // The outer braces become a two-element array because the first element is a plain string,
        // while the inner name and value pairs become an object. So expected[0] is the name and
        // expected[1] the parameters.
        ordered_json expected;  // name, then the parameters in the order sent
    } cases[] = {
        {[] { AnalyticsHelper::Play_Level_Start(4); }, {"Play_Level_Start", {{"Stage", 4}}}},
        {[] { AnalyticsHelper::BuyChar(3); }, {"Gold_Char", {{"CharNo", 3}, {"Gold", 250}}}},
        {[] { AnalyticsHelper::BuyKey(2); }, {"Gold_Key", {{"Mode", 2}}}},
        {[] { AnalyticsHelper::Weekly_Reward(90); }, {"Weekly_Reward", {{"Gold", 90}, {"Name", "Mira"}}}},
        {[] { AnalyticsHelper::Review(5); }, {"Review", {{"Star", 5}}}},
        {[] { AnalyticsHelper::Secede(6); }, {"Secede", {{"Level", 6}}}},
        {[] { AnalyticsHelper::ClickMyAds(12); }, {"ClickMyAds", {{"Level", 6}, {"AdNo", 12}}}},
        {[] { AnalyticsHelper::ClickFullAds(2); }, {"ClickFullAds", {{"Type", 2}}}},
        {[] { AnalyticsHelper::AdvertiseFail(21); }, {"AdvertiseFail", {{"Type", 21}}}},
        {[] { AnalyticsHelper::Play_Weekly_Success(); }, {"Play_Weekly_Success", ordered_json::object()}},
        {[] { AnalyticsHelper::Play_Multi_Try("X7"); }, {"Play_Multi_Try", {{"Code", "X7"}}}},
        {[] { AnalyticsHelper::Play_Multi_Start("KR", "US"); },
         {"Play_Multi_Start", {{"Country1", "KR"}, {"Country2", "US"}}}},
        {[] { AnalyticsHelper::BuyItem(8); }, {"Gold_Item", {{"ItemNo", 8}}}},
        {[] { AnalyticsHelper::Attendance(30); }, {"Attendance", {{"Gold", 30}}}},
        {[] { AnalyticsHelper::GoogleConnect(2); }, {"Google_Connect", {{"Try", 2}}}},
        {[] { AnalyticsHelper::GoogleConnectFail(16); }, {"Google_ConnectFail", {{"Code", 16}}}},
        {[] { AnalyticsHelper::Network_Not(); }, {"Network_Not", ordered_json::object()}},
        {[] { AnalyticsHelper::LogCustomEvent("Custom", {{"B", 1}, {"A", "two"}}); },
         {"Custom", {{"B", 1}, {"A", "two"}}}},
    };
    // Counts the events already in the file, so the comparison starts after them: case i is found
    // at events[before + i].
    const std::size_t before = app.Analytics().size();
    for (const auto& c : cases) c.send();
    const auto events = app.Analytics();
    // Stops the test on a wrong count, since the loop below would otherwise index past the end of
    // events.
    ASSERT_EQ(events.size(), before + std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const ordered_json& event = events[before + i];
        EXPECT_EQ(event["name"], cases[i].expected[0]);
        // dump() compares the order of the keys too.
        EXPECT_EQ(event["params"].dump(), cases[i].expected[1].dump()) << event["name"];
    }
}

TEST(AnalyticsHelperTest, LevelUpsAreSentOnlyByPlayersWhoWonLevelOneInThisBuild) {
    {
        cloud_test::App app;
        // Precondition of this block: with 0 stored, the write checked below can only come from
        // the level 1 win.
        ASSERT_EQ(PrefsManager::APK_VERSION_LEVEL(), 0);  // a fresh install
        AnalyticsHelper::Level_LevelUp(1);
        AnalyticsHelper::Level_LevelUp(2);
        // Winning level 1 stores the build number, and that stored number is what lets the level 2
        // event through.
        EXPECT_EQ(PrefsManager::APK_VERSION_LEVEL(), Define::BUNDLE_VERSION);
        const auto events = app.Analytics();
        ASSERT_EQ(events.size(), 2u);
        // The build number is part of the event name and is written out here, so raising the build
        // means changing this literal.
        EXPECT_EQ(events[0]["name"], "Level_10107");
        EXPECT_EQ(events[0]["params"]["Stage"], 1);
        EXPECT_EQ(events[1]["params"]["Stage"], 2);
    }
    // Won level 1 in an older build, or only a later level in this one: nothing is sent or stored.
    for (const int stored : {10100, 0}) {
        cloud_test::App app;
        PrefsManager::APK_VERSION_LEVEL(stored);
        // Neither call is for level 1, which is the one that would store the current build and
        // open the way for later levels.
        AnalyticsHelper::Level_LevelUp(2);
        AnalyticsHelper::Level_LevelUp(5);
        EXPECT_EQ(PrefsManager::APK_VERSION_LEVEL(), stored);
        EXPECT_TRUE(app.Analytics().empty()) << stored;
    }
}

TEST(AnalyticsHelperTest, TheCloudSetUpIdentifiesThePlayerByGoogleNameOrByDevice) {
    for (const bool signedIn : {true, false}) {
        cloud_test::App app;
        app.UseBucket(Harness::PackagedResources() + "/bucket/");
        // The name is set in both rounds, so the device round shows that the signedIn flag decides
        // the identity, not the presence of a name.
        DataManager::instance()->GOOGLE_USER_NAME("Mira");
        DataManager::instance()->LEVEL(9);
        app.SetUpCloud(signedIn);
        ASSERT_TRUE(app.Cloud().m_bInitialized);
        // Runs after the set-up and before the file is read; the "9" expected below would become
        // "10" if the level were read late.
        DataManager::instance()->LEVEL(10);  // later changes leave the identity as it was set

        ASSERT_EQ(app.Analytics("collection").size(), 1u);
        EXPECT_EQ(app.Analytics("collection")[0]["enabled"], true);
        const auto ids = app.Analytics("user_id");
        ASSERT_EQ(ids.size(), 1u);
        EXPECT_EQ(ids[0]["value"], signedIn ? "Mira" : DataManager::USER_DEVICE_ID());
        const auto properties = app.Analytics("user_property");
        ASSERT_EQ(properties.size(), 2u);
        EXPECT_EQ(properties[0]["name"], "sign_up_method");
        EXPECT_EQ(properties[0]["value"], signedIn ? "Google" : "Device");
        EXPECT_EQ(properties[1]["name"], "level");
        EXPECT_EQ(properties[1]["value"], "9");
        EXPECT_EQ(app.Analytics("minimum_session_duration").at(0)["ms"], 10'000);
        // 30 * 60'000 is 1,800,000 ms, half an hour; the minimum session above is 10 seconds.
        EXPECT_EQ(app.Analytics("session_timeout").at(0)["ms"], 30 * 60'000);

        // The game-services player id never reaches the file, nor does the machine's own id.
        std::string playerId;
        std::ifstream(app.harness.DataFolder() + "/" + platform::online::LocalGameServices::kPlayerIdFileName) >>
            playerId;
        // A missing file leaves playerId empty, and find("") returns 0 rather than npos, so
        // without this guard the check would fail for no reason. The machine id below is guarded
        // likewise.
        if (!playerId.empty()) {
            EXPECT_EQ(app.AnalyticsText().find(playerId), std::string::npos);
        }
        std::string machine;
        std::ifstream("/etc/machine-id") >> machine;
        if (!machine.empty()) {
            EXPECT_EQ(app.AnalyticsText().find(machine), std::string::npos);
        }

        // A second set-up in the run changes nothing.
        app.SetUpCloud(!signedIn);
        // The second call passes the opposite flag, so a repeated identification would show up as
        // a second user_id line.
        EXPECT_EQ(app.Analytics("user_id").size(), 1u);
    }
}

}  // namespace
