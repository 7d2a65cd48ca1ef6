#include "services/AnalyticsHelper.h"

#include "engine/core/Log.h"

void AnalyticsHelper::Play_Level_Start(int level) {
    LogCustomEvent("Play_Level_Start", {{"Stage", level}});
}

void AnalyticsHelper::Level_LevelUp(int level) {
    LogCustomEvent("Level_10107", {{"Stage", level}});
}

void AnalyticsHelper::BuyChar(int charNo) {
    LogCustomEvent("Gold_Char", {{"CharNo", charNo}});
}

void AnalyticsHelper::BuyKey(int mode) {
    LogCustomEvent("Gold_Key", {{"Mode", mode}});
}

void AnalyticsHelper::Weekly_Reward(int gold) {
    LogCustomEvent("Weekly_Reward", {{"Gold", gold}});
}

void AnalyticsHelper::Review(int star) {
    LogCustomEvent("Review", {{"Star", star}});
}

void AnalyticsHelper::Secede(int level) {
    LogCustomEvent("Secede", {{"Level", level}});
}

void AnalyticsHelper::ClickMyAds(int adNo) {
    LogCustomEvent("ClickMyAds", {{"AdNo", adNo}});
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
    std::string text;
    for (const auto& [key, value] : params) {
        text += " " + key + "=";
        text += std::holds_alternative<int>(value) ? std::to_string(std::get<int>(value)) : std::get<std::string>(value);
    }
    engine::Log::Info("> Analytics : ", name, text);
}
