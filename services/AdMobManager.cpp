#include "services/AdMobManager.h"

#include "engine/core/Log.h"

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
