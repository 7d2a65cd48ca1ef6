#pragma once
// Banners and full-page ads. This first form holds the two banners' states, the ad points the
// play scene earns and the full-page decision; the ad networks fill the banners and the showing
// in as they arrive (until then `bFullAdReady` stands for a network with an ad ready).
#include "app/SingletonComponent.h"
#include "engine/core/Notification.h"

class AdMobManager : public SingletonComponent<AdMobManager> {
public:
    /// One banner: whether the network made its view, whether an ad has loaded into it, and
    /// whether it is on screen.
    struct cBanner {
        bool View = false;
        bool bLoaded = false;
        bool bOnScreen = false;
    };

    enum class eAdPoint { Reset = 0, Fail = 1, Success = 2, LevelUp = 3 };

    /// Raised when a full-page ad has closed.
    static inline engine::Notification<> ActionFullAdClosed;

    /// Adds the points of a scored moment; true when a full-page ad was started.
    bool AddAdsPoint(eAdPoint type);
    /// Shows a full-page ad when enough points are saved; true when one was started.
    bool tryViewFullPageAds();
    bool ViewFullPageAd();
    /// A full-page ad closed (1 interstitial, 2 video): tells the listeners.
    void ClosedFullPageAds(int type);
    int FullPageTries() const { return m_nFullPageTries; }

    void HideBandBanner();
    /// True when the centre banner is now on screen.
    bool ShowCenterBanner();
    /// The exit window's banner goes with the app, so hiding it does nothing.
    void HideCenterBanner() {}

    cBanner m_Band;
    cBanner m_Center;
    bool bFullAdReady = false;

private:
    int m_nFullPageTries = 0;
};
