#pragma once
// The headless harness: the program's own start-up (boot/Boot) with a fixed frame length, a
// temporary data folder, the real packaged resources (or a folder of the test's own), a seeded
// random source, a manual clock, links recorded instead of opened, and the render system on the
// null backend. Every value the game keeps outside an engine is put back when it goes
// (support/GlobalState.h), so a test starts as the first test of a process would.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "boot/Boot.h"
#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/render/NullBackend.h"
#include "engine/render/SdlOffscreenBackend.h"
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
    /// Draws into real pixels (the offscreen SDL backend) so a test can save a screenshot;
    /// Backend() is then not available.
    bool offscreen = false;
    /// Played from the first frame, as --script plays it.
    std::vector<ScriptCommand> script = {};
    /// Empty: a fresh temporary folder. Another harness's folder starts the app again on its data.
    std::string dataFolder = {};
};

class Harness {
public:
    explicit Harness(HarnessOptions options = {});
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    engine::Engine& Engine() { return m_boot->Engine(); }
    /// The start-up the harness went through, as the program's main has it.
    ::Boot& GetBoot() { return *m_boot; }
    /// What the render system drew in the last frame (null-backend runs).
    const engine::NullBackend& Backend() const { return *m_backend; }
    /// The drawn pixels of a run with HarnessOptions::offscreen; null when SDL could not draw.
    const engine::SdlOffscreenBackend* Offscreen();
    /// The manual clock the game reads while the harness lives (starts 2026-03-02 09:00 local).
    platform::ManualClock& Clock() { return m_clock; }
    const std::string DataFolder() const { return m_dataFolder; }
    void RunFrames(int count) { Engine().RunFrames(count); }
    void RunFrame() { Engine().RunFrame(); }
    /// Loads a scene now, as a run that starts in it (with a stage: as `--scene S --stage N`).
    bool Load(const std::string& scene, std::optional<int> stage = std::nullopt);
    /// Runs frames until the predicate holds, at most maxFrames; true when it held.
    bool RunUntil(const std::function<bool()>& predicate, int maxFrames = 600);

    // Input, seen by the next frame (the calls a run script makes).
    /// A tap at a world point through the main camera; false without a camera.
    bool TapWorld(float x, float y);
    /// A tap at reference pixels of the 720 x 1280 canvas.
    void TapScreen(float px, float py);
    /// A key going down and up in one frame ("escape" is the back key).
    void PressKey(const std::string& name);
    /// The UI button on the active object of that name; false when there is none.
    bool Click(const std::string& name);

    static std::string PackagedResources();
    /// Where a test's picture goes: $CRUMBALA_UI_SCREENSHOT_DIR when set, so it can be looked at.
    static std::string PicturePath(const std::string& name);

private:
    TempDir m_data;
    std::string m_dataFolder;
    platform::ManualClock m_clock;
    const engine::NullBackend* m_backend = nullptr;
    std::unique_ptr<Boot> m_boot;
};
