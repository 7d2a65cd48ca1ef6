// One analytics event on the main thread, as the game sends them: a name and three parameters,
// one JSON line appended to the data folder's file and flushed. Wall-clock: the write counts.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "platform/online/AnalyticsEmbedded.h"
#include "services/AnalyticsHelper.h"
#include "support/TempDir.h"

namespace {

void BM_AnalyticsEvent(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    const TempDir folder;
    platform::AnalyticsEmbedded analytics(folder.Str());
    const std::vector<platform::AnalyticsParameter> parameters = {
        {"stage", std::int64_t{30}}, {"score", std::int64_t{125000}}, {"mode", std::string("normal")}};
    for (auto _ : state) {
        analytics.LogEvent("Stage_Clear", parameters);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AnalyticsEvent)->UseRealTime();

// The same through the game's helper, as a screen sends it: the parameters built, the line in
// the run's log (quiet here) and the event handed to the service.
void BM_AnalyticsHelperEvent(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    const TempDir folder;
    platform::AnalyticsEmbedded analytics(folder.Str());
    AnalyticsHelper::SetService(&analytics);
    for (auto _ : state) {
        AnalyticsHelper::Play_Multi_Start("KR", "US");
    }
    AnalyticsHelper::SetService(nullptr);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AnalyticsHelperEvent)->UseRealTime();

}  // namespace
