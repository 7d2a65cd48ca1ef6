// The rankings panel over the local game services: opening it on a board (a 25-row top page,
// fetched, stored and laid out, through the frames it takes), with warm and with cleared text
// caches, and scrolling it through 1,000 cached rows, counting the allocations per recycled row.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>

#include "boot/Boot.h"
#include "base/Global.h"
#include "bench/support/AllocCounter.h"
#include "bench/support/BenchBoot.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/NullBackend.h"
#include "engine/render/SdlOffscreenBackend.h"
#include "engine/ui/UIScrollView.h"
#include "engine/ui/UIText.h"
#include "lobby/RankPanel.h"
#include "lobby/RankSlot.h"
#include "platform/device/Device.h"
#include "platform/online/LocalGameServices.h"
#include "scenes/ui/RankPanelLayout.h"
#include "services/GoogleServiceManager.h"
#include "services/gRankManager.h"

namespace {

using namespace engine;
namespace fs = std::filesystem;

constexpr int kBoard = 1;

// The app signed in to local services whose board 1 holds `rivals` rows, with one rankings panel.
class Rankings {
public:
    Rankings(bool offscreen, int rivals) {
        std::unique_ptr<RenderBackend> backend;
        if (offscreen) backend = SdlOffscreenBackend::Create(360, 640);
        m_boot = bench::StartApp(std::move(backend), "crumbala-bench-ranks");
        if (!m_boot) return;
        Global::instance()->CheckInitSetting();
        platform::online::LocalGameServicesConfig config;
        config.dataFolder = fs::path(platform::Device::DataFolder()) / "boards";
        config.boardIds = {gRankManager::BoardId(kBoard)};
        config.displayName = "Bench";
        config.rivalRows = rivals;
        config.packRival = [](std::int64_t score, const std::string& country) {
            return gRankManager::MergeScore_3(score, country);
        };
        m_services = std::make_unique<platform::online::LocalGameServices>(std::move(config));
        platform::online::GameServices::SetCurrent(m_services.get());
        for (int i = 0; i < 10 && !GoogleServiceManager::instance()->IS_CONNECTED(); ++i)
            m_boot->Engine().RunFrame();
        m_panel = BuildRankPanel(nullptr, {.title = "Level 1"});
        m_panel->GetObject()->SetActive(true);
    }

    ~Rankings() {
        platform::online::GameServices::SetCurrent(m_boot ? &m_boot->GameServices() : nullptr);
        m_services.reset();
        m_boot.reset();
    }

    /// Whether the app started and signed in; a benchmark without that says so and skips.
    bool Ready(benchmark::State& state) const {
        const bool ready = m_boot && GoogleServiceManager::instance()->IS_CONNECTED();
        if (!ready) state.SkipWithError("the app did not start or sign in");
        return ready;
    }

    /// Opens the board and runs the frames until its rows are shown, and one that draws them;
    /// the number of frames.
    int Open(bool bForceRefresh) {
        m_panel->View(kBoard, bForceRefresh, false);
        int frames = 1;
        for (; m_panel->IsLoading(); ++frames) m_boot->Engine().RunFrame();
        m_boot->Engine().RunFrame();
        return frames;
    }

    RankPanel& Panel() { return *m_panel; }

    /// Scrolls to the board's last row; the number of rows recycled on the way.
    int ScrollToEnd(int lastRank) {
        const int start = m_panel->StartViewRank();
        const int shown = static_cast<int>(m_panel->RankBars().size());
        while (m_panel->StartViewRank() + shown - 1 < lastRank) {
            m_panel->scrollPanel->MoveBy({0, 48});
            m_boot->Engine().RunFrame();
        }
        return m_panel->StartViewRank() - start;
    }

private:
    std::unique_ptr<Boot> m_boot;
    std::unique_ptr<platform::online::LocalGameServices> m_services;
    RankPanel* m_panel = nullptr;
};

void Open(benchmark::State& state, bool offscreen, bool coldText) {
    Rankings ranks(offscreen, 1000);
    if (!ranks.Ready(state)) return;
    ranks.Open(true);
    long long frames = 0;
    for (auto _ : state) {
        if (coldText) {
            state.PauseTiming();
            ui::ClearTextCaches();
            state.ResumeTiming();
        }
        frames += ranks.Open(true);
    }
    state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
    state.counters["rows"] = static_cast<double>(gRankManager::instance()->RANKS(kBoard).size());
}

void BM_OpenRankPanel25Null(benchmark::State& state) {
    Open(state, false, state.range(0) != 0);
}
BENCHMARK(BM_OpenRankPanel25Null)->ArgName("coldText")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_OpenRankPanel25Offscreen(benchmark::State& state) {
    Open(state, true, state.range(0) != 0);
}
BENCHMARK(BM_OpenRankPanel25Offscreen)->ArgName("coldText")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Through 1,000 rows already cached (the first pass fetched them), so what is counted is the
// recycling: moving a row widget, naming it and filling its labels.
void BM_ScrollThousandRows(benchmark::State& state) {
    Rankings ranks(false, 1000);
    if (!ranks.Ready(state)) return;
    ranks.Open(true);
    ranks.ScrollToEnd(1000);
    long long allocations = 0, recycled = 0, frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ranks.Open(false);
        const auto before = bench::ThreadAllocations().count;
        const long long frameBefore = engine::Time::FrameCount();
        state.ResumeTiming();
        recycled += ranks.ScrollToEnd(1000);
        allocations += bench::ThreadAllocations().count - before;
        frames += engine::Time::FrameCount() - frameBefore;
    }
    state.counters["rows"] = static_cast<double>(recycled) / static_cast<double>(state.iterations());
    state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
    state.counters["allocs/frame"] =
        frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
}
BENCHMARK(BM_ScrollThousandRows)->Unit(benchmark::kMillisecond);

// One row recycled on its own, as a frame of scrolling does it: the widget moved to the far end
// and filled with the next cached row.
void BM_RecycleRow(benchmark::State& state) {
    Rankings ranks(false, 1000);
    if (!ranks.Ready(state)) return;
    ranks.Open(true);
    ranks.ScrollToEnd(1000);
    RankPanel& panel = ranks.Panel();
    const auto& rows = gRankManager::instance()->RANKS(kBoard);
    const int widgets = static_cast<int>(panel.RankBars().size());
    const float bottom = -panel.gridItem->cellSize().y * static_cast<float>(widgets - 1);
    long long allocations = 0, recycled = 0;
    ranks.Open(false);
    for (auto _ : state) {
        const int next = panel.StartViewRank() + widgets;
        if (!rows.contains(next)) {
            state.PauseTiming();
            ranks.Open(false);
            state.ResumeTiming();
            continue;
        }
        const auto before = bench::ThreadAllocations().count;
        const int i = panel.RepositionNext();
        panel.RankBars()[i]->SetScrollInfo(rows.at(next), bottom);
        allocations += bench::ThreadAllocations().count - before;
        ++recycled;
    }
    state.counters["allocs/row"] =
        recycled ? static_cast<double>(allocations) / static_cast<double>(recycled) : 0;
}
BENCHMARK(BM_RecycleRow)->Unit(benchmark::kMicrosecond);

}  // namespace
