#include "services/AnalyticsHelper.h"

#include "engine/core/Log.h"

void AnalyticsHelper::Play_Level_Start(int level) {
    Send("Play_Level_Start", "Stage", level);
}

void AnalyticsHelper::Level_LevelUp(int level) {
    Send("Level_10107", "Stage", level);
}

void AnalyticsHelper::Send(const std::string& event, const std::string& param, int value) {
    engine::Log::Info("> Analytics : ", event, " ", param, "=", value);
}
