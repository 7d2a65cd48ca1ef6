// crumbala: the game. A window when there is a display, otherwise (or with --headless) an
// offscreen run; --frames bounds the run.
#include <CLI/CLI.hpp>
#include <cstdlib>
#include <string>

#include "app/CommonManager.h"
#include "app/Global.h"
#include "app/RunReport.h"
#include "app/RunScript.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/NullBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlOffscreenBackend.h"
#include "engine/render/SdlWindowBackend.h"
#include "play/GameSettings.h"
#include "play/PlayLayers.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/Settings.h"
#include "platform/device/Device.h"
#include "scenes/Scenes.h"

namespace {

struct Options {
    bool headless = false;
    int frames = -1;
    double fixedDt = 0;
    std::string dataDir;
    std::string resources;
    std::string scene;
    int stage = -1;
    std::string lang;
    long long seed = -1;
    std::string script;
    std::string screenshot;
    std::string report;
};

bool HasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

std::unique_ptr<engine::RenderBackend> MakeBackend(bool headless) {
    std::unique_ptr<engine::RenderBackend> backend;
    if (!headless) backend = engine::SdlWindowBackend::Create("Crumbala");
    if (!backend) backend = engine::SdlOffscreenBackend::Create(360, 640);
    if (!backend) {
        engine::Log::Warning("# no SDL renderer: drawing nothing");
        backend = std::make_unique<engine::NullBackend>(360, 640);
    }
    return backend;
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    CLI::App cli{"Crumbala - tap the blocks, drop the ball into the goal"};
    cli.add_flag("--headless", opt.headless, "Run offscreen, without audio device");
    cli.add_option("--frames", opt.frames, "Run this many frames, then exit")->check(CLI::NonNegativeNumber);
    cli.add_option("--fixed-dt", opt.fixedDt, "Fixed frame length in seconds (exact replays)")
        ->check(CLI::Range(0.0, 1.0));
    cli.add_option("--data-dir", opt.dataDir, "Folder for the save, logs and downloads");
    cli.add_option("--resources", opt.resources, "Resource folder (default: beside the program)");
    cli.add_option("--scene", opt.scene, "Start in this scene on its own (Game plays the test stage)");
    cli.add_option("--stage", opt.stage, "Stage number to play with --scene Game");
    cli.add_option("--lang", opt.lang, "Interface language: en, ko, ja, de, fr (or the English name)");
    cli.add_option("--seed", opt.seed, "Seed of the random source");
    cli.add_option("--script", opt.script, "Timed taps and keys to play");
    cli.add_option("--screenshot", opt.screenshot, "Write a PNG of the last frame");
    cli.add_option("--report", opt.report, "Write a JSON report when the run ends");
    CLI11_PARSE(cli, argc, argv);

    if (!opt.headless && !HasDisplay()) {
        engine::Log::Info("crumbala: no display found, running headless");
        opt.headless = true;
    }
    if (!platform::Resources::Init(opt.resources, argv[0])) return 2;
    platform::Device::Init(opt.dataDir);
    (void)engine::Log::SetFile(platform::Device::DataFolder() + "/crumbala.log");
    if (!platform::Settings::Load(platform::Resources::Root(), platform::Device::DataFolder())) return 2;
    if (!opt.lang.empty()) {
        const std::string name = platform::Device::LanguageOfLocale(opt.lang);
        platform::Device::SetSystemLanguage(name == "Unknown" ? opt.lang : name);
    }
    if (opt.seed >= 0) platform::Random::Shared().Reseed(static_cast<std::uint32_t>(opt.seed));
    if (opt.headless && opt.fixedDt <= 0) opt.fixedDt = 1.0 / 60.0;
    std::vector<ScriptCommand> script;
    if (!opt.script.empty()) {
        std::string error;
        auto parsed = RunScript::Load(opt.script, error);
        if (!parsed) {
            engine::Log::Error("# script ", opt.script, ": ", error);
            return 2;
        }
        script = std::move(*parsed);
    }

    engine::Engine engine(engine::EngineConfig{.fixedFrameLength = opt.fixedDt});
    engine::Physics::Install(engine);
    DefinePlayFieldLayers();
    engine::RenderSystem render(MakeBackend(opt.headless));
    RegisterScenes();
    RunScript::WorldToScreen = [](engine::Vec2 world) -> std::optional<engine::Vec2> {
        const engine::Camera* camera = engine::Camera::main();
        if (!camera) return std::nullopt;
        return camera->WorldToScreenPoint({world.x, world.y, 0});
    };
    if (!script.empty()) {
        engine::SceneObject* player = engine::CreateObject("RunScript");
        player->AddComponent<RunScript>()->SetCommands(std::move(script));
        engine::SceneManager::MarkSurvivor(player);
    }
    const std::string scene = opt.scene.empty() ? kStartScene : opt.scene;
    if (opt.stage >= 0 && (scene == "Game" || scene == "Quest")) {
        // A chosen stage: set the app up first, as the lobby would have, then enter play.
        Global::instance()->CheckInitSetting();
        GameSettings::instance()->SetStageNo(opt.stage);
        CommonManager::instance()->strSceneCur = scene;
    }
    if (!engine::SceneManager::LoadSceneNow(scene)) return 2;

    for (int frame = 0; !engine.QuitRequested() && (opt.frames < 0 || frame < opt.frames); ++frame) {
        engine.RunFrame();
    }
    int status = 0;
    if (!opt.screenshot.empty()) {
        if (!render.SaveScreenshot(opt.screenshot)) status = 1;
    }
    if (!opt.report.empty() && !RunReport::Write(opt.report, engine.TimeState().frameCount)) status = 1;
    engine::Log::Info("> Quit in scene ", engine::SceneManager::ActiveSceneName(), " after ",
                      engine.TimeState().frameCount, " frames");
    return status;
}
