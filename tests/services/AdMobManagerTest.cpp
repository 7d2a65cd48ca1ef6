// The ad scheduler over the run's real house ad networks: ad points and when they start a
// full-page ad, the turn between the interstitial and the video network and the failures it
// reports, the close reaching the listeners on the main loop, the two banners, and the full page
// as the player sees it. Fill and load delay come from the settings, as in a run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "services/CommonManager.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/render/SdlOffscreenBackend.h"
#include "engine/render/Texture.h"
#include "engine/ui/UIRoot.h"
#include "persistence/DataManager.h"
#include "persistence/PrefsManager.h"
#include "platform/Settings.h"
#include "scenes/Scenes.h"
#include "services/AdMobManager.h"
#include "support/Harness.h"

using engine::LogCapture;
using platform::AdFill;
using eAdPoint = AdMobManager::eAdPoint;
using eLoad = AdMobManager::eOverallLoadState;

namespace {

void SetAdSettings(AdFill fill, const std::string& band = "", const std::string& center = "") {
    platform::SettingsValues values = platform::Settings::Get();
    values.adFill = fill;
    values.adLoadDelayMs = 0;
    values.admobBannerBand = band;
    values.admobBannerCenter = center;
    platform::Settings::Set(values);
}

bool Exists(const char* name) {
    return engine::FindObject(name) != nullptr;
}

bool PageShown() {
    return Exists("HouseAd");
}

/// One run with the house networks filling at once, the player at the ad level.
class AdRun {
public:
    explicit AdRun(HarnessOptions options = {}) : harness(std::move(options)) {
        SetAdSettings(AdFill::Always);
        DataManager::instance()->LEVEL(1);
    }

    AdMobManager& Ads() { return *AdMobManager::instance(); }
    platform::online::HouseAds& Networks() { return harness.GetBoot().Ads(); }
    /// Lets the worker hand every load over, then one frame delivers it.
    void FinishLoads() {
        Networks().WaitForLoads();
        harness.RunFrame();
    }
    /// The interstitial asked for ahead (it needs the points and its turn), filled or not.
    void LoadInterstitial(bool filled) {
        SetAdSettings(filled ? AdFill::Always : AdFill::Never);
        const int points = PrefsManager::ADS_POINT();
        PrefsManager::ADS_POINT(AdMobManager::AD_MOB_LOAD_POINT);
        Ads().tryLoadGoogleOverall();
        PrefsManager::ADS_POINT(points);
        FinishLoads();
    }
    /// The video network's placement asked for, filled or not.
    void ReadyVideo(bool filled) {
        FinishLoads();  // a load already under way would answer for this one
        SetAdSettings(filled ? AdFill::Always : AdFill::Never);
        (void)Networks().Video().IsReady(platform::Settings::Get().adVideoPlacement);
        FinishLoads();
    }
    /// Both networks with an ad ready (the interstitial only when its turn lets it load).
    void ReadyBoth() {
        LoadInterstitial(true);
        ReadyVideo(true);
    }
    void ClosePage() {
        ASSERT_TRUE(harness.Click("btnClose"));
        harness.RunFrame();
    }
    /// Analytics events of that name and type in the run's analytics file.
    int Sent(const std::string& name, int type) {
        std::ifstream in(harness.GetBoot().Analytics().Path());
        int recorded = 0;
        std::size_t index = 0;
        for (std::string line; std::getline(in, line);) {
            if (index++ < forgotten) continue;
            const auto record = nlohmann::json::parse(line, nullptr, false);
            const bool match = record.is_object() && record.value("name", "") == name &&
                               record.contains("params") && record["params"].value("Type", 0) == type;
            recorded += match ? 1 : 0;
        }
        return recorded;
    }

    /// Events sent so far no longer count.
    void Forget() {
        log.Clear();
        std::ifstream in(harness.GetBoot().Analytics().Path());
        forgotten = 0;
        for (std::string line; std::getline(in, line);) ++forgotten;
    }

