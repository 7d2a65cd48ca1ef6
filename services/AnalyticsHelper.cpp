/*
 * Turns things that happen in play into named events with key and value parameters. The event
 * methods build their own parameter lists, some adding figures read from DataManager at that
 * moment, and hand them to LogCustomEvent, which writes the event to the log and then passes it to
 * the event service if one is set. Level_LevelUp also keeps a build number in PrefsManager that
 * decides whether its event is sent.
 */
#include "services/AnalyticsHelper.h"

#include "base/Define.h"
#include "engine/core/Log.h"
#include "persistence/DataManager.h"
#include "persistence/PrefsManager.h"
#include "platform/online/Analytics.h"

namespace {

int PlayerLevel() {
    return DataManager::instance()->LEVEL();
}

}  // namespace

void AnalyticsHelper::Play_Level_Start(int level) {
    LogCustomEvent("Play_Level_Start", {{"Stage", level}});
}

void AnalyticsHelper::Level_LevelUp(int level) {
    // A stored 0 means no build is recorded yet. The stamp is written before the comparison below,
    // so the level 1 win that records it is itself sent. A non-zero stamp is not replaced here, so
    // a build with another number sends nothing for this player.
    if (level == 1 && PrefsManager::APK_VERSION_LEVEL() == 0) PrefsManager::APK_VERSION_LEVEL(Define::BUNDLE_VERSION);
    const Params params{{"Stage", level}};
    // Only players who started levelling in this build: their level-ups compare within one build.
    if (PrefsManager::APK_VERSION_LEVEL() == Define::BUNDLE_VERSION) LogCustomEvent("Level_10107", params);
}

void AnalyticsHelper::BuyChar(int charNo) {
    // The gold is the balance at the moment of the call, so calling before or after the price is
    // taken changes the figure.
    LogCustomEvent("Gold_Char", {{"CharNo", charNo}, {"Gold", DataManager::instance()->GOLD()}});
}

void AnalyticsHelper::BuyKey(int mode) {
    LogCustomEvent("Gold_Key", {{"Mode", mode}});
}

void AnalyticsHelper::Weekly_Reward(int gold) {
    LogCustomEvent("Weekly_Reward", {{"Gold", gold}, {"Name", DataManager::instance()->GOOGLE_USER_NAME()}});
}

void AnalyticsHelper::Review(int star) {
    LogCustomEvent("Review", {{"Star", star}});
}

void AnalyticsHelper::Secede(int level) {
    LogCustomEvent("Secede", {{"Level", level}});
}

void AnalyticsHelper::ClickMyAds(int adNo) {
    LogCustomEvent("ClickMyAds", {{"Level", PlayerLevel()}, {"AdNo", adNo}});
}

void AnalyticsHelper::ClickFullAds(int type) {
    LogCustomEvent("ClickFullAds", {{"Type", type}});
}

void AnalyticsHelper::AdvertiseFail(int type) {
    LogCustomEvent("AdvertiseFail", {{"Type", type}});
}

void AnalyticsHelper::Play_Weekly_Success() {
    LogCustomEvent("Play_Weekly_Success", {});
}

void AnalyticsHelper::Play_Multi_Try(const std::string& code) {
    LogCustomEvent("Play_Multi_Try", {{"Code", code}});
}

void AnalyticsHelper::Play_Multi_Start(const std::string& country1, const std::string& country2) {
    LogCustomEvent("Play_Multi_Start", {{"Country1", country1}, {"Country2", country2}});
}

void AnalyticsHelper::BuyItem(int itemNo) {
    LogCustomEvent("Gold_Item", {{"ItemNo", itemNo}});
}

void AnalyticsHelper::Attendance(int gold) {
    LogCustomEvent("Attendance", {{"Gold", gold}});
}

void AnalyticsHelper::GoogleConnect(int tryCount) {
    LogCustomEvent("Google_Connect", {{"Try", tryCount}});
}

void AnalyticsHelper::GoogleConnectFail(int code) {
    LogCustomEvent("Google_ConnectFail", {{"Code", code}});
}

void AnalyticsHelper::Network_Not() {
    LogCustomEvent("Network_Not", {});
}

void AnalyticsHelper::LogCustomEvent(const std::string& name, const Params& params) {
    std::vector<platform::AnalyticsParameter> parameters;
    parameters.reserve(params.size());
    std::string text;  // the same event in the run's log, for reading a run back
    for (const auto& [key, value] : params) {
        // get_if gives null when the value holds a string; Value has just two alternatives, so the
        // else branch can take the string directly.
        if (const int* number = std::get_if<int>(&value)) {
            parameters.push_back({key, std::int64_t{*number}});
            // {"Stage", 5} adds " Stage=5"; the leading space parts it from the event name and
            // from the pair before.
            text += " " + key + "=" + std::to_string(*number);
        } else {
            parameters.push_back({key, std::get<std::string>(value)});
            text += " " + key + "=" + std::get<std::string>(value);
        }
    }
    engine::Log::Info("> Analytics : ", name, text);
    if (s_service) s_service->LogEvent(name, parameters);
}
