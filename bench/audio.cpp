// Effects are played on every tile explosion and ball contact: the cost of a burst of twenty
// explosions in one frame once the channels exist (reuse of idle ones, then busy ones searched),
// on the silent backend with a clock the benchmark moves on itself.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "services/SoundManager.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "bench/support/BenchResources.h"
#include "platform/device/Device.h"

namespace {

constexpr int kBurst = 20;

void BM_ExplosionBurst(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    if (!bench::RequireResources(state)) return;
    platform::Device::Init((std::filesystem::temp_directory_path() / "crumbala-bench").string());
    double now = 0;
    engine::AudioSystem audio(std::make_unique<engine::NullAudioBackend>([&now] { return now; }));
    engine::Engine engine;
    SoundManager& sound = *SoundManager::instance();
    for (auto _ : state) {
        now += 10;  // every channel has fallen idle
        for (int i = 0; i < kBurst; ++i) sound.PlaySound(eSound::EXPLODE, 0.6f);
    }
    state.counters["channels"] = static_cast<double>(sound.audioList().size());
    state.SetItemsProcessed(state.iterations() * kBurst);
}
BENCHMARK(BM_ExplosionBurst);

}  // namespace