    Harness harness;
    LogCapture log;
    std::size_t forgotten = 0;
};

// ---- ad points -------------------------------------------------------------------------------

TEST(AdMobManagerPointsTest, ScoredMomentsStartAFullPageAdOnlyFrom45PointsAtTheAdLevel) {
    struct Case {
        int points;
        eAdPoint type;
        int level;
        bool started;
        int after;
    };
    for (const Case c : {Case{0, eAdPoint::Fail, 1, false, 0},  // the configuration's points never grow
                         Case{45, eAdPoint::Fail, 1, true, 10}, Case{44, eAdPoint::Success, 1, false, 44},
                         Case{45, eAdPoint::Reset, 1, false, 45}, Case{45, eAdPoint::LevelUp, 7, true, 10},
                         Case{60, eAdPoint::Fail, 1, true, 17},  // kept to 52 first
                         Case{-4, eAdPoint::Success, 1, false, 0}}) {
        SCOPED_TRACE(testing::Message()
                     << c.points << " points, type " << static_cast<int>(c.type) << ", level " << c.level);
        AdRun run;
        DataManager::instance()->LEVEL(c.level);
        run.LoadInterstitial(true);
        ASSERT_EQ(run.Ads().m_eOverallLoadSate, eLoad::Loaded);
        PrefsManager::ADS_POINT(c.points);

        EXPECT_EQ(run.Ads().AddAdsPoint(c.type), c.started);
        EXPECT_EQ(PrefsManager::ADS_POINT(), c.after);
        run.harness.RunFrame();
        EXPECT_EQ(PageShown(), c.started);
        // A shown interstitial hands the next turn to the video network.
        EXPECT_EQ(run.Ads().m_bVideoFirst, c.started);
    }
}

TEST(AdMobManagerPointsTest, AFullPageAdIsTriedAbove35PointsAndPaidForOnlyWhenItStarts) {
    struct Case {
        int points;
        bool ready;
        bool started;
        int after;
    };
    for (const Case c : {Case{36, true, true, 1}, Case{35, true, false, 35}, Case{52, false, false, 52}}) {
        SCOPED_TRACE(testing::Message() << c.points << " points, ready " << c.ready);
        AdRun run;
        run.LoadInterstitial(c.ready);
        run.ReadyVideo(c.ready);
        PrefsManager::ADS_POINT(c.points);
        EXPECT_EQ(run.Ads().tryViewFullPageAds(), c.started);
        EXPECT_EQ(PrefsManager::ADS_POINT(), c.after);
        // 35 points are not even tried: neither network is asked, nothing fails.
        EXPECT_EQ(run.log.Contains("> Ads Fail : "), !c.ready && c.points > 35);
    }
}

TEST(AdMobManagerPointsTest, EveryScoredMomentChecksThePreloadButOnlyOnTheInterstitialsTurn) {
    struct Case {
        int points;
        bool videoFirst;
        eLoad state;
    };
    for (const Case c : {Case{10, false, eLoad::Loaded}, Case{5, false, eLoad::Loaded},
                         Case{4, false, eLoad::Empty}, Case{10, true, eLoad::Empty}}) {
        SCOPED_TRACE(testing::Message() << c.points << " points, video first " << c.videoFirst);
        AdRun run;
        PrefsManager::ADS_POINT(c.points);
        run.Ads().m_bVideoFirst = c.videoFirst;
        EXPECT_FALSE(run.Ads().AddAdsPoint(eAdPoint::Reset));  // never an ad, but the preload check
        EXPECT_EQ(run.Ads().m_eOverallLoadSate, c.state == eLoad::Empty ? eLoad::Empty : eLoad::Loading);
        run.FinishLoads();
        EXPECT_EQ(run.Ads().m_eOverallLoadSate, c.state);
        EXPECT_FALSE(PageShown());
    }
    // A load that was not filled stays Loading: the run asks for no other interstitial.
    AdRun run;
    run.LoadInterstitial(false);
    EXPECT_EQ(run.Ads().m_eOverallLoadSate, eLoad::Loading);
    SetAdSettings(AdFill::Always);
    PrefsManager::ADS_POINT(50);
    run.Ads().AddAdsPoint(eAdPoint::Reset);
    run.FinishLoads();
    EXPECT_EQ(run.Ads().m_eOverallLoadSate, eLoad::Loading);
}

// ---- the two networks ------------------------------------------------------------------------

TEST(AdMobManagerNetworksTest, TheNetworkTriedFirstAlternatesFromOneShowingToTheNext) {
    AdRun run;
    run.Ads().SetFirstAds(1);  // the remote default: the interstitial first
    for (const int expected : {1, 2, 1, 2, 1}) {
        SCOPED_TRACE(expected);
        run.ReadyBoth();
        ASSERT_TRUE(run.Ads().ViewFullPageAd());
        run.ClosePage();
        EXPECT_EQ(run.Sent("ClickFullAds", expected), 1);
        run.Forget();
    }
    EXPECT_FALSE(run.log.Contains("> Ads Fail"));
}

TEST(AdMobManagerNetworksTest, TheRemoteValueChoosesTheFirstNetwork) {
    struct Case {
        int adsFull;
        int shown;
    };
    for (const Case c : {Case{1, 1}, Case{0, 2}, Case{7, 2}}) {
        SCOPED_TRACE(c.adsFull);
        AdRun run;
        run.ReadyBoth();
        run.Ads().SetFirstAds(c.adsFull);
        ASSERT_TRUE(run.Ads().ViewFullPageAd());
        run.ClosePage();
        EXPECT_EQ(run.Sent("ClickFullAds", c.shown), 1);
        EXPECT_EQ(run.Sent("AdvertiseFail", 11) + run.Sent("AdvertiseFail", 12), 0);
    }
}

TEST(AdMobManagerNetworksTest, TheVideoPlacementIsThePackagedSetting) {
    AdRun run;
    EXPECT_EQ(platform::Settings::Get().adVideoPlacement, "video");
    platform::SettingsValues values = platform::Settings::Get();
    values.adVideoPlacement = "bonus-page";
    platform::Settings::Set(values);
    run.ReadyVideo(true);  // only that placement has a video
    run.Ads().SetFirstAds(0);
    EXPECT_TRUE(run.Ads().ViewFullPageAd());
    EXPECT_FALSE(run.log.Contains("> Ads Fail"));
}

TEST(AdMobManagerNetworksTest, WithoutNetworksNothingLoadsOrShowsAndTheFailureIsLogged) {
    AdRun run;
    platform::online::AdNetworks::SetCurrent(nullptr);
    PrefsManager::ADS_POINT(50);
    run.Ads().tryLoadGoogleOverall();
    EXPECT_TRUE(run.log.Contains(">> Request Full Ads FAIL"));
    EXPECT_EQ(run.Ads().m_eOverallLoadSate, eLoad::Empty);
    EXPECT_FALSE(run.Ads().tryViewFullPageAds());
    EXPECT_EQ(PrefsManager::ADS_POINT(), 50);
    EXPECT_EQ(run.Sent("AdvertiseFail", 21), 1);
    run.Ads().InitCenterBanner();
    EXPECT_EQ(run.Ads().m_Center.View, nullptr);
}

TEST(AdMobManagerNetworksTest, ANetworkWithoutAnAdHandsOverToTheOtherAndTheFailureIsReported) {
    struct Case {
        bool videoFirst;
        bool interstitial;
        bool video;
        int report;
        bool shown;
        bool videoFirstAfter;
    };
    for (const Case c :
         {Case{false, false, true, 11, true, false}, Case{true, true, false, 12, true, true},
          Case{false, false, false, 21, false, false}, Case{true, false, false, 22, false, true}}) {
        SCOPED_TRACE(c.report);
        AdRun run;
        run.LoadInterstitial(c.interstitial);
        run.ReadyVideo(c.video);
        run.Ads().SetFirstAds(c.videoFirst ? 0 : 1);
        run.Forget();
        EXPECT_EQ(run.Ads().ViewFullPageAd(), c.shown);
        EXPECT_EQ(run.Sent("AdvertiseFail", c.report), 1);
        EXPECT_TRUE(run.log.Contains("> Ads Fail : " + std::to_string(c.report)));
        EXPECT_EQ(run.Ads().m_bVideoFirst, c.videoFirstAfter);  // flipped twice
        run.harness.RunFrame();
        EXPECT_EQ(PageShown(), c.shown);
    }
}

TEST(AdMobManagerNetworksTest, AfterBothNetworksFailedOnceTheRunReportsNoMoreFailures) {
    AdRun run;
    run.LoadInterstitial(false);  // stays Loading for the rest of the run
    // A second network that stands in is reported every time, until a double failure.
    for (int i = 0; i < 2; ++i) {
        run.ReadyVideo(true);
        ASSERT_TRUE(run.Ads().ViewFullPageAd());
        run.ClosePage();
    }
    EXPECT_EQ(run.Sent("AdvertiseFail", 11), 2);

    SetAdSettings(AdFill::Never);
    run.ReadyVideo(false);
    EXPECT_FALSE(run.Ads().ViewFullPageAd());
    EXPECT_FALSE(run.Ads().ViewFullPageAd());
    EXPECT_EQ(run.Sent("AdvertiseFail", 21), 1);
    EXPECT_EQ(run.log.Count("> Ads Fail : 21"), 2);
    EXPECT_TRUE(run.Ads().m_bAdsSendFailed);

    run.ReadyVideo(true);
    run.Ads().SetFirstAds(1);
    ASSERT_TRUE(run.Ads().ViewFullPageAd());
    EXPECT_EQ(run.Sent("AdvertiseFail", 11), 2);  // logged, not sent
    EXPECT_EQ(run.log.Count("> Ads Fail : 11"), 3);
}

// ---- closing a full page ---------------------------------------------------------------------

TEST(AdMobManagerClosedTest, TheCloseReachesTheListenersOnTheMainLoopAndReportsItsNetwork) {
    struct Case {
        int network;
        bool backKey;
        const char* line;
    };
    for (const Case c :
         {Case{1, false, ">> Google Overall Closed"}, Case{1, true, ">> Google Overall Closed"},
          Case{2, false, "Finished"}, Case{2, true, "Skipped"}}) {
        SCOPED_TRACE(testing::Message() << "network " << c.network << ", back key " << c.backKey);
        AdRun run;
        run.ReadyBoth();
        run.Ads().SetFirstAds(c.network == 1 ? 1 : 0);
        int heard = 0;
        bool onMain = true;
        const std::thread::id main = std::this_thread::get_id();
        const engine::Subscription listening = AdMobManager::ActionFullAdClosed.Subscribe([&] {
            ++heard;
            onMain = onMain && std::this_thread::get_id() == main;
        });
        ASSERT_TRUE(run.Ads().ViewFullPageAd());
        run.harness.RunFrames(3);
        EXPECT_EQ(heard, 0);
        ASSERT_TRUE(PageShown());

        if (c.backKey) {
            run.harness.PressKey("escape");
        } else {
            ASSERT_TRUE(run.harness.Click("btnClose"));
        }
        run.harness.RunFrame();
        EXPECT_EQ(heard, 1);
        EXPECT_TRUE(onMain);
        EXPECT_FALSE(PageShown());
        EXPECT_EQ(run.Sent("ClickFullAds", c.network), 1);
        EXPECT_TRUE(run.log.Contains(c.line));
        run.harness.RunFrames(2);
        EXPECT_EQ(heard, 1);
    }
}

TEST(AdMobManagerClosedTest, AClosedInterstitialIsReleasedAndTheNextOneLoads) {
    AdRun run;
    run.LoadInterstitial(true);
    ASSERT_TRUE(run.Ads().ViewFullPageAd());
    EXPECT_EQ(run.Ads().m_eOverallLoadSate, eLoad::Empty);
    run.harness.RunFrame();
    run.ClosePage();
    run.harness.RunFrame();
    EXPECT_EQ(run.Ads().m_Full, nullptr);
    // The video network's turn comes first; after it the interstitial loads again.
    run.Ads().SetFirstAds(1);
    run.LoadInterstitial(true);
    EXPECT_EQ(run.Ads().m_eOverallLoadSate, eLoad::Loaded);
    ASSERT_TRUE(run.Ads().ViewFullPageAd());
    run.ClosePage();
    EXPECT_EQ(run.Sent("ClickFullAds", 1), 2);
}

// ---- banners ---------------------------------------------------------------------------------

TEST(AdMobManagerBannerTest, TheCentreBannerLoadsHiddenAndShowsOnceAsked) {
    AdRun run;
    SetAdSettings(AdFill::Always, "", "house-ads-center");
    run.Ads().InitCenterBanner();
    EXPECT_TRUE(run.log.Contains(">> Request Center Banner"));
    const auto view = run.Ads().m_Center.View;
    ASSERT_NE(view, nullptr);
    run.Ads().InitCenterBanner();  // made once
    EXPECT_EQ(run.Ads().m_Center.View, view);
    EXPECT_FALSE(run.Ads().ShowCenterBanner());  // not loaded yet
    EXPECT_TRUE(run.log.Contains(">> Show Center Banner Fail : False, False"));

    run.FinishLoads();
    EXPECT_TRUE(run.Ads().m_Center.bLoaded);
    EXPECT_FALSE(Exists("HouseBannerCenter"));
    EXPECT_TRUE(run.Ads().ShowCenterBanner());
    run.harness.RunFrame();
    EXPECT_TRUE(Exists("HouseBannerCenter"));
    EXPECT_FALSE(run.Ads().ShowCenterBanner());
    EXPECT_TRUE(run.log.Contains(">> Show Center Banner Fail : True, True"));
    run.Ads().HideCenterBanner();  // goes with the app: stays
    EXPECT_TRUE(Exists("HouseBannerCenter"));
}

TEST(AdMobManagerBannerTest, ABannerWithoutAnIdOrAnAdIsNeverShown) {
    struct Case {
        const char* id;
        AdFill fill;
        bool made;
    };
    for (const Case c : {Case{"", AdFill::Always, false}, Case{"house-ads-banner", AdFill::Never, true}}) {
        SCOPED_TRACE(c.id);
        AdRun run;
        SetAdSettings(c.fill, c.id, c.id);
        run.Ads().InitBanner();
        run.Ads().InitCenterBanner();
        run.FinishLoads();
        EXPECT_EQ(run.Ads().m_Band.View != nullptr, c.made);
        EXPECT_EQ(run.Ads().m_Center.View != nullptr, c.made);
        EXPECT_EQ(run.log.Count(">> Banner Load Fail : house-ads-banner"), c.made ? 2 : 0);
        EXPECT_FALSE(run.Ads().ShowBandBanner());
        EXPECT_FALSE(run.Ads().ShowCenterBanner());
        run.Ads().HideBandBanner();
        EXPECT_EQ(run.log.Contains(">> ShowBandBanner : m_Band.View is null"), !c.made);
        EXPECT_EQ(run.log.Contains(">> HideBandBanner : m_Band.View is null"), !c.made);
        EXPECT_EQ(run.log.Contains(">> Show Band Banner Fail : False, False"), c.made);
        run.harness.RunFrame();
        EXPECT_FALSE(Exists("HouseBannerBand"));
        EXPECT_FALSE(Exists("HouseBannerCenter"));
    }
}

TEST(AdMobManagerBannerTest, TheBottomBannerMadeAtStartShowsInTheLobbyAndHidesOnRequest) {
    AdRun run;
    SetAdSettings(AdFill::Always, "house-ads-band");
    ASSERT_TRUE(run.harness.Load(kStartScene));
    run.harness.RunFrame();
    ASSERT_EQ(engine::SceneManager::ActiveSceneName(), "Lobby");
    run.FinishLoads();
    AdMobManager& ads = run.Ads();
    EXPECT_TRUE(ads.m_Band.bLoaded);
    EXPECT_TRUE(ads.m_Band.bOnScreen);  // loaded in the lobby: shown at once
    EXPECT_TRUE(Exists("HouseBannerBand"));

    ads.HideBandBanner();
    run.harness.RunFrame();
    EXPECT_FALSE(Exists("HouseBannerBand"));
    EXPECT_TRUE(ads.ShowBandBanner());
    EXPECT_FALSE(ads.ShowBandBanner());
    EXPECT_TRUE(run.log.Contains(">> Show Band Banner Fail : True, True"));
    ads.HideBanners();
    EXPECT_FALSE(ads.m_Band.bOnScreen);

    // The start promotion window keeps the strip away while it is open.
    CommonManager::instance()->m_Start.objRoot->SetActive(true);
    EXPECT_FALSE(ads.ShowBandBanner());
    CommonManager::instance()->m_Start.objRoot->SetActive(false);
    EXPECT_TRUE(ads.ShowBandBanner());
    run.harness.RunFrame();
    EXPECT_TRUE(Exists("HouseBannerBand"));
}

// ---- the full page as the player sees it -----------------------------------------------------

TEST(AdMobManagerPageLooksTest, TheFullPageShowsAShippedPromotionPictureAndACloseButton) {
    AdRun run(HarnessOptions{.screenWidth = 720, .screenHeight = 1280, .offscreen = true});
    const engine::SdlOffscreenBackend* pixels = run.harness.Offscreen();
    ASSERT_NE(pixels, nullptr);
    HouseAdOverlay& overlay = run.harness.GetBoot().AdOverlay();
    const auto at = [&](engine::Vec2 canvas) {
        const engine::Vec2 p = engine::ui::UIRoot::CanvasToScreen(canvas);
        return pixels->ReadPixel(static_cast<int>(p.x), static_cast<int>(p.y));
    };

    // Each showing takes the next of our other apps, by the promotion table's names.
    for (std::size_t row = 1; row <= 2; ++row) {
        SCOPED_TRACE(CommonManager::ADS_NAME[row]);
        const std::string expected = "AdCenter_" + CommonManager::ADS_NAME[row] + ".jpg";
        ASSERT_TRUE(overlay.NextPicture().ends_with("/bucket/Ad_Center/" + expected));
        const auto picture = engine::Texture::Load(overlay.NextPicture());
        ASSERT_NE(picture, nullptr);

        run.Ads().SetFirstAds(1);
        run.LoadInterstitial(true);
        ASSERT_TRUE(run.Ads().ViewFullPageAd());
        run.harness.RunFrame();
        ASSERT_TRUE(run.harness.GetBoot().Render().SaveScreenshot(
            Harness::PicturePath("house_ad_" + CommonManager::ADS_NAME[row] + ".png")));

        // The picture keeps its shape in the page: 540 x 700 drawn 600 wide, so its centre and a
        // point near its lower edge show the file's own colours there.
        const float scale = 600.0f / picture->Width();
        for (const engine::Vec2 canvas : {engine::Vec2{0, 0}, engine::Vec2{-200, -330}}) {
            const engine::Color want =
                picture->PixelAt(static_cast<int>(picture->Width() / 2 + canvas.x / scale),
                                 static_cast<int>(picture->Height() / 2 - canvas.y / scale));
            const auto got = at(canvas);
            EXPECT_NEAR(got.r, want.r * 255, 24) << canvas.x << ", " << canvas.y;
            EXPECT_NEAR(got.g, want.g * 255, 24);
            EXPECT_NEAR(got.b, want.b * 255, 24);
        }
        // Below the picture the backdrop dims the screen; the close button sits grey on the
        // picture's top-right corner.
        const float top = picture->Height() * scale / 2;
        const auto below = at({0, -top - 40});
        EXPECT_LT(below.r + below.g + below.b, 120);
        const auto close = at({300 - 30, top - 30});
        EXPECT_LT(std::abs(close.r - close.b), 40);
        EXPECT_GT(close.r + close.g + close.b, 150);
        run.ClosePage();
        EXPECT_FALSE(PageShown());
    }
}

}  // namespace
