/*
 * Decides when a full-page ad or a banner is shown and keeps the state between the networks'
 * delayed events. AddAdsPoint saves points and may start an ad through tryViewFullPageAds, which
 * takes the price only after a start; ViewFullPageAd gives each network one try, and m_bVideoFirst
 * carries the turn from one attempt to the next. An interstitial has to be requested well before
 * it is shown, so tryLoadGoogleOverall is called at every point where one may have become due.
 * Banners are requested once, hidden when loaded, and shown on demand.
 */
#include "services/AdMobManager.h"

#include <algorithm>
#include <functional>
#include <string_view>

#include "base/GameUtil.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/SceneObject.h"
#include "persistence/DataManager.h"
#include "persistence/PrefsManager.h"
#include "platform/Settings.h"
#include "services/AnalyticsHelper.h"

using engine::Log;
using platform::online::AdNetworks;
using platform::online::BannerSize;
using platform::online::VideoResult;

namespace {

// Caps savings at one and a half times the price: a price of 100 gives 150, so at most 50 points
// remain after paying.
constexpr int kMaxAdsPoint = Define::ADS_VIEW_POINT * 3 / 2;

const char* Flag(bool value) {
    return value ? "True" : "False";
}

/// A handler that acts on its first event only, as one that unsubscribes itself would.
std::function<void()> Once(std::function<void()> handler) {
    // The flag is shared because std::function may be copied, and all copies must count as one
    // handler. It is set before the call, so an event raised from inside the handler is dropped
    // too.
    return [handler = std::move(handler), done = std::make_shared<bool>(false)] {
        if (*done) return;
        *done = true;
        handler();
    };
}

/// Runs the manager's handler while it lives; an event for a gone manager is dropped.
std::function<void()> OnManager(const engine::Ref<AdMobManager>& manager, void (AdMobManager::*handler)()) {
    return [manager, handler] {
        if (AdMobManager* live = manager.Get()) (live->*handler)();
    };
}

/// Puts a loaded banner that is off screen on it; otherwise logs why not with its flags.
bool ShowLoaded(AdMobManager::cBanner& banner, std::string_view failLine) {
    // A banner already on screen also gives false: true means that this call put it there.
    if (banner.bLoaded && !banner.bOnScreen) {
        banner.View->Show();
        banner.bOnScreen = true;
        return true;
    }
    Log::Info(failLine, Flag(banner.bOnScreen), ", ", Flag(banner.bLoaded));
    return false;
}

// The start promotion window holds the screen: no bottom banner over it.
bool StartWindowHoldsBanner() { return AdMobManager::StartWindowOpen && AdMobManager::StartWindowOpen(); }

const char* ResultName(VideoResult result) {
    switch (result) {
        case VideoResult::Failed:
            return "Failed";
        case VideoResult::Skipped:
            return "Skipped";
        case VideoResult::Finished:
            return "Finished";
    }
    return "Unknown";
}

}  // namespace

void AdMobManager::Start() {
    InitBanner();
    InitFullPageAdPoint();
}

// ---- full-page ads ---------------------------------------------------------------------------

bool AdMobManager::AddAdsPoint(eAdPoint type) {
    // The clamp keeps a negative step from taking the saved points below 0.
    const int points = std::clamp(
        PrefsManager::ADS_POINT() + Define::ADS_ADD_POINTS[static_cast<std::size_t>(type)], 0, kMaxAdsPoint);
    PrefsManager::ADS_POINT(points);
    Log::Info("> Ads Point : ", static_cast<int>(type), ", ", points);
    tryLoadGoogleOverall();
    // A reset may start a load above, but it never shows an ad.
    if (type == eAdPoint::Reset) return false;
    if (points < Define::ADS_VIEW_POINT_IN_GAME) return false;
    if (DataManager::instance()->LEVEL() >= Define::ADS_LIMIT_LEVEL) return tryViewFullPageAds();
    return false;
}

