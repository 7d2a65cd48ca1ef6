#pragma once
// Build constants. Per-app identifiers issued by the store and the ad network come from the
// settings file, never from code.
#include <array>
#include <cstdint>
#include <string>

#include "platform/Settings.h"

class Define {
public:
#ifdef CRUMBALA_DEVELOPER_BUILD
    static constexpr bool READONLY_IS_ADMIN = true;
#else
    static constexpr bool READONLY_IS_ADMIN = false;
#endif
    static constexpr int BUNDLE_VERSION = 10107;
    static constexpr const char* GAME_NAME = "Crumbala";

    static const std::string& MyURL() { return platform::Settings::Get().storePackageId; }
    static const std::string& ADMOB_APP_ID() { return platform::Settings::Get().admobAppId; }
    static const std::string& ADMOB_OVERALL() { return platform::Settings::Get().admobOverall; }
    static const std::string& ADMOB_BANNER_BAND() { return platform::Settings::Get().admobBannerBand; }
    static const std::string& ADMOB_BANNER_CENTER() { return platform::Settings::Get().admobBannerCenter; }

    static constexpr int ADS_LIMIT_LEVEL = 1;
    static constexpr int ADS_VIEW_POINT = 35;
    static constexpr int ADS_VIEW_POINT_IN_GAME = 45;
    static constexpr std::array<int, 4> ADS_ADD_POINTS{0, 0, 0, 0};

    /// Levels are 1..MAX_LEVEL - 1; the stored level may reach MAX_LEVEL once the last is passed.
    static constexpr int MAX_LEVEL = 41;
    /// A best score that was never set, on the boards and in the save alike.
    static constexpr std::int64_t INIT_RANK_SCORE = 0;

    static constexpr float SCREEN_HEIGHT = 1280.0f;
    static constexpr float SCREEN_WIDTH = 720.0f;
    static constexpr float SCREEN_RATIO_A = 16.0f;
    static constexpr float SCREEN_RATIO_B = 9.0f;

    Define() = delete;
};
