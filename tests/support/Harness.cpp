/*
 * Boots the game for a test, drives it frame by frame and puts the shared state back afterwards.
 * The constructor restores the pristine globals, installs the manual clock, picks a render backend
 * and hands it to Boot::Start. Loading then goes through the resulting boot object, while taps,
 * keys and clicks are forwarded to RunScript. The destructor tears down the engine before it
 * restores the globals.
 */
#include "support/Harness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

#include "engine/core/MainThreadQueue.h"
#include "engine/render/SdlOffscreenBackend.h"
#include "support/GlobalState.h"

const engine::SdlOffscreenBackend* Harness::Offscreen() {
    // The cast gives null when the run is on the null backend.
    return dynamic_cast<const engine::SdlOffscreenBackend*>(&m_boot->Render().Backend());
}

std::string Harness::PicturePath(const std::string& name) {
    const char* dir = std::getenv("CRUMBALA_UI_SCREENSHOT_DIR");
    // testing::TempDir() already ends in a separator, so the slash is added only to the
    // environment's folder. An empty variable counts as unset.
    return (dir && *dir ? std::string(dir) + "/" : testing::TempDir()) + name;
}

std::string Harness::PackagedResources() {
    if (const char* env = std::getenv("CRUMBALA_RESOURCES"); env && *env) return env;
    return CRUMBALA_SOURCE_RESOURCES;
}

Harness::Harness(HarnessOptions options)
    : m_dataFolder(options.dataFolder.empty() ? m_data.Str() : options.dataFolder) {
    GlobalState::Pristine().Restore();  // also after a test that ran without a harness
    m_clock.Set(*platform::DateTime::FromCivil(2026, 3, 2, 9, 0, 0));
    platform::Clock::SetCurrent(&m_clock);
    std::unique_ptr<engine::RenderBackend> backend;
    if (options.offscreen)
        backend = engine::SdlOffscreenBackend::Create(options.screenWidth, options.screenHeight);
    // Also reached when the offscreen backend could not be created, so such a run goes on without
    // pixels.
    if (!backend) {
        auto null = std::make_unique<engine::NullBackend>(options.screenWidth, options.screenHeight);
        // The raw pointer is taken before ownership moves on into the boot options; it stays null
        // in an offscreen run.
        m_backend = null.get();
        backend = std::move(null);
    }
    std::string error;
    m_boot = Boot::Start(
        BootOptions{
            .resourceRoot = options.resourceRoot.empty() ? PackagedResources() : options.resourceRoot,
            .executablePath = {},
            .settingsRoot = PackagedResources(),
            .dataFolder = m_dataFolder,
            .logFile = false,
            .language = options.language,
            .country = options.country,
            .seed = options.seed,
            .frameLength = options.frameLength,
            .screenWidth = options.screenWidth,
            .screenHeight = options.screenHeight,
            .backend = std::move(backend),
            .script = std::move(options.script),
            .recordLinks = true,
        },
        error);
    if (!m_boot) throw std::runtime_error("the harness cannot boot: " + error);
}

Harness::~Harness() {
    // The engine drops what is still queued for it, so nothing reaches the next test's engine.
    m_boot.reset();
    // Members are destroyed after this body, so m_clock still exists while Restore takes it out of
    // use.
    GlobalState::Pristine().Restore();
}

bool Harness::Load(const std::string& scene, std::optional<int> stage) {
    std::string error;
    const bool loaded = m_boot->EnterScene(scene, stage, error);
    // ADD_FAILURE marks the test as failed but does not stop it, so the caller has to look at the
    // result.
    if (!loaded) ADD_FAILURE() << error;
    return loaded;
}

bool Harness::RunUntil(const std::function<bool()>& predicate, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (predicate()) return true;
        RunFrame();
    }
    // Checks once more after the last frame: with maxFrames 3 the predicate is asked up to four
    // times, and with 0 just once.
    return predicate();
}

bool Harness::TapWorld(float x, float y) {
    return RunScript::TapWorld({x, y});
}
void Harness::TapScreen(float px, float py) {
    RunScript::TapScreen({px, py});
}
void Harness::PressKey(const std::string& name) {
    RunScript::Key(name, "press");
}
bool Harness::Click(const std::string& name) {
    return RunScript::Click(name);
}
