/*
 * Builds the app's settings from JSON and holds the one current copy. Load fills a local
 * SettingsValues from the packaged file, checks its secrets, lays the data folder's file over it
 * and installs the result with Set. Both files pass through Merge and ParseFrom, where the Source
 * decides whether a missing file is an error and whether secrets are read. Get and SecretsValid
 * read what Set stored last.
 */
#include "platform/Settings.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace platform {
namespace {

// Set assigns into this same object, so a reference obtained from Get shows the new values
// afterwards.
SettingsValues& Current() {
    static SettingsValues values;
    return values;
}

// False until the first Set, so secrets do not count as valid before any settings are installed.
bool& CurrentSecretsValid() {
    static bool valid = false;
    return valid;
}

constexpr std::size_t kPrivateKeyLength = 16;
// One length per salt, in array order. The message in SecretsError spells these numbers out by
// hand, so change both together.
constexpr std::array<std::size_t, 5> kSaltLengths = {8, 9, 8, 8, 11};

// A key that is absent or not a string leaves the old value, which is what makes the override work
// key by key. An empty string does replace it.
void Read(const nlohmann::json& json, const char* key, std::string& out) {
    if (const auto it = json.find(key); it != json.end() && it->is_string()) out = it->get<std::string>();
}

bool IsSecretOfLength(const std::string& text, std::size_t length) {
    return text.size() == length && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
           });
}

// Salts are matched by position: a non-string entry keeps the old salt at its index, a short array
// leaves the rest, and extra entries are ignored. Lengths are left to SecretsError.
void ReadSecrets(const nlohmann::json& json, SettingsValues& values) {
    Read(json, "private_key", values.privateKey);
    if (const auto it = json.find("salts"); it != json.end() && it->is_array()) {
        for (std::size_t i = 0; i < values.salts.size() && i < it->size(); ++i) {
            if ((*it)[i].is_string()) values.salts[i] = (*it)[i].get<std::string>();
        }
    }
}

}  // namespace

// Works on a local copy, so a failed load leaves the current settings as they were.
bool Settings::Load(const std::string& resourceRoot, const std::string& dataFolder) {
    SettingsValues values;
    const std::string packaged = resourceRoot + "/settings.json";
    if (!Merge(packaged, values, Source::Packaged)) return false;
    // Checked before the override is merged, since that file cannot change the secrets.
    if (const std::string error = SecretsError(values); !error.empty()) {
        engine::Log::Error("# settings file ", packaged, ": ", error);
        return false;
    }
    // The result can be dropped: a file that does not parse is rejected before any value is
    // written, so the packaged values stand.
    if (!dataFolder.empty()) Merge(dataFolder + "/settings.json", values, Source::DataFolder);
    // No bucket configured: the pictures shipped beside the resources serve as the bucket.
    if (values.bucket.empty()) values.bucket = resourceRoot + "/bucket/";
    Set(values);
    return true;
}

std::string Settings::SecretsError(const SettingsValues& values) {
    bool valid = IsSecretOfLength(values.privateKey, kPrivateKeyLength);
    for (std::size_t i = 0; i < kSaltLengths.size(); ++i) valid = valid && IsSecretOfLength(values.salts[i], kSaltLengths[i]);
    if (valid) return {};
    return "the store secrets are not of their form: private_key must be 16 and salts 8, 9, 8, 8 and 11 "
           "ASCII letters and digits";
}

// Returns true for a missing data folder file, as the override is optional, and false for a
// missing packaged one.
bool Settings::Merge(const std::string& path, SettingsValues& values, Source source) {
    const bool required = source == Source::Packaged;
    std::ifstream in(path);
    if (!in) {
        if (required) engine::Log::Error("# settings file missing : ", path);
        return !required;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ParseFrom(text, path, values, source);
}

// Only fills the values given; checking their secrets and installing them with Set is left to the
// caller.
bool Settings::Parse(std::string_view text, const std::string& source, SettingsValues& values) {
    return ParseFrom(text, source, values, Source::Packaged);
}

bool Settings::ParseFrom(std::string_view text, const std::string& path, SettingsValues& values, Source source) {
    // The false argument turns exceptions off, so malformed text comes back as a discarded value.
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        engine::Log::Error("# settings file is not valid JSON : ", path);
        return false;
    }
    Read(json, "store_package_id", values.storePackageId);
    Read(json, "admob_app_id", values.admobAppId);
    Read(json, "admob_overall", values.admobOverall);
    Read(json, "admob_banner_band", values.admobBannerBand);
    Read(json, "admob_banner_center", values.admobBannerCenter);
    Read(json, "ad_video_placement", values.adVideoPlacement);
    Read(json, "bucket", values.bucket);
    Read(json, "remote_settings_url", values.remoteSettingsUrl);
    Read(json, "support_mail", values.supportMail);
    if (source == Source::Packaged) {
        ReadSecrets(json, values);
    } else if (json.contains("private_key") || json.contains("salts")) {
        engine::Log::Warning("# settings file ", path,
                             ": private_key and salts are build configuration and are ignored here");
    }
    // Only a JSON integer counts: 80 is taken, while 80.0 and "80" keep the previous value.
    if (const auto it = json.find("ad_fill_percent"); it != json.end() && it->is_number_integer()) {
        values.adFillPercent = it->get<int>();
    }
    if (const auto it = json.find("ad_load_delay_ms"); it != json.end() && it->is_number_integer()) {
        // A negative delay becomes 0, so -50 means no wait.
        values.adLoadDelayMs = std::max(0, it->get<int>());
    }
    if (const auto it = json.find("ad_fill"); it != json.end() && it->is_string()) {
        const std::string fill = it->get<std::string>();
        // The match is case-sensitive: "Always" falls through to the warning.
        if (fill == "always") {
            values.adFill = AdFill::Always;
        } else if (fill == "never") {
            values.adFill = AdFill::Never;
        } else if (fill == "ratio") {
            values.adFill = AdFill::Ratio;
        } else {
            engine::Log::Warning("# settings file ", path, ": ad_fill \"", fill,
                                 "\" is not always, never or ratio; kept the previous value");
        }
    }
    if (const auto it = json.find("game_services_available"); it != json.end() && it->is_boolean()) {
        values.gameServicesAvailable = it->get<bool>();
    }
    Read(json, "player_name", values.playerName);
    Read(json, "boards_url", values.boardsUrl);
    if (const auto it = json.find("rival_rows"); it != json.end() && it->is_number_integer()) {
        values.rivalRows = it->get<int>();
    }
    return true;
}

const SettingsValues& Settings::Get() { return Current(); }
void Settings::Set(const SettingsValues& values) {
    Current() = values;
    // Worked out along with the assignment, so the stored flag matches the stored values and
    // SecretsValid need not scan the strings again.
    CurrentSecretsValid() = SecretsError(values).empty();
}

bool Settings::SecretsValid() { return CurrentSecretsValid(); }

}  // namespace platform
