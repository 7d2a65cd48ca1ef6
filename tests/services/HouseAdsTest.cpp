// The house ad networks through the program's start-up: loads that finish on a worker and land on
// the main loop, fill from the settings, the full page closed by its button or the back key,
// banners, videos, and loads that outlive their engine.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "services/CommonManager.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Texture.h"
#include "engine/ui/UIRoot.h"
#include "platform/Settings.h"
#include "platform/online/HouseAds.h"
#include "play/GameScene.h"
#include "base/ui/HouseAdOverlay.h"
#include "support/Harness.h"

using namespace platform::online;

namespace {

void SetAdSettings(platform::AdFill fill, int percent = 100, int delayMs = 0) {
    platform::SettingsValues values = platform::Settings::Get();
    values.adFill = fill;
    values.adFillPercent = percent;
    values.adLoadDelayMs = delayMs;
    platform::Settings::Set(values);
}

/// Which events came, how often, and whether each came on the main thread.
struct Heard {
    int loaded = 0, failed = 0, opening = 0, closed = 0;
    bool offMain = false;
    std::thread::id main = std::this_thread::get_id();

    std::function<void()> Count(int& counter) {
        return [this, &counter] {
            offMain |= std::this_thread::get_id() != main;
            ++counter;
        };
    }
    InterstitialEvents Interstitial() {
        return {Count(loaded), Count(failed), Count(opening), Count(closed)};
    }
    BannerEvents Banner() { return {Count(loaded), Count(failed)}; }
};

/// An interstitial loaded and shown, its page drawn once.
std::unique_ptr<InterstitialAd> ShownInterstitial(Harness& harness, Heard& heard) {
    auto ad = harness.GetBoot().Ads().CreateInterstitial("unit", heard.Interstitial());
    ad->Request();
    harness.GetBoot().Ads().WaitForLoads();
    harness.RunFrame();
    ad->Show();
    harness.RunFrame();
    return ad;
}

bool PageShown() {
    return engine::FindObject("HouseAd") != nullptr;
}

class HouseAdsTest : public ::testing::Test {
protected:
    void SetUp() override { SetAdSettings(platform::AdFill::Always); }
    HouseAds& Ads() { return harness.GetBoot().Ads(); }
    /// Lets the worker hand every load over, then one frame delivers it.
    void FinishLoads() {
        Ads().WaitForLoads();
        harness.RunFrame();
    }
    std::unique_ptr<InterstitialAd> LoadedInterstitial(Heard& heard) {
        auto ad = Ads().CreateInterstitial("house-ads-interstitial", heard.Interstitial());
        ad->Request();
        FinishLoads();
        EXPECT_TRUE(ad->IsLoaded());
        return ad;
    }

    Harness harness;
};

}  // namespace

TEST_F(HouseAdsTest, ARequestLoadsOnTheMainLoopNeverBeforeAFrame) {
    Heard heard;
    auto ad = Ads().CreateInterstitial("unit", heard.Interstitial());
    ad->Request();
    Ads().WaitForLoads();
    EXPECT_EQ(heard.loaded, 0);  // handed over, not yet delivered
    EXPECT_FALSE(ad->IsLoaded());
    harness.RunFrame();
    EXPECT_EQ(heard.loaded, 1);
    EXPECT_EQ(heard.failed, 0);
    EXPECT_FALSE(heard.offMain);
    EXPECT_TRUE(ad->IsLoaded());
}

TEST_F(HouseAdsTest, FillFollowsTheSettings) {
    struct Case {
        platform::AdFill fill;
        int percent;
        int loaded, failed;
    };
    for (const Case c :
         {Case{platform::AdFill::Always, 0, 20, 0}, Case{platform::AdFill::Never, 100, 0, 20},
          Case{platform::AdFill::Ratio, 0, 0, 20}, Case{platform::AdFill::Ratio, 100, 20, 0}}) {
        SCOPED_TRACE(c.percent);
        SetAdSettings(c.fill, c.percent);
        Heard heard;
        for (int i = 0; i < 20; ++i) {
            auto ad = Ads().CreateInterstitial("unit", heard.Interstitial());
            ad->Request();
            FinishLoads();
        }
        EXPECT_EQ(heard.loaded, c.loaded);
        EXPECT_EQ(heard.failed, c.failed);
    }
    // A ratio fills some and not others, the same way for the same seed.
    SetAdSettings(platform::AdFill::Ratio, 50);
    Heard heard;
    for (int i = 0; i < 40; ++i) {
        auto ad = Ads().CreateInterstitial("unit", heard.Interstitial());
        ad->Request();
        FinishLoads();
    }
    EXPECT_GT(heard.loaded, 5);
    EXPECT_GT(heard.failed, 5);
}

