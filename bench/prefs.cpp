// The protected records on a real store file: a protected write (value, check text and salt index
// in one transaction), a protected read (three lookups and a digest), a whole won stage's writes,
// and the key widget's once-a-second refill query. Times are wall-clock: the file's system calls count.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "persistence/DataManager.h"
#include "persistence/PrefsManager.h"
#include "platform/Settings.h"
#include "platform/device/Device.h"
#include "platform/time/Clock.h"
#include "support/TempDir.h"

namespace {

// A fresh data folder holding a store filled like a player's, removed afterwards. The secrets
// have the real lengths but are the benchmark's own.
class BenchData {
public:
    BenchData() {
        engine::Log::SetQuiet(true);
        platform::SettingsValues settings;
        settings.privateKey = "Bench0Secret0Key";
        settings.salts = {"salt0aaa", "salt1bbbb", "salt2ccc", "salt3ddd", "salt4eeeeee"};
        platform::Settings::Set(settings);
        platform::Device::Init(m_folder.Str());
        for (int stage = 1001; stage <= 1040; ++stage) {
            PrefsManager::SetLevelBestScore(stage, stage * 7);
            PrefsManager::SetLevelBestStar(stage, 3);
        }
        PrefsManager::CLIENT_USER_NAME("Bench");
    }
    ~BenchData() { PrefsManager::CloseStore(); }
    std::string StoreFile() const { return m_folder.Str() + "/prefs.db"; }
    BenchData(const BenchData&) = delete;
    BenchData& operator=(const BenchData&) = delete;

private:
    TempDir m_folder;
};

void BM_ProtectedWriteInt(benchmark::State& state) {
    BenchData data;
    std::int32_t value = 0;
    for (auto _ : state) PrefsManager::EncyptSetInt(PrefsManager::KEY_DB_nGOLD, ++value);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ProtectedWriteInt)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ProtectedReadInt(benchmark::State& state) {
    BenchData data;
    PrefsManager::EncyptSetInt(PrefsManager::KEY_DB_nGOLD, 123456);
    for (auto _ : state) benchmark::DoNotOptimize(PrefsManager::EncyptGetInt(PrefsManager::KEY_DB_nGOLD, 0));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ProtectedReadInt)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The records a won stage writes: its success count, the analytics version, the level, the gold
// and a new best. Arg 1: one write group, one commit (the game's way); arg 0: each write its own
// commit, for comparison.
void BM_WinTransaction(benchmark::State& state) {
    BenchData data;
    const bool grouped = state.range(0) != 0;
    std::int32_t n = 0;
    // Arg 2: one write group while another program holds the store's write lock: the group is
    // kept, and the main loop waits only PrefsManager::kBusyTimeoutMs for the lock.
    sqlite3* holder = nullptr;
    if (state.range(0) == 2) {
        sqlite3_open(data.StoreFile().c_str(), &holder);
        sqlite3_exec(holder, "BEGIN IMMEDIATE; INSERT INTO prefs (key, kind, value) VALUES ('holder', 1, 7)", nullptr,
                     nullptr, nullptr);
    }
    for (auto _ : state) {
        ++n;
        const auto win = [&] {
            PrefsManager::LEVEL_PLAY_SUCCESS(n);
            PrefsManager::APK_VERSION_LEVEL(10107);
            PrefsManager::DB_LEVEL(2 + n % 39);
            PrefsManager::DB_GOLD(27 + n);
            PrefsManager::SetLevelBestScore(1001, 7000 + n % 3000);
        };
        if (grouped) {
            PrefsManager::WriteGroup group("won stage");
            win();
            benchmark::DoNotOptimize(group.End());
        } else {
            win();
        }
    }
    state.SetItemsProcessed(state.iterations());
    sqlite3_close(holder);
}
BENCHMARK(BM_WinTransaction)->ArgName("grouped")->Arg(1)->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Arg 3: keys below full, the widget's usual case; arg 7: full, answered from the count alone.
void BM_GetTicketTime2Refill(benchmark::State& state) {
    BenchData data;
    engine::Engine engine(engine::EngineConfig{.fixedFrameLength = 1.0 / 60.0});
    PrefsManager::USER_TICKET(static_cast<std::int32_t>(state.range(0)));
    PrefsManager::USER_TICKET_LAST_TIME(platform::Clock::Current().NowLocal().ToRefillText());
    DataManager* dataManager = engine::CreateObject("DataManager")->AddComponent<DataManager>();
    for (auto _ : state) benchmark::DoNotOptimize(dataManager->GetTicketTime2Refill());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetTicketTime2Refill)->ArgName("keys")->Arg(3)->Arg(7)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
