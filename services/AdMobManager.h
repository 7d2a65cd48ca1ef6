#pragma once
// Banners and full-page ads. This first form holds the two banners' states and answers the calls
// of the scene changes and the exit window; the ad networks fill the banners in as they arrive.
#include "app/SingletonComponent.h"

class AdMobManager : public SingletonComponent<AdMobManager> {
public:
    /// One banner: whether the network made its view, whether an ad has loaded into it, and
    /// whether it is on screen.
    struct cBanner {
        bool View = false;
        bool bLoaded = false;
        bool bOnScreen = false;
    };

    void HideBandBanner();
    /// True when the centre banner is now on screen.
    bool ShowCenterBanner();
    /// The exit window's banner goes with the app, so hiding it does nothing.
    void HideCenterBanner() {}

    cBanner m_Band;
    cBanner m_Center;
};