bool AdMobManager::tryViewFullPageAds() {
    // Strictly above the price: with a price of 100, 100 points are not enough and 101 are.
    if (PrefsManager::ADS_POINT() <= Define::ADS_VIEW_POINT) return false;
    if (!ViewFullPageAd()) return false;
    PrefsManager::ADS_POINT(PrefsManager::ADS_POINT() - Define::ADS_VIEW_POINT);
    return true;
}

bool AdMobManager::ViewFullPageAd() {
    // Read before the first try, because TryNextNetwork flips the member and the report needs the
    // original order.
    const bool videoFirst = m_bVideoFirst;
    if (TryNextNetwork()) return true;
    // Matters when the video network went first: the turn has now passed to the interstitial, so a
    // missing one is requested. In the other order this returns at once.
    tryLoadGoogleOverall();
    // The second try flips the turn back, so after a first failure the next attempt begins with
    // the same network as this one.
    const bool secondShown = TryNextNetwork();
    if (!secondShown) tryLoadGoogleOverall();
    ReportFail(videoFirst, secondShown);
    return secondShown;
}

bool AdMobManager::TryNextNetwork() {
    if (m_bVideoFirst) {
        // The turn passes on before the outcome is known, so a network that is not ready cannot
        // hold it.
        m_bVideoFirst = false;
        if (ShowVideoAd(platform::Settings::Get().adVideoPlacement)) return true;
        Log::Info("> Video Ads Unready");
        return false;
    }
    m_bVideoFirst = true;
    if (m_eOverallLoadSate != eOverallLoadState::Loaded) {
        Log::Info("> Google Ads Unloaded");
        return false;
    }
    ShowGoogleOverallAd();
    m_eOverallLoadSate = eOverallLoadState::Empty;
    return true;
}

void AdMobManager::ReportFail(bool videoFirst, bool secondShown) {
    // Tens tell how many networks failed, units which went first (1 interstitial, 2 video).
    // Interstitial missing but video shown gives 11; video first and both failed gives 22.
    const int n = 10 * (secondShown ? 1 : 2) + (videoFirst ? 2 : 1);
    if (!m_bAdsSendFailed) {
        AnalyticsHelper::AdvertiseFail(n);
        // After a failure of both, the run reports nothing more of either kind.
        if (!secondShown) m_bAdsSendFailed = true;
    }
    Log::Info("> Ads Fail : ", n);
}

void AdMobManager::tryLoadGoogleOverall() {
    if (m_bVideoFirst) return;  // the next showing starts with the video network
    if (PrefsManager::ADS_POINT() < AD_MOB_LOAD_POINT) return;
    // A load under way or an ad waiting to be shown must not be replaced by a new request.
    if (m_eOverallLoadSate != eOverallLoadState::Empty) return;
    LoadOverallAd();
}

void AdMobManager::LoadOverallAd() {
    AdNetworks* networks = AdNetworks::Current();
    const engine::Ref<AdMobManager> self(this);
    platform::online::InterstitialEvents events{
        .onLoaded = Once(OnManager(self, &AdMobManager::OnOverallLoaded)),
        // None: a failed load stays Loading, so the run asks for no other interstitial.
        .onFailedToLoad = nullptr,
        .onOpening = Once([] { Log::Warning(">> Opening Full Ads"); }),
        .onClosed = Once(OnManager(self, &AdMobManager::OnOverallClosed)),
    };
    // Without networks or a unit the state stays Empty, so a later call tries again.
    m_Full = networks ? networks->CreateInterstitial(Define::ADMOB_OVERALL(), std::move(events)) : nullptr;
    if (!m_Full) {
        Log::Warning(">> Request Full Ads FAIL");
        return;
    }
    // Set before the request, so that a loaded event arriving during it is not overwritten.
    m_eOverallLoadSate = eOverallLoadState::Loading;
    m_Full->Request();
}

void AdMobManager::OnOverallLoaded() {
    m_eOverallLoadSate = eOverallLoadState::Loaded;
}

