// Opening the level select: its 40 slots starting (their faces from the player's progress, the
// best-score texts) and the frame that lays out and draws their labels, with the text caches
// emptied first, through the null backend and the offscreen one.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "boot/Boot.h"
#include "bench/support/BenchBoot.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/render/NullBackend.h"
#include "engine/render/SdlOffscreenBackend.h"
#include "engine/ui/UIText.h"
#include "lobby/LevelPanel.h"
#include "lobby/LobbyManager.h"
#include "persistence/DataManager.h"
#include "scenes/ui/LobbyPanels.h"

using namespace engine;

namespace {

class Lobby {
public:
    explicit Lobby(std::unique_ptr<RenderBackend> backend) {
        std::string error;
        m_boot = bench::StartApp(std::move(backend), "crumbala-bench-lobby", 1);
        if (!m_boot || !m_boot->EnterScene("Lobby", std::nullopt, error)) return;
        m_boot->Engine().RunFrames(2);
        DataManager::instance()->LEVEL(17);  // a mix of open and locked slots
    }
    bool Ready() const { return m_boot && LobbyManager::existing(); }
    Engine& engine() { return m_boot->Engine(); }

    /// A level select that has never been opened in this lobby visit.
    void FreshPanel() {
        LobbyManager& lobby = *LobbyManager::instance();
        if (lobby.m_LevelPanel) Destroy(lobby.m_LevelPanel->GetObject());
        engine().RunFrame();
        lobby.m_LevelPanel = Ref<LevelPanel>(BuildLevelPanel(FindObject("LobbyScreen")));
        ui::ClearTextCaches();
    }

private:
    std::unique_ptr<Boot> m_boot;
};

template <class MakeBackend>
void OpenLevelSelect(benchmark::State& state, MakeBackend make) {
    Lobby lobby(make());
    if (!lobby.Ready()) {
        state.SkipWithError("the lobby did not start");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        lobby.FreshPanel();
        state.ResumeTiming();
        LobbyManager::instance()->OnClickLevelPanel();
        lobby.engine().RunFrame();
    }
}

void BM_OpenLevelSelectNull(benchmark::State& state) {
    OpenLevelSelect(state, [] { return std::make_unique<NullBackend>(360, 640); });
}
BENCHMARK(BM_OpenLevelSelectNull)->Unit(benchmark::kMillisecond);

void BM_OpenLevelSelectOffscreen(benchmark::State& state) {
    OpenLevelSelect(state, [] { return SdlOffscreenBackend::Create(360, 640); });
}
BENCHMARK(BM_OpenLevelSelectOffscreen)->Unit(benchmark::kMillisecond);

}  // namespace
