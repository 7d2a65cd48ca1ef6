#pragma once
// Per-app configuration: resources/settings.json, overridden key by key by settings.json in the
// data folder. Identifiers issued by the store and the ad network, the cloud bucket, the support
// address and the store secrets live here, never in the logic. The store secrets are build
// configuration: only the packaged file sets them, since other secrets turn every protected record
// into its default.
#include <array>
#include <string>
#include <string_view>

namespace platform {

/// Whether house ads load: every time, never, or by adFillPercent with the run's random source.
enum class AdFill { Always, Never, Ratio };

struct SettingsValues {
    std::string storePackageId;     // "market://details?id=" + this is the store page
    std::string admobAppId;
    std::string admobOverall;       // interstitial unit
    std::string admobBannerBand;    // empty disables the bottom banner
    std::string admobBannerCenter;  // empty disables the centre banner
    std::string adVideoPlacement = "video";  // the video network's placement for full-page ads
    std::string bucket;             // cloud storage: a folder or an http(s) URL; empty: resources/bucket/
    std::string remoteSettingsUrl;  // file://, http:// or https://; empty reads the data folder's file
    std::string supportMail;
    std::string privateKey;              // tamper check secret, 16 letters and digits
    std::array<std::string, 5> salts;    // tamper check salts, 8, 9, 8, 8 and 11 characters
    AdFill adFill = AdFill::Always;
    int adFillPercent = 100;             // house ad fill rate under AdFill::Ratio
    int adLoadDelayMs = 300;             // how long a house ad takes to load
    bool gameServicesAvailable = true;   // false: the game plays without sign-in or leaderboards
    std::string playerName;              // empty: the OS user's name
    int rivalRows = 0;                   // rows of made-up rivals seeded into each board (0: none)
    std::string boardsUrl;               // the shared boards service (http:// or https://); empty: boards.db
};

class Settings {
public:
    /// Reads the packaged file, then the data folder's override if present. False (with one error
    /// line) when the packaged file is missing, unreadable or holds secrets of the wrong form; a
    /// broken override is logged and skipped, and secrets in it are ignored (logged).
    [[nodiscard]] static bool Load(const std::string& resourceRoot, const std::string& dataFolder);
    /// Empty when the private key is 16 and the salts 8, 9, 8, 8 and 11 ASCII letters and digits;
    /// otherwise what is wrong, in one line that never shows a secret.
    static std::string SecretsError(const SettingsValues& values);
    /// Whether the current values' secrets are of their form (worked out when they are set).
    static bool SecretsValid();
    static const SettingsValues& Get();
    /// Tests and tools install values directly.
    static void Set(const SettingsValues& values);
    /// Reads settings JSON text over `values`, key by key, as the packaged file is read (secrets
    /// included). False (with one error line naming `source`) when the text is not a JSON object.
    static bool Parse(std::string_view text, const std::string& source, SettingsValues& values);

private:
    enum class Source { Packaged, DataFolder };
    static bool Merge(const std::string& path, SettingsValues& values, Source source);
    static bool ParseFrom(std::string_view text, const std::string& path, SettingsValues& values, Source source);
};

}  // namespace platform
