#include "platform/Settings.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace platform {
namespace {

SettingsValues& Current() {
    static SettingsValues values;
    return values;
}

void Read(const nlohmann::json& json, const char* key, std::string& out) {
    if (const auto it = json.find(key); it != json.end() && it->is_string()) out = it->get<std::string>();
}

}  // namespace

bool Settings::Load(const std::string& resourceRoot, const std::string& dataFolder) {
    SettingsValues values;
    if (!Merge(resourceRoot + "/settings.json", values, true)) return false;
    if (!dataFolder.empty()) Merge(dataFolder + "/settings.json", values, false);
    Current() = values;
    return true;
}

bool Settings::Merge(const std::string& path, SettingsValues& values, bool required) {
    std::ifstream in(path);
    if (!in) {
        if (required) engine::Log::Error("# settings file missing : ", path);
        return !required;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Parse(text, path, values);
}

bool Settings::Parse(std::string_view text, const std::string& source, SettingsValues& values) {
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        engine::Log::Error("# settings file is not valid JSON : ", source);
        return false;
    }
    Read(json, "store_package_id", values.storePackageId);
    Read(json, "admob_app_id", values.admobAppId);
    Read(json, "admob_overall", values.admobOverall);
    Read(json, "admob_banner_band", values.admobBannerBand);
    Read(json, "admob_banner_center", values.admobBannerCenter);
    Read(json, "bucket", values.bucket);
    Read(json, "support_mail", values.supportMail);
    Read(json, "private_key", values.privateKey);
    if (const auto it = json.find("salts"); it != json.end() && it->is_array()) {
        for (std::size_t i = 0; i < values.salts.size() && i < it->size(); ++i) {
            if ((*it)[i].is_string()) values.salts[i] = (*it)[i].get<std::string>();
        }
    }
    if (const auto it = json.find("ad_fill_percent"); it != json.end() && it->is_number_integer()) {
        values.adFillPercent = it->get<int>();
    }
    return true;
}

const SettingsValues& Settings::Get() { return Current(); }
void Settings::Set(const SettingsValues& values) { Current() = values; }

}  // namespace platform