TEST_F(HouseAdsTest, ShowOpensAFullPageThatTheCloseButtonOrBackKeyClosesOnce) {
    for (const bool byButton : {true, false}) {
        SCOPED_TRACE(byButton ? "button" : "back key");
        Heard heard;
        auto ad = LoadedInterstitial(heard);
        ad->Show();
        EXPECT_EQ(heard.opening, 1);
        EXPECT_FALSE(ad->IsLoaded());  // one load, one show
        harness.RunFrame();
        ASSERT_TRUE(PageShown());
        EXPECT_EQ(heard.closed, 0);

        if (byButton) {
            ASSERT_TRUE(harness.Click("btnClose"));
        } else {
            harness.PressKey("escape");
        }
        harness.RunFrames(2);
        EXPECT_EQ(heard.closed, 1);
        EXPECT_FALSE(PageShown());
        // Nothing more closes what is already closed.
        harness.PressKey("escape");
        harness.RunFrames(2);
        ad->Show();  // not loaded again: nothing opens
        harness.RunFrame();
        EXPECT_EQ(heard.closed, 1);
        EXPECT_EQ(heard.opening, 1);
        EXPECT_FALSE(heard.offMain);
    }
}

TEST_F(HouseAdsTest, PagesAndBannersStayOverASceneChange) {
    Heard heard;
    auto ad = LoadedInterstitial(heard);
    auto banner = Ads().CreateBanner("banner", BannerSize::BottomStrip, heard.Banner());
    banner->Request();
    banner->Show();
    FinishLoads();
    ad->Show();
    harness.RunFrame();
    ASSERT_TRUE(harness.Load("Lobby"));
    harness.RunFrame();
    ASSERT_TRUE(PageShown());
    EXPECT_NE(engine::FindObject("HouseBannerBand"), nullptr);
    ASSERT_TRUE(harness.Click("btnClose"));
    harness.RunFrame();
    EXPECT_EQ(heard.closed, 1);
    EXPECT_FALSE(PageShown());
}

TEST_F(HouseAdsTest, ADestroyedUnitLeavesTheScreenAndHearsNothingMore) {
    Heard heard;
    auto shown = LoadedInterstitial(heard);
    shown->Show();
    harness.RunFrame();
    shown->Destroy();
    harness.RunFrame();
    EXPECT_FALSE(PageShown());

    auto loading = Ads().CreateInterstitial("unit", heard.Interstitial());
    loading->Request();
    loading->Destroy();
    FinishLoads();
    EXPECT_EQ(heard.loaded, 1);  // the first unit's only
    EXPECT_EQ(heard.closed, 0);
}

TEST_F(HouseAdsTest, BannersShowOnceLoadedAndHide) {
    for (const auto& [size, name] : {std::pair{BannerSize::BottomStrip, "HouseBannerBand"},
                                     std::pair{BannerSize::CenterRectangle, "HouseBannerCenter"}}) {
        SCOPED_TRACE(name);
        Heard heard;
        auto banner = Ads().CreateBanner("banner", size, heard.Banner());
        banner->Show();  // asked before it loaded: it waits
        harness.RunFrame();
        EXPECT_FALSE(banner->IsShown());
        banner->Request();
        FinishLoads();
        EXPECT_EQ(heard.loaded, 1);
        EXPECT_TRUE(banner->IsShown());
        EXPECT_NE(engine::FindObject(name), nullptr);
        banner->Hide();
        harness.RunFrame();
        EXPECT_FALSE(banner->IsShown());
        EXPECT_EQ(engine::FindObject(name), nullptr);
        banner->Show();
        harness.RunFrame();
        EXPECT_NE(engine::FindObject(name), nullptr);
        banner.reset();  // going away takes the strip with it
        harness.RunFrame();
        EXPECT_EQ(engine::FindObject(name), nullptr);
    }
    SetAdSettings(platform::AdFill::Never);
    Heard heard;
    auto banner = Ads().CreateBanner("banner", BannerSize::BottomStrip, heard.Banner());
    banner->Request();
    banner->Show();
    FinishLoads();
    EXPECT_EQ(heard.failed, 1);
    EXPECT_FALSE(banner->IsShown());
}

