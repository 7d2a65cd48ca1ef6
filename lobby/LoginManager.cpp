/*
 * Settles the display mode while the start scene wakes, and leaves for the lobby once the app's
 * settings are set up. Awake handles the device: sleep, resolution and the first install version.
 * Start then runs CheckInitSetting before it changes scene. The resolution step is split in two:
 * ChooseResolution works from its arguments and returns a mode with a log line, while
 * SetResolution feeds it the current platform, screen and scale factors and applies the result.
 */
#include "lobby/LoginManager.h"

#include "services/CommonManager.h"
#include "base/Define.h"
#include "base/Global.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "persistence/PrefsManager.h"

using platform::Device;

namespace {

// Phones larger than the reference in either direction get the reference size itself; smaller
// ones keep their width at the reference aspect.
Device::DisplayMode PhoneMode(int screenWidth, float scaleWidth, float scaleHeight) {
    // The smaller factor picks the side that keeps its reference length; the other side follows
    // from the aspect. Factors of 1.5 for width and 1.2 for height keep SCREEN_HEIGHT and derive
    // the width, while equal factors above 1 keep SCREEN_WIDTH. Factors of 0 fail both tests and
    // fall through to the last case.
    if (scaleWidth > 1.0f || scaleHeight > 1.0f) {
        if (scaleHeight < scaleWidth) {
            const auto width =
                static_cast<int>(Define::SCREEN_HEIGHT * Define::SCREEN_RATIO_B / Define::SCREEN_RATIO_A);
            return {width, static_cast<int>(Define::SCREEN_HEIGHT), true};
        }
        const auto height =
            static_cast<int>(Define::SCREEN_WIDTH * Define::SCREEN_RATIO_A / Define::SCREEN_RATIO_B);
        return {static_cast<int>(Define::SCREEN_WIDTH), height, true};
    }
    const float height = static_cast<float>(screenWidth) * Define::SCREEN_RATIO_A / Define::SCREEN_RATIO_B;
    return {screenWidth, static_cast<int>(height), true};
}

}  // namespace

// __ANDROID__ has to be tested first, because Android toolchains define __linux__ too and would
// otherwise land in the desktop branch.
LoginManager::ePlatform LoginManager::CurrentPlatform() {
#if defined(__ANDROID__)
    return ePlatform::Android;
#elif defined(__linux__) || defined(_WIN32) || defined(__APPLE__)
    return ePlatform::Desktop;
#else
    return ePlatform::Other;
#endif
}

LoginManager::ResolutionChoice LoginManager::ChooseResolution(ePlatform platform, int screenWidth,
                                                              int screenHeight, float scaleWidth,
                                                              float scaleHeight) {
    switch (platform) {
        case ePlatform::Android: {
            const Device::DisplayMode mode = PhoneMode(screenWidth, scaleWidth, scaleHeight);
            return {mode, engine::Log::Join("> change resolution : ", screenWidth, " x ", screenHeight,
                                            " -> ", mode.width, " x ", mode.height)};
        }
        case ePlatform::Desktop: {
            // Half the reference size, in a window.
            const float aspectHeight =
                static_cast<float>(screenWidth) * Define::SCREEN_RATIO_A / Define::SCREEN_RATIO_B;
            const Device::DisplayMode mode{static_cast<int>(Define::SCREEN_WIDTH / 2),
                                           static_cast<int>(Define::SCREEN_HEIGHT / 2), false};
            return {mode, engine::Log::Join("> resolution : ", screenWidth, " x ", aspectHeight)};
        }
        case ePlatform::Other:
            break;
    }
    return {};
}

void LoginManager::Awake() {
    SingletonComponent::Awake();
    Device::SetNeverSleep(true);
    SetResolution();
    // Zero counts as no version stored yet, so later runs keep the first one recorded.
    if (PrefsManager::INSTALL_APK_VERSION() == 0) PrefsManager::INSTALL_APK_VERSION(Define::BUNDLE_VERSION);
}

void LoginManager::Start() {
    Global::instance()->CheckInitSetting();
    CommonManager::instance()->ChangeScene("Lobby");
}

void LoginManager::SetResolution() {
    const ePlatform platform = CurrentPlatform();
    const ResolutionChoice choice =
        ChooseResolution(platform, engine::Screen::Width(), engine::Screen::Height(),
                         Global::ScaleFactor_Width, Global::ScaleFactor_Height);
    // An empty mode, as on Other, leaves the display untouched and logs nothing.
    if (!choice.mode) return;
    engine::Log::Info(choice.logLine);
    Device::SetResolution(*choice.mode);
}
