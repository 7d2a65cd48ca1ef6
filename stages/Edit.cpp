/*
 * Starts the game's engine with the stage editor on top and runs it frame by frame until it quits
 * or a frame limit is reached. Whether the run is headless is settled first, since the render
 * backend, the frame length and the pacing all follow from it. The script is read before the
 * engine starts, so a bad one ends the run early. The picture is saved after the last frame, and
 * its success decides the exit code.
 */
#include "stages/Edit.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "boot/Boot.h"
#include "boot/FramePacer.h"
#include "engine/core/Log.h"
#include "engine/render/NullBackend.h"
#include "engine/render/SdlOffscreenBackend.h"
#include "engine/render/SdlWindowBackend.h"
#include "platform/device/Device.h"
#include "stages/editor/EditSession.h"
#include "stages/editor/EditorLayout.h"

namespace {

constexpr double kFramesPerSecond = 60;

// A variable that is set but empty counts as no display.
bool HasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

std::unique_ptr<engine::RenderBackend> MakeBackend(const EditOptions& options, bool headless) {
    std::unique_ptr<engine::RenderBackend> backend;
    if (!headless) {
        backend = engine::SdlWindowBackend::Create("Crumbala stage editor",
                                                   {.width = options.width, .height = options.height});
    }
    // Headless without a screenshot needs no pixels and goes straight to the null backend. A
    // window that cannot be made falls back to the offscreen backend, and that one to the null
    // backend.
    if (!backend && (headless ? !options.screenshot.empty() : true))
        backend = engine::SdlOffscreenBackend::Create(options.width, options.height);
    if (!backend) backend = std::make_unique<engine::NullBackend>(options.width, options.height);
    return backend;
}

}  // namespace

int RunEdit(const EditOptions& options) {
    const bool headless = options.headless || !HasDisplay();
    if (!options.headless && headless) {
        std::cerr << "crumbala-stages edit: no display here, so no window: running headless\n";
    }
    std::vector<ScriptCommand> script;
    if (!options.script.empty()) {
        std::string error;
        auto loaded = RunScript::Load(options.script, error);
        if (!loaded) {
            std::cerr << "crumbala-stages edit: --script " << options.script << ": " << error << '\n';
            return 2;
        }
        script = std::move(*loaded);
    }
    BootOptions bootOptions;
    bootOptions.resourceRoot = options.resources;
    bootOptions.executablePath = options.executablePath;
    // Tries play the real game, which keeps scores and gold: by default in a folder of the
    // editor's own, so a designer's tries never reach the player's save.
    bootOptions.dataFolder =
        options.dataDir.empty() ? platform::Device::DefaultDataFolder() + "/stage-editor" : options.dataDir;
    bootOptions.seed = options.seed;
    // Headless frames are not paced below, so each gets a fixed length of 1/60 second.
    bootOptions.frameLength = headless ? 1.0 / kFramesPerSecond : 0.0;
    bootOptions.screenWidth = options.width;
    bootOptions.screenHeight = options.height;
    bootOptions.backend = MakeBackend(options, headless);
    bootOptions.script = std::move(script);
    std::string error;
    auto boot = Boot::Start(std::move(bootOptions), error);
    if (!boot) {
        std::cerr << "crumbala-stages edit: " << error << '\n';
        return 2;
    }
    if (headless) boot->Render().SetDrawEveryFrame(false);
    // Declared after boot, so it is destroyed before it, on the early return too.
    EditSession session(options.saveTo, platform::Device::DataFolder() + "/stage-editor-try", EditorLayout::Build);
    if (!session.Start(options.stage, error)) {
        std::cerr << "crumbala-stages edit: " << error << '\n';
        return 2;
    }
    engine::Engine& engine = boot->Engine();
    // Headless with nothing to play, a few frames lay the editor out for its picture.
    const int frames = options.frames > 0 ? options.frames : headless && options.script.empty() ? 3 : 0;
    if (headless && frames <= 0) {
        engine::Log::Info("> headless editor without --frames: it runs until the script quits or Ctrl-C");
    }
    FramePacer pacer(kFramesPerSecond);
    for (int frame = 0; !engine.QuitRequested() && (frames <= 0 || frame < frames); ++frame) {
        engine.RunFrame();
        // Headless runs skip the wait and go as fast as the machine allows.
        if (!headless) pacer.Wait();
    }
    int status = 0;
    if (!options.screenshot.empty() && !boot->Render().SaveScreenshot(options.screenshot)) status = 1;
    if (!session.status.empty()) engine::Log::Info("> stage editor: ", session.status);
    return status;
}
