#pragma once
// Named events for the event service, one operation per event; each builds its own parameters
// and never reports a failure to its caller.
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace platform {
class Analytics;
}

class AnalyticsHelper {
public:
    using Value = std::variant<int, std::string>;
    /// In the order they are sent.
    using Params = std::vector<std::pair<std::string, Value>>;

    /// The run's event service, set by the start-up; without one events are only logged.
    static void SetService(platform::Analytics* service) { s_service = service; }
    static platform::Analytics* Service() { return s_service; }

    static void Play_Level_Start(int level);
    /// Sent as "Level_10107" before the level is raised, only by players who won level 1 in this
    /// build (recorded on that win).
    static void Level_LevelUp(int level);
    static void BuyChar(int charNo);
    static void BuyKey(int mode);
    static void Weekly_Reward(int gold);
    static void Review(int star);
    static void Secede(int level);
    /// A promotion picture was tapped: the top picture's row, 11 the start picture, 12 the exit one.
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

private:
    static inline platform::Analytics* s_service = nullptr;
};
