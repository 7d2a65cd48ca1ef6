// crumbala: the game. A window when there is a display, otherwise (or with --headless) an
// offscreen run; --frames bounds the run. Without a display it says where to play, and a run that
// was asked for nothing in particular plays a short demo headless instead.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "CommandLine.h"
#include "boot/Boot.h"
#include "boot/FramePacer.h"
#include "boot/RunReport.h"
#include "boot/RunScript.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/render/NullBackend.h"
#include "engine/render/SdlOffscreenBackend.h"
#include "engine/render/SdlWindowBackend.h"
#include "platform/Resources.h"
#include "platform/device/Device.h"
#include "play/GameScene.h"
#include "scenes/Scenes.h"

namespace {

constexpr double kFramesPerSecond = 60;
constexpr const char* kDemoScript = "Demo/stage1.txt";
constexpr int kDemoStage = 1;
// The demo ends once the result's buttons are up, and this long after so the picture shows them settled.
constexpr int kDemoFramesAfterButtons = 15;
constexpr int kDemoMaxFrames = 60 * 40;

bool HasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

// A headless run that saves no picture needs no pixels at all.
std::unique_ptr<engine::RenderBackend> MakeBackend(bool headless, bool wantsPicture) {
    std::unique_ptr<engine::RenderBackend> backend;
    if (!headless) backend = engine::SdlWindowBackend::Create("Crumbala");
    if (headless && !wantsPicture) return std::make_unique<engine::NullBackend>(360, 640);
    if (!backend) backend = engine::SdlOffscreenBackend::Create(360, 640);
    if (!backend) {
        engine::Log::Warning("# no SDL renderer: drawing nothing");
        backend = std::make_unique<engine::NullBackend>(360, 640);
    }
    return backend;
}

void SayNoDisplay(bool demo) {
    std::cout << "crumbala: no display here (DISPLAY and WAYLAND_DISPLAY are not set), so no window can open.\n"
                 "  Play it on a desktop, or give it a virtual display: xvfb-run -a scripts/run.sh\n";
    if (demo) std::cout << "  Playing a short demo of stage " << kDemoStage << " headless instead.\n";
}

std::optional<std::vector<ScriptCommand>> LoadScript(const std::string& path) {
    std::string error;
    auto script = RunScript::Load(path, error);
    if (!script) std::cerr << "crumbala: --script " << path << ": " << error << '\n';
    return script;
}

// Runs the demo to its result; prints it and where its picture is. True when the stage ended.
bool PlayDemo(Boot& boot) {
    engine::Engine& engine = boot.Engine();
    int after = -1;
    for (int frame = 0; frame < kDemoMaxFrames && !engine.QuitRequested() && after != 0; ++frame) {
        engine.RunFrame();
        const GameScene* scene = GameScene::existing();
        if (after < 0 && scene && scene->LastOutcome() && !scene->m_bStopBtnsClick) after = kDemoFramesAfterButtons;
        if (after > 0) --after;
    }
    const GameScene* scene = GameScene::existing();
    const bool ended = scene && scene->LastOutcome();
    if (!ended) {
        std::cout << "Demo: stage " << kDemoStage << " ended without a result.\n";
    } else if (*scene->LastOutcome() == GameScene::Outcome::Win) {
        std::printf("Demo: stage %d won; the ball came to rest %.2f from the goal's centre.\n", kDemoStage,
                    static_cast<double>(std::abs(scene->LastBallX())));
    } else {
        std::cout << "Demo: stage " << kDemoStage << " lost; the ball missed the goal.\n";
    }
    const std::string picture =
        platform::Device::DataFolder() + "/demo-stage" + std::to_string(kDemoStage) + ".png";
    if (!boot.Render().SaveScreenshot(picture)) return false;
    std::cout << "Picture of the result: " << picture << '\n';
    return ended;
}

// The script to play: --script, or the demo's in a demo run (which then plays its stage).
std::optional<std::vector<ScriptCommand>> ChooseScript(RunOptions& opt, bool demo) {
    if (demo) {
        opt.scene = "Game";
        opt.stage = kDemoStage;
        opt.script = platform::Resources::Root() + "/" + kDemoScript;
    }
    if (opt.script.empty()) return std::vector<ScriptCommand>{};
    return LoadScript(opt.script);
}

// Everything but the backend and the script, which come after the checks: a window is not
// opened for a run that will not start.
BootOptions MakeBootOptions(const RunOptions& opt, const char* program, double frameLength) {
    BootOptions boot;
    boot.resourceRoot = opt.resources;
    boot.executablePath = program;
    boot.dataFolder = opt.dataDir;
    boot.language = opt.lang;
    boot.seed = opt.seed;
    boot.frameLength = frameLength;
    return boot;
}

void RunFrames(engine::Engine& engine, std::optional<int> frames, bool paced) {
    FramePacer pacer(kFramesPerSecond);
    for (int frame = 0; !engine.QuitRequested() && (!frames || frame < *frames); ++frame) {
        engine.RunFrame();
        if (paced) pacer.Wait();
    }
}

}  // namespace

