// A whole stage as the program plays it headless: booted through the one start-up, stage 30 from
// the balls' release to its result, with the null backend, drawing nothing (a headless run) and
// with the offscreen backend; a quiet
// frame and the drawing of a frame full of debris, offscreen; and the heap allocations of those
// frames, counted by the benchmarks' allocator hook.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "boot/Boot.h"
#include "bench/support/AllocCounter.h"
#include "bench/support/BenchResources.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/NullBackend.h"
#include "engine/render/SdlOffscreenBackend.h"
#include "play/GameScene.h"
#include "play/PlayLayers.h"
#include "play/Tile.h"
#include "play/TileManager.h"
#include "StageBench.h"

namespace {

using namespace engine;

using stagebench::NextTap;
using stagebench::StartStage;

constexpr int kMaxFrames = 60 * 60;  // a minute of play at most

std::unique_ptr<RenderBackend> Backend(bool offscreen) {
    if (offscreen) return SdlOffscreenBackend::Create(360, 640);
    return nullptr;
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

enum class Drawing { Null, Offscreen, None };

void StageToResult(benchmark::State& state, Drawing drawing) {
    long long frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto boot = StartStage(Backend(drawing == Drawing::Offscreen));
        if (!boot) {
            bench::Fail(state, "the stage does not start");
            return;
        }
        // As `crumbala --headless` without --screenshot runs.
        if (drawing == Drawing::None) boot->Render().SetDrawEveryFrame(false);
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
    StageToResult(state, Drawing::Null);
}
BENCHMARK(BM_StageToResultNull)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_StageToResultHeadless(benchmark::State& state) {
    StageToResult(state, Drawing::None);
}
BENCHMARK(BM_StageToResultHeadless)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_StageToResultOffscreen(benchmark::State& state) {
    StageToResult(state, Drawing::Offscreen);
}
BENCHMARK(BM_StageToResultOffscreen)->Unit(benchmark::kMillisecond)->Iterations(3);

// Balls resting on the top strip before the first tap: nothing happens but the frame itself.
std::unique_ptr<Boot> StartQuietStage(benchmark::State& state, bool offscreen = false) {
    auto boot = StartStage(Backend(offscreen));
    if (!boot) {
        bench::Fail(state, "the stage does not start");
        return nullptr;
    }
    boot->Engine().RunFrames(120);
    return boot;
}

// Whole engine frames of the quiet stage, with their allocations.
void QuietFrames(benchmark::State& state, bool offscreen) {
    auto boot = StartQuietStage(state, offscreen);
    if (!boot) return;
    bench::AllocationMeter meter;
    for (auto _ : state) {
        meter.Start();
        boot->Engine().RunFrame();
        meter.Stop();
    }
    meter.Report(state, state.iterations());
}

void BM_QuietFrameAllocations(benchmark::State& state) {
    QuietFrames(state, false);
}
BENCHMARK(BM_QuietFrameAllocations)->Unit(benchmark::kMicrosecond);

// Drawn offscreen.
void BM_QuietFrameOffscreen(benchmark::State& state) {
    QuietFrames(state, true);
}
BENCHMARK(BM_QuietFrameOffscreen)->Unit(benchmark::kMicrosecond);

// Every plain tile of stage 30 exploded leaves some 250 pieces; beyond that, copies of them are
// laid over the view at spread-out places, as a larger field would leave them. The debris counted.
int FillWithManyDebris(Boot& boot, int pieces) {
    int debris = stagebench::FillWithDebris(boot, pieces);
    const Camera* camera = Camera::main();
    if (debris >= pieces || debris == 0 || !camera) return debris;
    std::vector<const SceneObject*> originals;
    for (const Ref<Tile>& tile : TileManager::instance()->GetList()) {
        if (tile && tile->GetObject()->layer() == kLayerDebris) originals.push_back(tile->GetObject());
    }
    const Vec3 low = camera->ScreenToWorldPoint({0, static_cast<float>(Screen::Height())});
    const Vec3 high = camera->ScreenToWorldPoint({static_cast<float>(Screen::Width()), 0});
    std::uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    for (int copy = 0; debris + copy < pieces; ++copy) {
        const SceneObject* original = originals[static_cast<std::size_t>(copy) % originals.size()];
        const Vec3 at{low.x + (high.x - low.x) * next(), low.y + (high.y - low.y) * next(),
                      original->transform()->position().z};
        Instantiate(original, at, original->transform()->rotation(), original->transform()->parent());
    }
    boot.Engine().RunFrame();
    return stagebench::DebrisCount();
}

// Drawing alone (offscreen) of one frame full of debris pieces: the state held still, so every
// iteration draws the same picture.
void BM_DebrisFrameDrawOffscreen(benchmark::State& state) {
    auto boot = StartStage(Backend(true));
    if (!boot) {
        bench::Fail(state, "the stage does not start");
        return;
    }
    const int debris = FillWithManyDebris(*boot, static_cast<int>(state.range(0)));
    if (debris < state.range(0) / 2) {
        bench::Fail(state, "too few debris pieces");
        return;
    }
    bench::AllocationMeter meter;
    for (auto _ : state) {
        meter.Start();
        boot->Render().RenderFrame();
        meter.Stop();
    }
    state.counters["debris"] = debris;
    meter.Report(state, state.iterations());
}
BENCHMARK(BM_DebrisFrameDrawOffscreen)->Arg(279)->Arg(1000)->Unit(benchmark::kMicrosecond);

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

