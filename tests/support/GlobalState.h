#pragma once
// Everything the game keeps outside an engine: the layer names and collision table, the scene and
// template registries, the resource root, the settings, the clock, the culture, and the game's own
// class-wide values. The harness puts all of it back as the process had it before the first
// harness, so one test's changes never reach the next test run in the same process.
//
// Per-engine state (objects, input, time, the main-thread queue once it belongs to the engine)
// and the device state (reset by Device::Init at every boot) need nothing here. A class-wide
// value added to the game belongs in this list.
#include <any>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "platform/Settings.h"

class GlobalState {
public:
    static GlobalState Capture();
    /// The state captured the first time this is called in the process.
    static const GlobalState& Pristine();
    void Restore() const;

private:
    // Engine
    std::vector<std::string> layerNames;
    std::vector<std::uint32_t> collisionMasks;
    engine::Vec2 gravity;
    bool queriesHitTriggers = true;
    std::vector<std::string> scenes, templates;
    bool logQuiet = false;
    // Platform
    std::string resourceRoot;
    platform::SettingsValues settings;
    std::string culture;
    // Game
    float scaleFactorHeight = 0, scaleFactorWidth = 0;
    bool adminView = false;
    std::string langCode;
    int lobbyReturnMode = 0, betGrade = 0, weekOfYear = 0, lastWeekOfYear = 0;
    bool weeklyLastRankDisable = true;
    std::array<int, 3> reward{};
    std::string msgFunction;
    std::any msgValue;
    int msgType = 0;
};
