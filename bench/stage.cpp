// A whole stage as the program plays it headless: booted through the one start-up, stage 30 from
// the balls' release to its result, with the null backend and with the offscreen backend; and the
// heap allocations of a quiet frame, counted by the benchmarks' allocator hook.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "app/Boot.h"
#include "bench/support/AllocCounter.h"
#include "bench/support/BenchResources.h"
#include "engine/core/Input.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/NullBackend.h"
#include "engine/render/SdlOffscreenBackend.h"
#include "play/GameScene.h"
#include "play/PlayLayers.h"
#include "play/Tile.h"
#include "play/TileManager.h"

namespace {

using namespace engine;

constexpr int kStage = 30;           // four strips, two balls
constexpr int kMaxFrames = 60 * 60;  // a minute of play at most

std::unique_ptr<Boot> StartStage(bool offscreen) {
    Log::SetQuiet(true);
    const auto data = std::filesystem::temp_directory_path() / "crumbala-bench-stage";
    std::filesystem::remove_all(data);
    std::unique_ptr<RenderBackend> backend;
    if (offscreen) backend = SdlOffscreenBackend::Create(360, 640);
    if (!backend) backend = std::make_unique<NullBackend>(360, 640);
    std::string error;
    auto boot = Boot::Start({.resourceRoot = {},
                             .executablePath = bench::ExecutablePath(),
                             .settingsRoot = {},
                             .dataFolder = data.string(),
                             .logFile = false,
                             .language = "English",
                             .country = "US",
                             .seed = 1234,
                             .frameLength = 1.0 / 60,
                             .screenWidth = 360,
                             .screenHeight = 640,
                             .backend = std::move(backend),
                             .script = {},
                             .recordLinks = true},
                            error);
    if (!boot || !boot->EnterScene("Game", kStage, error)) return nullptr;
    return boot;
}

// The screen point of the first tile a tap explodes, as a player's next tap.
std::optional<Vec2> NextTap() {
    const Camera* camera = Camera::main();
    if (!camera || !TileManager::existing()) return std::nullopt;
    for (const Ref<Tile>& tile : TileManager::instance()->GetList()) {
        if (!tile || tile->GetObject()->layer() != kLayerTile || !tile->CompareTag("Untagged")) continue;
        const Vec2 at = tile->GetPolygonToSlice()->Bounds().Center();
        return camera->WorldToScreenPoint({at.x, at.y, 0});
    }
    return std::nullopt;
}

// Plays until the stage ends, tapping one tile every 20 frames; the frames it took.
int PlayToResult(Boot& boot) {
    for (int frame = 0; frame < kMaxFrames; ++frame) {
        const GameScene* scene = GameScene::existing();
        if (scene && scene->LastOutcome()) return frame;
        if (scene && scene->IS_PLAYING() && frame % 20 == 0) {
            if (const auto tap = NextTap()) Input::QueueTap(*tap);
        }
        boot.Engine().RunFrame();
    }
    return kMaxFrames;
}

void StageToResult(benchmark::State& state, bool offscreen) {
    long long frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto boot = StartStage(offscreen);
        if (!boot) {
            state.SkipWithError("the stage does not start");
            return;
        }
        state.ResumeTiming();
        frames += PlayToResult(*boot);
        state.PauseTiming();
        boot.reset();
        state.ResumeTiming();
    }
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}

void BM_StageToResultNull(benchmark::State& state) {
    StageToResult(state, false);
}
BENCHMARK(BM_StageToResultNull)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_StageToResultOffscreen(benchmark::State& state) {
    StageToResult(state, true);
}
BENCHMARK(BM_StageToResultOffscreen)->Unit(benchmark::kMillisecond)->Iterations(3);

// Balls resting on the top strip before the first tap: nothing happens but the frame itself.
std::unique_ptr<Boot> StartQuietStage(benchmark::State& state) {
    auto boot = StartStage(false);
    if (!boot) {
        bench::Fail(state, "the stage does not start");
        return nullptr;
    }
    boot->Engine().RunFrames(120);
    return boot;
}

void BM_QuietFrameAllocations(benchmark::State& state) {
    auto boot = StartQuietStage(state);
    if (!boot) return;
    bench::AllocationMeter meter;
    for (auto _ : state) {
        meter.Start();
        boot->Engine().RunFrame();
        meter.Stop();
    }
    meter.Report(state, state.iterations());
}
BENCHMARK(BM_QuietFrameAllocations)->Unit(benchmark::kMicrosecond);

// ---- outside drawing ----

// Made last, so its LateUpdate ends the frame's work before the render hooks.
class DrawingFence final : public ComponentOf<DrawingFence> {
public:
    bench::AllocationMeter* meter = nullptr;

private:
    void LateUpdate() override {
        if (meter) meter->Stop();
    }
};

// The same quiet frame, counting everything but the render hooks: input, fixed steps, contacts,
// transform sync, updates, routines, destruction.
void BM_QuietFrameAllocationsOutsideDrawing(benchmark::State& state) {
    auto boot = StartQuietStage(state);
    if (!boot) return;
    bench::AllocationMeter meter;
    CreateObject("DrawingFence")->AddComponent<DrawingFence>()->meter = &meter;
    const Engine::HookId resume = boot->Engine().AddRenderHook([&meter] { meter.Start(); });
    boot->Engine().RunFrame();  // the fence's first frame starts it
    for (auto _ : state) {
        meter.Start();
        boot->Engine().RunFrame();
        meter.Stop();
    }
    boot->Engine().RemoveHook(resume);
    meter.Report(state, state.iterations());
}
BENCHMARK(BM_QuietFrameAllocationsOutsideDrawing)->Unit(benchmark::kMicrosecond);

}  // namespace