TEST_F(HouseAdsTest, AVideoFinishesWithTheCloseButtonIsSkippedWithTheBackKeyAndFailsUnfilled) {
    VideoNetwork& video = Ads().Video();
    std::vector<VideoResult> results;
    const auto record = [&](VideoResult r) { results.push_back(r); };

    EXPECT_FALSE(video.IsReady("reward"));  // starts the load
    FinishLoads();
    ASSERT_TRUE(video.IsReady("reward"));
    video.Show("reward", record);
    harness.RunFrame();
    ASSERT_TRUE(harness.Click("btnClose"));
    harness.RunFrames(2);

    EXPECT_FALSE(video.IsReady("reward"));
    FinishLoads();
    video.Show("reward", record);
    harness.RunFrame();
    harness.PressKey("escape");
    harness.RunFrames(2);
    EXPECT_FALSE(PageShown());

    SetAdSettings(platform::AdFill::Never);
    EXPECT_FALSE(video.IsReady("other"));
    FinishLoads();
    EXPECT_FALSE(video.IsReady("other"));
    video.Show("other", record);
    EXPECT_EQ(results.size(), 2u);  // failure too comes on the main loop
    harness.RunFrame();
    EXPECT_EQ(results, (std::vector{VideoResult::Finished, VideoResult::Skipped, VideoResult::Failed}));
}

// The networks stand alone here so that a unit can outlive the engine it asked from.
TEST(HouseAdsEngineEndTest, ALoadThatOutlivesItsEngineReachesNoLaterEngine) {
    HouseAdOverlay overlay;
    HouseAds ads(overlay);
    Heard heard;
    std::unique_ptr<InterstitialAd> handedOver;
    std::unique_ptr<InterstitialAd> stillLoading;
    {
        Harness first;
        SetAdSettings(platform::AdFill::Always);
        handedOver = ads.CreateInterstitial("unit", heard.Interstitial());
        handedOver->Request();
        ads.WaitForLoads();  // waiting in this engine's queue when it ends
        SetAdSettings(platform::AdFill::Always, 100, 20);
        stillLoading = ads.CreateInterstitial("unit", heard.Interstitial());
        stillLoading->Request();  // may finish before or after the engine ends: either way unheard
    }
    Harness second;
    ads.WaitForLoads();
    second.RunFrames(3);
    EXPECT_EQ(heard.loaded, 0);
    EXPECT_FALSE(handedOver->IsLoaded());
    EXPECT_FALSE(stillLoading->IsLoaded());
}

// At the end of a run the networks go before the game's objects, which still hold their units.
TEST(HouseAdsEngineEndTest, AUnitThatOutlivesItsNetworksTouchesNothingOfTheirs) {
    struct Counting final : AdPresenter {
        void ShowFullPage(const std::string&, std::function<void(CloseBy)>) override { ++calls; }
        void RemoveFullPage(const std::string&) override { ++calls; }
        void SetBannerVisible(const std::string&, BannerSize, bool) override { ++calls; }
        int calls = 0;
    } presenter;
    Harness harness;
    SetAdSettings(platform::AdFill::Always);
    auto ads = std::make_unique<HouseAds>(presenter);
    Heard heard;
    auto banner = ads->CreateBanner("banner", BannerSize::BottomStrip, heard.Banner());
    auto page = ads->CreateInterstitial("unit", heard.Interstitial());
    banner->Request();
    banner->Show();
    page->Request();
    ads->WaitForLoads();
    harness.RunFrame();
    page->Show();
    ASSERT_EQ(presenter.calls, 2);  // the strip and the page are up

    ads.reset();
    banner->Hide();
    banner->Request();
    page->Destroy();
    banner.reset();
    page.reset();
    EXPECT_EQ(presenter.calls, 2);
}

