// Frame-loop overhead: objects that each tick and host a waiting routine; and the stage table load.
#include <benchmark/benchmark.h>

#include "bench/support/AllocCounter.h"
#include "bench/support/BenchResources.h"
#include "data/TableManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "platform/Resources.h"

using namespace engine;

namespace {

class Ticker : public ComponentOf<Ticker> {
public:
    int updates = 0;
    Routine Wait() {
        // The loop keeps the routine alive for good: at 1/60 s a frame, each wait lasts about
        // 60,000 frames before the next one begins.
        for (;;) co_await Seconds{1000.0f};
    }

private:
    void Start() override { StartRoutine(Wait()); }
    void Update() override { ++updates; }
};

void BM_FrameLoop(benchmark::State& state) {
    Log::SetQuiet(true);
    Engine engine(EngineConfig{.fixedFrameLength = 1.0 / 60.0});
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) CreateObject("t")->AddComponent<Ticker>();
    // This frame runs before the timed loop, so work done once for new objects stays out of the
    // figures.
    engine.RunFrame();
    bench::AllocationMeter meter;
    for (auto _ : state) {
        // Start and Stop sit inside the timed region, so the meter's own small cost is part of the
        // reported time.
        meter.Start();
        engine.RunFrame();
        meter.Stop();
    }
    meter.Report(state, state.iterations());
    // Seconds per object and frame (printed with an SI prefix: "13n" is 13 ns).
    state.counters["per_object_frame"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameLoop)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_StageTableLoad(benchmark::State& state) {
    Log::SetQuiet(true);
    if (!bench::RequireResources(state)) return;
    Engine engine(EngineConfig{.fixedFrameLength = 1.0 / 60.0});
    // A trial load comes first, so a table that cannot load ends the run with an error instead of
    // a timing of failed loads.
    if (!TableManager().LoadData("tb_stage", TableManager::eType_Xml::eStage)) {
        bench::Fail(state, "the stage table does not load from " + platform::Resources::Root());
        return;
    }
    for (auto _ : state) {
        // A new manager for each pass keeps a load from finding what the previous one stored;
        // building and destroying it is timed too.
        TableManager tables;
        benchmark::DoNotOptimize(tables.LoadData("tb_stage", TableManager::eType_Xml::eStage));
    }
}
BENCHMARK(BM_StageTableLoad)->Unit(benchmark::kMicrosecond);

}  // namespace
