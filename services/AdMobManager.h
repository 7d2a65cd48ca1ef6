#pragma once
// When ads are shown: full-page ads paid for with the ad points the play scene earns, tried on the
// network whose turn it is and then on the other, and the lobby's bottom banner and the exit
// window's centre banner. The networks are the run's AdNetworks; every event of theirs reaches the
// handlers here on the main loop.
#include <functional>
#include <memory>
#include <string>

#include "base/Define.h"
#include "base/SingletonComponent.h"
#include "engine/core/Notification.h"
#include "platform/online/AdNetworks.h"

class AdMobManager : public SingletonComponent<AdMobManager> {
public:
    /// Whether the start promotion window is up, which holds the bottom banner back; filled by
    /// the start-up from the window's owner above.
    static inline std::function<bool()> StartWindowOpen;

    /// One banner: the network's view (none until created), whether an ad has loaded into it, and
    /// whether it is on screen.
    struct cBanner {
        std::shared_ptr<platform::online::BannerAd> View;
        bool bLoaded = false;
        bool bOnScreen = false;
    };

    enum class eOverallLoadState { Empty = 0, Loading = 1, Loaded = 2 };
    enum class eAdPoint { Reset = 0, Fail = 1, Success = 2, LevelUp = 3 };

    /// Raised on the main loop when a full-page ad has closed, by either network.
    static inline engine::Notification<> ActionFullAdClosed;

    cBanner m_Band;
    cBanner m_Center;
    /// From these ad points on an interstitial is loaded ahead of its showing.
    static inline const int AD_MOB_LOAD_POINT = Define::ADS_VIEW_POINT - 30;
    /// The next full-page attempt starts with the video network; every attempt flips it.
    bool m_bVideoFirst = false;
    /// A failure of both networks has been reported: nothing more is reported this run.
    bool m_bAdsSendFailed = false;
    eOverallLoadState m_eOverallLoadSate = eOverallLoadState::Empty;
    std::shared_ptr<platform::online::InterstitialAd> m_Full;

    // Full-page ads
    /// Adds the points of a scored moment; true when a full-page ad was started.
    bool AddAdsPoint(eAdPoint type);
    /// Above ADS_VIEW_POINT points, shows a full-page ad and pays for it; true when one started.
    bool tryViewFullPageAds();
    /// One try on each network at most, the first by turn; failures are reported.
    bool ViewFullPageAd();
    /// 1 (the remote default): the interstitial network first; any other value: video first.
    void SetFirstAds(int n) { m_bVideoFirst = n != 1; }
    void InitFullPageAdPoint() { tryLoadGoogleOverall(); }
    /// Loads an interstitial ahead when its network is next and enough points are saved.
    void tryLoadGoogleOverall();
    /// A full-page ad closed (1 interstitial, 2 video): the listeners, then the event.
    void ClosedFullPageAds(int type);

    // Banners
    void InitBanner();
    /// True when the bottom banner is now on screen.
    bool ShowBandBanner();
    void HideBandBanner();
    void HideBanners() { HideBandBanner(); }
    void InitCenterBanner();
    /// True when the centre banner is now on screen.
    bool ShowCenterBanner();
    /// The exit window's banner goes with the app, so hiding it does nothing.
    void HideCenterBanner() {}

private:
    void Start() override;
    void LoadOverallAd();
    void OnOverallLoaded();
    void OnOverallClosed();
    void ShowGoogleOverallAd();
    bool ShowVideoAd(const std::string& placement);
    void OnVideoAdResult(platform::online::VideoResult result);
    /// One attempt on the network whose turn it is, flipping the turn; true when an ad started.
    bool TryNextNetwork();
    /// Makes the slot's banner and asks for its ad; once loaded it is hidden, then `loaded` runs.
    bool MakeBanner(cBanner AdMobManager::*slot, const std::string& unitId, platform::online::BannerSize size,
                    void (*loaded)(AdMobManager&));
    void ReportFail(bool videoFirst, bool secondShown);
};