TEST(HouseAdsLooksTest, TheFullPageShowsItsPictureAndCloseButtonOrAPlainCardWithoutOne) {
    Harness harness({.screenWidth = 720, .screenHeight = 1280, .offscreen = true});
    const engine::SdlOffscreenBackend* pixels = harness.Offscreen();
    ASSERT_NE(pixels, nullptr);
    SetAdSettings(platform::AdFill::Always);
    const std::string picture = harness.DataFolder() + "/promotion.png";
    const auto orange = engine::Texture::Solid(60, 96, {0.95f, 0.55f, 0.1f, 1});
    ASSERT_EQ(IMG_SavePNG(orange->Surface(), picture.c_str()), 0);
    const auto at = [&](engine::Vec2 canvas) {
        const engine::Vec2 p = engine::ui::UIRoot::CanvasToScreen(canvas);
        return pixels->ReadPixel(static_cast<int>(p.x), static_cast<int>(p.y));
    };

    // A file that does not decode is no picture either.
    const std::string broken = harness.DataFolder() + "/broken.png";
    std::ofstream(broken) << "not a picture";
    for (const std::string& path : {picture, harness.DataFolder() + "/missing.png", broken}) {
        const bool withPicture = path == picture;
        SCOPED_TRACE(path);
        harness.GetBoot().AdOverlay().SetPictures({path});
        Heard heard;
        const auto ad = ShownInterstitial(harness, heard);
        ASSERT_TRUE(harness.GetBoot().Render().SaveScreenshot(
            Harness::PicturePath(withPicture ? "house_ad.png" : "house_ad_card.png")));

        const auto middle = at({0, -200});  // inside the picture, below the card's title
        if (withPicture) {
            EXPECT_GT(middle.r, 200);
            EXPECT_LT(middle.b, 60);
        } else {
            EXPECT_LT(middle.r, 80);
            EXPECT_GT(middle.b, middle.r);
        }
        // The close button sits on the picture's top-right corner, grey over orange or slate.
        const auto close = at({270, 450});
        EXPECT_LT(std::abs(close.r - close.b), 40);
        EXPECT_GT(close.r + close.g + close.b, 150);
        harness.PressKey("escape");
        harness.RunFrames(2);
        EXPECT_EQ(heard.closed, 1);
    }
}

// The back key that closes a full page is the page's: the lobby does not start its exit and play
// does not pause, in whichever order their updates run; the next back key is theirs again.
TEST(HouseAdsBackKeyTest, TheBackKeyThatClosesAPageGoesNoFurther) {
    Harness harness;
    SetAdSettings(platform::AdFill::Always);
    const auto showPage = [&](Heard& heard) {
        const auto ad = ShownInterstitial(harness, heard);
        harness.PressKey("escape");
        harness.RunFrame();
        EXPECT_EQ(heard.closed, 1);
    };

    ASSERT_TRUE(harness.Load("Lobby"));
    harness.RunFrames(3);
    Heard inLobby;
    showPage(inLobby);
    EXPECT_FALSE(CommonManager::instance()->m_bExitWindow);
    harness.PressKey("escape");
    harness.RunFrame();
    EXPECT_TRUE(CommonManager::instance()->m_bExitWindow);

    ASSERT_TRUE(harness.Load("Game"));
    ASSERT_TRUE(harness.RunUntil([] { return GameScene::instance()->IS_PLAYING(); }, 120));
    Heard inPlay;
    showPage(inPlay);
    EXPECT_NE(GameScene::instance()->STATUS, GameScene::GameState::Pause);
    harness.PressKey("escape");
    harness.RunFrame();
    EXPECT_EQ(GameScene::instance()->STATUS, GameScene::GameState::Pause);
}