void AdMobManager::OnOverallClosed() {
    // The unit is released once its own event has returned.
    if (m_Full) m_Full->Destroy();
    // The move empties m_Full at once, while the queued lambda holds the ad until the main loop
    // discards it.
    engine::MainThreadQueue::Post([spent = std::move(m_Full)] {});
    m_eOverallLoadSate = eOverallLoadState::Empty;
    Log::Info(">> Google Overall Closed");
    ClosedFullPageAds(1);
}

void AdMobManager::ShowGoogleOverallAd() {
    Log::Info(">> Show Google Ads");
    if (m_Full) m_Full->Show();
}

bool AdMobManager::ShowVideoAd(const std::string& placement) {
    AdNetworks* networks = AdNetworks::Current();
    if (!networks || !networks->Video().IsReady(placement)) return false;
    const engine::Ref<AdMobManager> self(this);
    // The result arrives later, so the callback holds a reference that it checks instead of a bare
    // this.
    networks->Video().Show(placement, [self](VideoResult result) {
        if (AdMobManager* live = self.Get()) live->OnVideoAdResult(result);
    });
    return true;
}

void AdMobManager::OnVideoAdResult(VideoResult result) {
    // A skipped or failed video closes as a watched one does: the same reward, the same event.
    Log::Info(">> Video Ads Result : ", ResultName(result));
    ClosedFullPageAds(2);
}

void AdMobManager::ClosedFullPageAds(int type) {
    ActionFullAdClosed.Raise();
    AnalyticsHelper::ClickFullAds(type);
}

// ---- banners ---------------------------------------------------------------------------------

void AdMobManager::InitBanner() {
    MakeBanner(&AdMobManager::m_Band, Define::ADMOB_BANNER_BAND(), BannerSize::BottomStrip,
               [](AdMobManager& m) {
                   // Loading takes time and the player may have left the lobby; the banner then
                   // stays loaded and hidden for a later ShowBandBanner.
                   if (GameUtil::IsLobbyScene()) m.ShowBandBanner();
               });
}

bool AdMobManager::ShowBandBanner() {
    if (!m_Band.View) {
        Log::Info(">> ShowBandBanner : m_Band.View is null");
        return false;
    }
    // Checked on each call and refused without a log line; an unset StartWindowOpen counts as
    // closed.
    if (StartWindowHoldsBanner()) return false;
    return ShowLoaded(m_Band, ">> Show Band Banner Fail : ");
}

void AdMobManager::HideBandBanner() {
    if (!m_Band.View) {
        Log::Info(">> HideBandBanner : m_Band.View is null");
        return;
    }
    if (m_Band.bOnScreen) m_Band.View->Hide();
    // bLoaded is kept, so the banner can be shown again without a new request.
    m_Band.bOnScreen = false;
}

void AdMobManager::InitCenterBanner() {
    if (MakeBanner(&AdMobManager::m_Center, Define::ADMOB_BANNER_CENTER(), BannerSize::CenterRectangle,
                   [](AdMobManager&) {}))
        Log::Info(">> Request Center Banner");
}

bool AdMobManager::MakeBanner(cBanner AdMobManager::*slot, const std::string& unitId, BannerSize size,
                              void (*loaded)(AdMobManager&)) {
    AdNetworks* networks = AdNetworks::Current();
    cBanner& banner = this->*slot;
    // An existing view makes a repeated call do nothing, so a slot never gets a second banner.
    if (unitId.empty() || banner.View || !networks) return false;
    const engine::Ref<AdMobManager> self(this);
    banner.View = networks->CreateBanner(
        unitId, size,
        {.onLoaded = Once([self, slot, loaded] {
             AdMobManager* live = self.Get();
             if (!live) return;
             (live->*slot).bLoaded = true;
             (live->*slot).View->Hide();
             loaded(*live);
         }),
         .onFailedToLoad = [unitId] { Log::Warning(">> Banner Load Fail : ", unitId, " not filled"); }});
    if (!banner.View) return false;
    // Requested only after the view is stored in its slot, because the loaded handler reaches it
    // through there.
    banner.View->Request();
    return true;
}

bool AdMobManager::ShowCenterBanner() {
    if (!m_Center.View) return false;
    return ShowLoaded(m_Center, ">> Show Center Banner Fail : ");
}
