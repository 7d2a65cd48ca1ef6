#include "services/AdMobManager.h"

#include <algorithm>

#include "app/Define.h"
#include "engine/core/Log.h"
#include "persistence/DataManager.h"
#include "persistence/PrefsManager.h"

using engine::Log;

namespace {

const char* Flag(bool value) {
    return value ? "True" : "False";
}

}  // namespace

void AdMobManager::HideBandBanner() {
    if (!m_Band.View) {
        Log::Info(">> HideBandBanner : m_Band.View is null");
        return;
    }
    m_Band.bOnScreen = false;
}

bool AdMobManager::ShowCenterBanner() {
    if (!m_Center.View) return false;
    if (m_Center.bLoaded && !m_Center.bOnScreen) {
        m_Center.bOnScreen = true;
        return true;
    }
    Log::Info(">> Show Center Banner Fail : ", Flag(m_Center.bOnScreen), ", ", Flag(m_Center.bLoaded));
    return false;
}

bool AdMobManager::AddAdsPoint(eAdPoint type) {
    constexpr int kMaxPoints = Define::ADS_VIEW_POINT * 3 / 2;
    const int points = std::clamp(
        PrefsManager::ADS_POINT() + Define::ADS_ADD_POINTS[static_cast<std::size_t>(type)], 0, kMaxPoints);
    PrefsManager::ADS_POINT(points);
    Log::Info("> Ads Point : ", static_cast<int>(type), ", ", points);
    if (type == eAdPoint::Reset) return false;
    if (points < Define::ADS_VIEW_POINT_IN_GAME) return false;
    if (DataManager::instance()->LEVEL() >= Define::ADS_LIMIT_LEVEL) return tryViewFullPageAds();
    return false;
}

bool AdMobManager::tryViewFullPageAds() {
    ++m_nFullPageTries;
    const int points = PrefsManager::ADS_POINT();
    if (points <= Define::ADS_VIEW_POINT) return false;
    if (!ViewFullPageAd()) return false;
    PrefsManager::ADS_POINT(points - Define::ADS_VIEW_POINT);
    return true;
}

bool AdMobManager::ViewFullPageAd() {
    if (!bFullAdReady) {
        Log::Info("> Google Ads Unloaded");
        return false;
    }
    Log::Info(">> Show Google Ads");
    return true;
}

void AdMobManager::ClosedFullPageAds(int type) {
    Log::Info(">> Full Ads Closed : ", type);
    ActionFullAdClosed.Raise();
}
