#pragma once
// Named events for the event service. This form logs each event with its parameters; the service
// connection joins it with the online services.
#include <string>

class AnalyticsHelper {
public:
    static void Play_Level_Start(int level);
    /// Sent as "Level_10107" before the level is raised.
    static void Level_LevelUp(int level);

private:
    static void Send(const std::string& event, const std::string& param, int value);
};
