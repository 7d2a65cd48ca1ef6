// The remote switches as the app takes them (version gate, update button, the top, start and exit
// promotions) and the top picture's way from the bucket to the lobby, on the app as a run has it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "services/CommonManager.h"
#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "engine/ui/UISprite.h"
#include "base/MsgBox.h"
#include "platform/device/Device.h"
#include "services/CloudTestApp.h"

namespace fs = std::filesystem;
using engine::LogCapture;
using State = CommonManager::eAdsState;

namespace {

// Publishes remote settings to a running lobby and follows what they cause through the log, the
// top picture's state map, the analytics events and the store links opened. The fixture fills a
// bucket folder with pictures, and Publish makes the app take a set of switches. A picture that is
// not cached is queued and stays queued until SetUpCloud starts the cloud side; it then goes to
// the cache folder, into memory and onto the panel. Tests that look at the queue or the
// Downloading state therefore publish before they call SetUpCloud.
constexpr const char* kStoreGlowmaze = "market://details?id=com.crumbala.glowmaze";

// A bucket folder with row 2's and row 3's top pictures and row 2's and row 4's centre pictures.
class RemoteTest : public ::testing::Test {
protected:
    // The sizes serve as fingerprints: top pictures take the default 68 x 17, the Tilewright
    // centre picture is 54 x 70 and the Driftnest one 54 x 54. Later checks on width 68 and height
    // 70 rely on them.
    RemoteTest() {
        cloud_test::WritePicture(bucket.Str() + "/Ad_Top/AdTop_Tilewright.png", {0.9f, 0.5f, 0.1f, 1});
        cloud_test::WritePicture(bucket.Str() + "/Ad_Top/AdTop_Glowmaze.png", {0.2f, 0.9f, 0.8f, 1});
        cloud_test::WritePicture(bucket.Str() + "/Ad_Center/AdCenter_Tilewright.jpg", {0.9f, 0.2f, 0.5f, 1}, 54, 70);
        cloud_test::WritePicture(bucket.Str() + "/Ad_Center/AdCenter_Driftnest.jpg", {0.3f, 0.3f, 0.9f, 1}, 54, 54);
        app.UseBucket(bucket.Str());
    }
    CommonManager& Common() { return app.Common(); }
    int Clicks(int adNo) {
        int n = 0;
        // The name is tested first on purpose: these are const JSON objects, where operator[] on
        // an absent key is undefined, and not every event carries AdNo.
        for (const auto& event : app.Analytics())
            n += event["name"] == "ClickMyAds" && event["params"]["AdNo"] == adNo ? 1 : 0;
        return n;
    }
    bool Opened(const std::string& link) {
        const auto& links = platform::Device::OpenedLinks();
        return std::find(links.begin(), links.end(), link) != links.end();
    }

