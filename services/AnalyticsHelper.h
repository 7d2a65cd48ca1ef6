#pragma once
// Named events for the event service, one operation per event; each builds its own parameters
// and never reports a failure to its caller.
#include <map>
#include <string>
#include <variant>

class AnalyticsHelper {
public:
    using Value = std::variant<int, std::string>;
    using Params = std::map<std::string, Value>;

    static void Play_Level_Start(int level);
    /// Sent as "Level_10107" before the level is raised.
    static void Level_LevelUp(int level);
    static void BuyChar(int charNo);
    static void BuyKey(int mode);
    static void Weekly_Reward(int gold);
    static void Review(int star);
    static void Secede(int level);
    static void ClickMyAds(int adNo);
    static void ClickFullAds(int type);
    static void AdvertiseFail(int type);
    static void Play_Weekly_Success();
    static void Play_Multi_Try(const std::string& code);
    static void Play_Multi_Start(const std::string& country1, const std::string& country2);
    static void BuyItem(int itemNo);
    static void Attendance(int gold);
    static void GoogleConnect(int tryCount);
    static void GoogleConnectFail(int code);
    static void Network_Not();
    static void LogCustomEvent(const std::string& name, const Params& params);
};
