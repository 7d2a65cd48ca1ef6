#pragma once
// The headless harness: an engine with a fixed frame length, a temporary data folder, the real
// packaged resources (or a folder of the test's own), a seeded random source, links recorded
// instead of opened, and the game's scenes registered.
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "platform/time/Clock.h"
#include "support/TempDir.h"

struct HarnessOptions {
    double frameLength = 1.0 / 60.0;
    /// Empty: the packaged resources of the source tree.
    std::string resourceRoot = {};
    std::uint32_t seed = 1234;
    std::string language = "English";
    std::string country = "US";
    int screenWidth = 360;
    int screenHeight = 640;
};

class Harness {
public:
    explicit Harness(HarnessOptions options = {});
    ~Harness();

    engine::Engine& Engine() { return *m_engine; }
    /// The manual clock the game reads while the harness lives (starts 2026-03-02 09:00 local).
    platform::ManualClock& Clock() { return m_clock; }
    const std::string DataFolder() const { return m_data.Str(); }
    void RunFrames(int count) { m_engine->RunFrames(count); }
    void RunFrame() { m_engine->RunFrame(); }
    /// Loads a scene now, as a run that starts in it.
    bool Load(const std::string& scene);
    /// Runs frames until the predicate holds, at most maxFrames; true when it held.
    bool RunUntil(const std::function<bool()>& predicate, int maxFrames = 600);

    static std::string PackagedResources();

private:
    TempDir m_data;
    platform::ManualClock m_clock;
    const platform::Clock* m_previousClock = nullptr;
    std::unique_ptr<engine::Engine> m_engine;
};