int main(int argc, char** argv) {
    RegisterScenes();  // --scene is checked against them
    auto parsed = ParseCommandLine(argc, argv);
    if (const int* status = std::get_if<int>(&parsed)) return *status;
    RunOptions opt = std::get<RunOptions>(std::move(parsed));

    const bool noDisplay = !opt.headless && !HasDisplay();
    // The demo stands in for a window run that nothing else was asked of.
    const bool demo = noDisplay && !opt.frames && opt.script.empty() && opt.scene.empty() && !opt.stage;
    const bool headless = opt.headless || noDisplay;
    // Headless frames last 1/60 s of game time, so a run with a seed plays the same every time.
    const double frameLength = opt.fixedDt ? *opt.fixedDt : headless ? 1.0 / kFramesPerSecond : 0.0;
    // A window is held to 60 frames a second of real time, as are open-ended headless runs; a
    // headless run of so many frames goes as fast as it can.
    const bool paced = !demo && (!headless || (!opt.frames && !opt.fixedDt));
    BootOptions bootOptions = MakeBootOptions(opt, argv[0], frameLength);
    // Every check before the first file is written: a bad run leaves the data folder as it was.
    std::string error;
    if (!Boot::Check(bootOptions, demo ? std::optional<int>(kDemoStage) : opt.stage, error)) {
        std::cerr << "crumbala: " << error << '\n';
        return 2;
    }
    auto script = ChooseScript(opt, demo);
    if (!script) return 2;
    if (noDisplay) SayNoDisplay(demo);

    bootOptions.backend = MakeBackend(headless, demo || !opt.screenshot.empty());
    bootOptions.script = std::move(*script);
    auto boot = Boot::Start(std::move(bootOptions), error);
    if (!boot) {
        std::cerr << "crumbala: " << error << '\n';
        return 2;
    }
    // Nobody looks at a headless frame: only the pictures saved are drawn.
    if (headless) boot->Render().SetDrawEveryFrame(false);
    const std::string scene = opt.scene.empty() ? kStartScene : opt.scene;
    if (!boot->EnterScene(scene, opt.stage, error)) {
        std::cerr << "crumbala: " << (opt.stage ? "--stage: " : "--scene: ") << error << '\n';
        return 2;
    }
    if (headless && !opt.frames && !demo) {
        engine::Log::Info("> headless run without --frames: it runs until the script quits or Ctrl-C");
    }

    int status = 0;
    if (demo) {
        status = PlayDemo(*boot) ? 0 : 1;
    } else {
        RunFrames(boot->Engine(), opt.frames, paced);
    }
    const long long frames = boot->Engine().TimeState().frameCount;
    if (!opt.screenshot.empty() && !boot->Render().SaveScreenshot(opt.screenshot)) status = 1;
    if (!opt.report.empty() && !RunReport::Write(opt.report, frames, boot->Seed())) status = 1;
    engine::Log::Info("> Frames drawn : ", boot->Render().FramesDrawn());
    engine::Log::Info("> Frames shown : ", boot->Render().Backend().FramesShown());
    engine::Log::Info("> Quit in scene ", engine::SceneManager::ActiveSceneName(), " after ", frames, " frames");
    return status;
}