    // Declared before app so that it is destroyed after it; the app may read from this folder for
    // as long as it lives.
    TempDir bucket;
    cloud_test::App app;
};

TEST_F(RemoteTest, TheTopPictureIsQueuedDownloadedLoadedAndShownAndARepeatWaits) {
    LogCapture log;
    app.Publish(R"("MyAds_Top": 2)");
    EXPECT_TRUE(app.TopState(2, State::Downloading));
    // Publish adds a new Rev value, so the app does hear of this repeat, yet the row is already
    // Downloading and is not queued twice.
    app.Publish(R"("MyAds_Top": 2)");  // again while it downloads: nothing new
    EXPECT_EQ(log.Count("> Add Ads image to download List: AdTop_Tilewright.png"), 1);
    EXPECT_FALSE(app.TopShown());

    // The queued download starts here, which is why the state could be checked as Downloading
    // above without a race.
    app.SetUpCloud();
    ASSERT_TRUE(app.RunUntil([&] { return app.TopState(2, State::LoadedMemory); }));
    EXPECT_TRUE(fs::exists(app.CachePath("AdTop_Tilewright.png")));
    EXPECT_TRUE(log.Contains("> Top Ads Loaded : " + app.CachePath("AdTop_Tilewright.png")));
    EXPECT_TRUE(app.TopShown());
    EXPECT_FALSE(app.UpdateShown());
    ASSERT_TRUE(Common().textureAdTop->texture());
    EXPECT_EQ(Common().textureAdTop->texture()->Width(), 68);
    EXPECT_EQ(Common().m_nSelTopAds, 2);

    // From memory at once on the next request: no second download or load.
    app.Publish(R"("MyAds_Top": 2)");
    // One line from the first showing and one from this repeat, while the download and load counts
    // below stay at 1.
    EXPECT_EQ(log.Count("> Show AdTop Image : 2"), 2);
    EXPECT_EQ(log.Count("> Start download Ads image [Ad_Top/AdTop_Tilewright.png]"), 1);
    EXPECT_EQ(log.Count("> Top Ads Loaded"), 1);
}

// A cached file left by an earlier run that will not load (empty, cut, not a picture, or larger
// than the limits say) is logged once, removed and fetched again, and the good picture is shown.
struct BrokenCache {
    const char* name;
    // Turns the good picture's bytes into the broken ones; the cases that need no original ignore
    // the argument.
    std::string (*make)(const std::string& whole);
    const char* reason;
};

class BrokenCacheTest : public RemoteTest, public ::testing::WithParamInterface<BrokenCache> {};

// Plants the broken file in the cache before the switch is published, so the app finds it there
// and tries to load it instead of downloading. The failed load must delete the file and put the
// row back to Downloading, otherwise the same bad file would be met again.
TEST_P(BrokenCacheTest, ABrokenCachedTopPictureIsLoggedRemovedAndFetchedAgain) {
    std::ifstream in(bucket.Str() + "/Ad_Top/AdTop_Glowmaze.png", std::ios::binary);
    const std::string whole{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The cache folder may not exist yet, and an ofstream does not create folders.
    fs::create_directories(app.CachePath(""));
    std::ofstream(app.CachePath("AdTop_Glowmaze.png"), std::ios::binary) << GetParam().make(whole);
    LogCapture log;
    app.Publish(R"("MyAds_Top": 3)");
    ASSERT_TRUE(app.RunUntil([&] { return log.Contains("# Load AdTop Fail : "); }));
    EXPECT_TRUE(log.Contains(std::string("# Load AdTop Fail : ") + GetParam().reason + ", " +
                             app.CachePath("AdTop_Glowmaze.png")));
    EXPECT_FALSE(fs::exists(app.CachePath("AdTop_Glowmaze.png")));
    // The cloud is not set up yet, so the new request can only wait here; SetUpCloud on the next
    // line lets it run.
    EXPECT_TRUE(app.TopState(3, State::Downloading));
    app.SetUpCloud();
    ASSERT_TRUE(app.RunUntil([&] { return app.TopState(3, State::LoadedMemory); }));
    EXPECT_TRUE(app.TopShown());
    EXPECT_EQ(log.Count("# Load AdTop Fail : "), 1);
    // The number after the file name is 3, the row of this top picture; the centre pictures
    // further down are logged with 0.
    EXPECT_EQ(log.Count("> Ads downloaded : AdTop_Glowmaze.png, 3"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenCacheTest,
    ::testing::Values(
        BrokenCache{"empty", [](const std::string&) { return std::string(); }, "not a PNG or JPEG picture"},
        BrokenCache{"cut", [](const std::string& whole) { return whole.substr(0, whole.size() / 2); },
                    "the picture is cut short"},
        BrokenCache{"text", [](const std::string&) { return std::string("half a picture"); },
                    "not a PNG or JPEG picture"},
        // The header claims 20000 x 20000 pixels.
        BrokenCache{"huge",
                    [](const std::string& whole) {
                        // A PNG has an 8-byte signature, a 4-byte chunk length and the 4 letters
                        // IHDR, so width and height sit at bytes 16 to 23, high byte first. 0x4e20
                        // is 20000. The explicit length 8 is needed because the text contains zero
                        // bytes and would otherwise end at the first one.
                        return whole.substr(0, 16) + std::string("\x00\x00\x4e\x20\x00\x00\x4e\x20", 8) +
                               whole.substr(24);
                    },
                    "20000x20000 is larger than 2048x2048"}),
    [](const ::testing::TestParamInfo<BrokenCache>& info) { return std::string(info.param.name); });

// A download that fails leaves the row asking again: the next request fetches it anew.
TEST_F(RemoteTest, TopRowZeroAsksTheCentreFolderAndAFailedDownloadIsAskedAgainLater) {
    app.SetUpCloud();
    // Publishes nothing but the Rev counter, so the settings are taken without any promotion
    // switch.
    app.Publish("");
    LogCapture log;
    // Called directly because a published MyAds_Top of 0 means hide, not row 0.
    Common().tryShowTopAds(0);
    ASSERT_TRUE(app.RunUntil([&] { return log.Contains("> Ads download Failed[AdTop_Crumbala.png] : Object Not Found"); }));
    EXPECT_TRUE(log.Contains("> Start download Ads image [Ad_Center/AdTop_Crumbala.png]"));
    // Going back to Empty is what allows another try; a row left at Downloading would swallow the
    // next request, as the repeat in the first test shows.
    EXPECT_TRUE(app.TopState(0, State::Empty));
    Common().tryShowTopAds(0);
    EXPECT_TRUE(app.TopState(0, State::Downloading));
    EXPECT_EQ(log.Count("> Start download Ads image [Ad_Center/AdTop_Crumbala.png]"), 2);
    ASSERT_TRUE(app.RunUntil([&] { return log.Count("> Ads download Failed[AdTop_Crumbala.png]") == 2; }));
}

TEST_F(RemoteTest, APictureThatLoadsDuringPlayIsShownAtTheNextLobbyRequest) {
    app.Publish(R"("MyAds_Top": 3)");
    // Leaves the lobby while the picture is still queued, so download and load both finish during
    // play.
    ASSERT_TRUE(app.harness.Load("Game", 1));
    app.SetUpCloud();
    ASSERT_TRUE(app.RunUntil([&] { return app.TopState(3, State::LoadedMemory); }));
    EXPECT_FALSE(app.TopShown());

    ASSERT_TRUE(app.harness.Load("Lobby"));
    // Starts after the picture was loaded, so a count of 0 below proves that the lobby shows the
    // copy in memory and does not load it again.
    LogCapture log;
    Common().ShowRemotePanel();
    EXPECT_TRUE(app.TopShown());
    EXPECT_EQ(log.Count("> Top Ads Loaded"), 0);
}

// The lobby's panels never show over play: an update there waits for the lobby.
TEST_F(RemoteTest, AnUpdateDuringPlayShowsTheUpdateButtonOnlyBackInTheLobby) {
    ASSERT_TRUE(app.harness.Load("Game", 1));
    app.Publish(R"("Version": 10110)");
    EXPECT_EQ(Common().REMOTE_VERSION, 10110);
    EXPECT_FALSE(app.UpdateShown());

    // Uses the game's own scene change and publishes nothing further: the button must come from
    // the version remembered during play.
    Common().ChangeScene("Lobby");
    app.harness.RunFrames(2);
    EXPECT_TRUE(app.UpdateShown());
}

TEST_F(RemoteTest, ATapOnTheTopPictureReportsItsRowAndOpensItsStorePageButRowZeroOpensNothing) {
    app.SetUpCloud();
    app.Publish(R"("MyAds_Top": 3)");
    ASSERT_TRUE(app.RunUntil([&] { return app.TopShown(); }));
    ASSERT_TRUE(app.harness.Click("textureAdTop"));
    app.harness.RunFrame();
    EXPECT_EQ(Clicks(3), 1);
    EXPECT_TRUE(Opened(kStoreGlowmaze));
    // The event carries the player's level next to the row, and this player is still at level 1.
    EXPECT_EQ(app.Analytics().back()["params"]["Level"], 1);

    const std::size_t links = platform::Device::OpenedLinks().size();
    // Selects row 0 by hand and calls the click handler directly, as no picture for that row is on
    // show. The click is still counted, but the number of opened links must not move.
    Common().m_nSelTopAds = 0;
    Common().OnClickOpenTopAds();
    EXPECT_EQ(Clicks(0), 1);
    EXPECT_EQ(platform::Device::OpenedLinks().size(), links);
}

TEST_F(RemoteTest, AMinimumVersionAboveTheBuildBlocksBehindABoxWhoseOkOpensTheStoreAndQuits) {
    LogCapture log;
    // 10108 is one above this build's 10107. The other switches are set to prove that the gate
    // comes first: no update button, no top row state and nothing in the download queue.
    app.Publish(R"("Version_Minimum": 10108, "Version": 10109, "MyAds_Top": 2, "MyAds_Start": 2)");
    EXPECT_FALSE(Common().m_bRemoteInited);
    EXPECT_EQ(MsgBox::instance()->m_Box.labelMsgText->text(), "Install as new APK.");
    EXPECT_FALSE(MsgBox::instance()->m_Box.objCancelBtn->activeSelf());
    EXPECT_FALSE(app.UpdateShown());
    EXPECT_FALSE(app.TopShown());
    EXPECT_TRUE(Common().m_mapTopAdState.empty());
    EXPECT_TRUE(app.Cloud().m_mapDownload.empty());

    ASSERT_TRUE(app.harness.Click("btnOk"));
    app.harness.RunFrames(12);  // 0.2 s
    EXPECT_TRUE(Opened("market://details?id=com.crumbala.game"));
    EXPECT_FALSE(app.harness.Engine().QuitRequested());
    // After 12 frames the store link is open but the quit is still pending; after 24 frames, 0.4
    // s, it has been requested. The delay has to stay between those two points.
    app.harness.RunFrames(12);
    EXPECT_TRUE(app.harness.Engine().QuitRequested());
}

TEST_F(RemoteTest, AMinimumVersionEqualToTheBuildRunsNormally) {
    // 10107 is the build itself, so the gate must compare strictly: only a higher minimum blocks.
    app.Publish(R"("Version_Minimum": 10107)");
    EXPECT_TRUE(Common().m_bRemoteInited);
    EXPECT_FALSE(MsgBox::instance()->m_Box.labelMsgText->text() == "Install as new APK.");
}

TEST_F(RemoteTest, ANewerVersionShowsTheUpdateButtonInsteadOfTheTopPicture) {
    LogCapture log;
    // Asked before any settings have arrived, the panel shows nothing and logs the reason at Info
    // level.
    Common().ShowRemotePanel();
    EXPECT_TRUE(log.Contains("> Show Remote : Not Initialized"));
    for (const engine::LogLine& line : log.Lines()) EXPECT_EQ(line.level, engine::LogLevel::Info) << line.text;  // waiting is normal
    EXPECT_FALSE(app.UpdateShown());

    app.Publish(R"("Version": 10110, "MyAds_Top": 2)");
    EXPECT_TRUE(log.Contains("> Need Version Update : 10107 -> 10110"));
    EXPECT_TRUE(app.UpdateShown());
    EXPECT_FALSE(app.TopShown());
    // No state for row 2 means that its picture was not even requested, rather than requested and
    // hidden.
    EXPECT_TRUE(Common().m_mapTopAdState.empty());

    ASSERT_TRUE(app.harness.Click("btnUpdate"));
    app.harness.RunFrame();
    EXPECT_TRUE(Opened("market://details?id=com.crumbala.game"));
    EXPECT_FALSE(app.UpdateShown());
}

TEST_F(RemoteTest, TheTopSwitchPicksAmongItsDigitsRejectsRowsOutsideTheTableAndZeroHides) {
    LogCapture log;
    // 7 is a single digit and so the only candidate, but the table has no such row; the request is
    // refused before any state is stored.
    app.Publish(R"("MyAds_Top": 7)");
    EXPECT_TRUE(log.Contains("# tryShowTopAds::Invalid Sel : 7"));
    EXPECT_TRUE(Common().m_mapTopAdState.empty());

    app.Publish(R"("MyAds_Top": 31)");
    std::set<int> rows;
    // 31 stands for rows 3 and 1, with a new pick on each call. At even odds, 40 picks would miss
    // one of the two about once in 550 billion runs.
    for (int i = 0; i < 40; ++i) {
        Common().ShowRemotePanel();
        rows.insert(Common().m_nSelTopAds);
    }
    EXPECT_EQ(rows, (std::set<int>{1, 3}));

    app.SetUpCloud();
    ASSERT_TRUE(app.RunUntil([&] { return app.TopState(3, State::LoadedMemory); }));
    // The last pick in the loop may have been row 1, so row 3 is selected explicitly before it is
    // shown.
    Common().m_nSelTopAds = 3;
    Common().ShowTopAds(3);
    ASSERT_TRUE(app.TopShown());
    // Row 3 is still loaded in memory at this point, so hiding has to come from the switch and not
    // from a missing picture.
    app.Publish(R"("MyAds_Top": 0)");
    EXPECT_FALSE(app.TopShown());
}

// Needs the cloud set up first, since the first publication has to fetch the picture into the
// cache. Whether the window opens then depends on the day, which the test moves on with the
// harness clock.
TEST_F(RemoteTest, TheStartPictureIsFetchedOnItsFirstDayAndShownOnALaterDaysFirstStart) {
    app.SetUpCloud();
    LogCapture log;
    app.Publish(R"("MyAds_Start": 2)");
    ASSERT_TRUE(app.RunUntil([&] { return log.Contains("> Ads downloaded : AdCenter_Tilewright.jpg, 0"); }));
    EXPECT_FALSE(Common().m_Start.objRoot->activeSelf());  // not in the run that fetched it

    app.Publish(R"("MyAds_Start": 2)");  // the same day again
    app.harness.RunFrames(2);
    EXPECT_FALSE(Common().m_Start.objRoot->activeSelf());
    EXPECT_EQ(log.Count("> Start download Ads image [Ad_Center/AdCenter_Tilewright.jpg]"), 1);

    // 86,400 seconds is one full day, so the date changes whatever the time of day was.
    app.harness.Clock().Advance(24 * 3600);
    app.Publish(R"("MyAds_Start": 2)");
    ASSERT_TRUE(app.RunUntil([&] { return Common().m_Start.objRoot->activeSelf(); }));
    // The banner is held back for as long as the window is open; the same call must return false
    // once btnClose has been clicked.
    EXPECT_TRUE(Common().DontOpenBanner());
    ASSERT_TRUE(Common().m_Start.textureMyAds->texture());
    EXPECT_EQ(Common().m_Start.textureMyAds->texture()->Height(), 70);

    ASSERT_TRUE(app.harness.Click("textureMyAds"));
    app.harness.RunFrame();
    // The start window reports 11 here although its picture is from row 2; the exit window in the
    // next test reports 12, while a top picture reports its own row.
    EXPECT_EQ(Clicks(11), 1);
    EXPECT_TRUE(Opened("market://details?id=com.crumbala.tilewright"));
    EXPECT_TRUE(Common().m_Start.objRoot->activeSelf());  // the window stays
    ASSERT_TRUE(app.harness.Click("btnClose"));
    app.harness.RunFrame();
    EXPECT_FALSE(Common().DontOpenBanner());
}

// Publishes before SetUpCloud so that the queue can be inspected. It is keyed by file name, so two
// promotions with the same picture leave a single entry.
TEST_F(RemoteTest, StartAndExitOnOneRowAskForOneDownloadAndTheExitPictureIsReadyAtExit) {
    LogCapture log;
    app.Publish(R"("MyAds_Start": 4, "MyAds_Exit": 4, "Ads_Full": 0)");
    EXPECT_EQ(app.Cloud().m_mapDownload, (std::map<std::string, int>{{"AdCenter_Driftnest.jpg", 0}}));
    EXPECT_EQ(Common().REMOTE_ADS_FULL, 0);
    app.SetUpCloud();
    ASSERT_TRUE(app.RunUntil([&] { return log.Contains("> Ads downloaded : AdCenter_Driftnest.jpg, 0"); }));
    app.Publish(R"("MyAds_Start": 4, "MyAds_Exit": 4)");
    app.harness.RunFrames(2);
    // Still 1 after a second publication, because the file is already in the cache.
    EXPECT_EQ(log.Count("> Start download Ads image [Ad_Center/AdCenter_Driftnest.jpg]"), 1);
    // The second publication leaves Ads_Full out, and the value returns to 1 instead of keeping
    // the earlier 0.
    EXPECT_EQ(Common().REMOTE_ADS_FULL, 1);  // absent: interstitials first

    Common().tryExit();
    // The picture appears some frames after tryExit, so the test waits for it to be active before
    // clicking.
    ASSERT_TRUE(app.RunUntil([&] { return Common().m_Exit.textureMyAds->GetObject()->activeSelf(); }));
    ASSERT_TRUE(app.harness.Click("textureMyAds"));
    app.harness.RunFrame();
    EXPECT_EQ(Clicks(12), 1);
    EXPECT_TRUE(Opened("market://details?id=com.crumbala.driftnest"));
}

TEST_F(RemoteTest, RemoteSettingsServedOverLoopbackSteerTheLobbyAndACutAnswerIsNotTaken) {
    TempDir site;
    site.Write("remote.json", R"({"Version": 10111})");
    // Declared after site, so the server stops before its folder is removed. cut.json is not in
    // the folder: the server's own handler answers for it, promising 8000 bytes and dropping the
    // connection after 4000.
    const cloud_test::LoopbackBucket server(site.Str(), "cut.json");
    app.UseRemote(server.Url() + "cut.json");
    app.Fetch();
    // Fetch has already waited for the source to finish, so this is the final result of the cut
    // answer and not a request still under way.
    EXPECT_FALSE(Common().m_bRemoteInited);
    EXPECT_FALSE(app.UpdateShown());

    // Replaces the source within the same run, which shows that the failed fetch does not keep a
    // later good one from being applied.
    app.UseRemote(server.Url() + "remote.json");
    LogCapture log;
    app.Fetch();
    EXPECT_TRUE(log.Contains("> Need Version Update : 10107 -> 10111"));
    EXPECT_TRUE(app.UpdateShown());
}

}  // namespace
