// Opening the level select: its 40 slots starting (their faces from the player's progress, the
// best-score texts) and the frame that lays out and draws their labels, with the text caches
// emptied first, through the null backend and the offscreen one. Run from the source tree (or
// with CRUMBALA_RESOURCES set) so the packaged tables and font are found.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "app/Boot.h"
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
        Log::SetQuiet(true);
        const auto data = std::filesystem::temp_directory_path() / "crumbala-bench-lobby";
        std::string error;
        m_boot = Boot::Start(BootOptions{.resourceRoot = {},
                                         .executablePath = {},
                                         .settingsRoot = {},
                                         .dataFolder = data.string(),
                                         .logFile = false,
                                         .language = "English",
                                         .country = "US",
                                         .seed = 1,
                                         .frameLength = 1.0 / 60,
                                         .screenWidth = 360,
                                         .screenHeight = 640,
                                         .backend = std::move(backend),
                                         .script = {},
                                         .recordLinks = true},
                             error);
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
        state.SkipWithError("the lobby did not start (run from the source tree)");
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
