// One analytics event on the main thread, as the game sends them: a name and three parameters,
// one JSON line appended to the data folder's file and flushed. Wall-clock: the write counts.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "platform/online/AnalyticsEmbedded.h"

namespace {

namespace fs = std::filesystem;

void BM_AnalyticsEvent(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    std::string pattern = (fs::temp_directory_path() / "crumbala-bench-analytics-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        state.SkipWithError("cannot make a data folder");
        return;
    }
    {
        platform::AnalyticsEmbedded analytics(pattern);
        const std::vector<platform::AnalyticsParameter> parameters = {
            {"stage", std::int64_t{30}}, {"score", std::int64_t{125000}}, {"mode", std::string("normal")}};
        for (auto _ : state) {
            analytics.LogEvent("Stage_Clear", parameters);
        }
        state.SetItemsProcessed(state.iterations());
    }
    std::error_code ignored;
    fs::remove_all(pattern, ignored);
}
BENCHMARK(BM_AnalyticsEvent)->UseRealTime();

}  // namespace
