// The local leaderboards on a real boards.db of 100,000 rows: a top page of 25, the next page, the
// player's own row at the middle and at the bottom of the board, and a score report next to one
// bare SQLite commit with the same sync settings (WAL, FULL), which a report cannot beat.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "engine/core/MainThreadQueue.h"
#include "platform/online/LocalGameServices.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using platform::online::LocalGameServices;
using platform::online::LocalGameServicesConfig;
using platform::online::ScorePage;

constexpr int kRows = 100'000;
constexpr int kPage = 25;
const std::string kBoard = "Level_01";

// One seeded board for every benchmark (seeding it takes about a second), in a temp folder.
class BenchBoards {
public:
    BenchBoards() {
        LocalGameServicesConfig config;
        config.dataFolder = m_folder.Str();
        config.boardIds = {kBoard, "Level_02"};
        config.displayName = "Bench";
        config.rivalRows = kRows;
        m_services = std::make_unique<LocalGameServices>(config);
        m_services->Authenticate([](bool, const std::string&) {});
        m_queue.Drain();
    }
    BenchBoards(const BenchBoards&) = delete;
    BenchBoards& operator=(const BenchBoards&) = delete;

    LocalGameServices& Services() { return *m_services; }
    engine::MainThreadQueue& Queue() { return m_queue; }
    const fs::path& Folder() const { return m_folder.Path(); }
    /// Sets the player's best on the board to exactly `value` (rivals' scores are 0 to 999,999).
    void PlaceOwnRow(std::int64_t value) {
        sqlite3* db = nullptr;
        sqlite3_open((m_folder.Path() / LocalGameServices::kFileName).c_str(), &db);
        sqlite3_busy_timeout(db, 5000);
        const std::string sql = "DELETE FROM scores WHERE player = '" + m_services->LocalUser()->id + "'";
        sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
        sqlite3_close(db);
        m_services->ReportScore(kBoard, value, [](bool, const std::string&) {});
        m_queue.Drain();
    }

private:
    TempDir m_folder;  // goes last, after the services have closed their file
    engine::MainThreadQueue m_queue;
    std::unique_ptr<LocalGameServices> m_services;
};

BenchBoards& Boards() {
    static BenchBoards boards;
    return boards;
}

void CheckOpen(benchmark::State& state) {
    if (!Boards().Services().IsOpen()) state.SkipWithError("cannot open boards.db");
}

// The request and its completion on the main loop, own row included, as the rankings panel sees it.
void BM_TopPage25(benchmark::State& state) {
    CheckOpen(state);
    Boards().PlaceOwnRow(500'000);
    auto board = Boards().Services().CreateLeaderboard(kBoard, kPage);
    std::size_t rows = 0;
    for (auto _ : state) {
        board->LoadTopScores([&](const ScorePage& page) { rows = page.scores ? page.scores->size() : 0; });
        Boards().Queue().Drain();
    }
    if (rows != kPage) state.SkipWithError("short page");
}
BENCHMARK(BM_TopPage25)->Unit(benchmark::kMicrosecond);

// A page deep in the board: the cursor makes it the same range query as the top page.
void BM_NextPageDeep(benchmark::State& state) {
    CheckOpen(state);
    auto board = Boards().Services().CreateLeaderboard(kBoard, kPage);
    board->LoadTopScores([](const ScorePage&) {});
    for (int i = 0; i < 2000; ++i) board->LoadMoreScores([](const ScorePage&) {});
    Boards().Queue().Drain();
    for (auto _ : state) {
        board->LoadMoreScores([](const ScorePage&) {});
        Boards().Queue().Drain();
        state.PauseTiming();
        board->LoadTopScores([](const ScorePage&) {});
        for (int i = 0; i < 2000; ++i) board->LoadMoreScores([](const ScorePage&) {});
        Boards().Queue().Drain();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_NextPageDeep)->Unit(benchmark::kMicrosecond)->Iterations(20);

// The own row with its rank; the rank counts the rows above it, so the bottom is the worst case.
void BM_OwnRow(benchmark::State& state) {
    CheckOpen(state);
    Boards().PlaceOwnRow(state.range(0));
    std::int32_t rank = 0;
    for (auto _ : state) {
        const auto record = Boards().Services().PlayerRecord(kBoard);
        rank = record ? record->rank : 0;
        benchmark::DoNotOptimize(rank);
    }
    state.counters["rank"] = rank;
}
BENCHMARK(BM_OwnRow)->Arg(2'000'000)->Arg(500'000)->Arg(0)->Unit(benchmark::kMicrosecond);

// A report that raises the best, so every one writes and commits.
void BM_ReportScore(benchmark::State& state) {
    CheckOpen(state);
    Boards().PlaceOwnRow(0);
    std::int64_t value = 0;
    for (auto _ : state) {
        Boards().Services().ReportScore(kBoard, ++value, [](bool, const std::string&) {});
        Boards().Queue().Drain();
    }
}
BENCHMARK(BM_ReportScore)->Unit(benchmark::kMicrosecond);

// The floor: one row replaced in a one-table file with WAL and FULL syncs, one commit each.
void BM_BareCommit(benchmark::State& state) {
    const fs::path file = Boards().Folder() / "bare.db";
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                 " CREATE TABLE IF NOT EXISTS t (k INTEGER PRIMARY KEY, v INTEGER)",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO t (k, v) VALUES (1, ?1)", -1, &statement, nullptr);
    std::int64_t value = 0;
    for (auto _ : state) {
        sqlite3_bind_int64(statement, 1, ++value);
        if (sqlite3_step(statement) != SQLITE_DONE) state.SkipWithError("bare commit failed");
        sqlite3_reset(statement);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
}
BENCHMARK(BM_BareCommit)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// Boards of 1e3 to 1e6 rows, each seeded once into its own folder, for what a start costs: the
// opening of boards.db, and the first own rank and top page read after it.
class SizedBoards {
public:
    explicit SizedBoards(int rows) : m_rows(rows) { Start()->Authenticate([](bool, const std::string&) {}); }
    std::unique_ptr<LocalGameServices> Start() const {
        LocalGameServicesConfig config;
        config.dataFolder = m_folder.Str();
        config.boardIds = {kBoard};
        config.displayName = "Bench";
        config.rivalRows = m_rows;
        auto services = std::make_unique<LocalGameServices>(config);
        services->Authenticate([](bool, const std::string&) {});
        return services;
    }
    void PlaceOwnRow(LocalGameServices& services, engine::MainThreadQueue& queue) const {
        services.ReportScore(kBoard, 1, [](bool, const std::string&) {});  // near the bottom
        queue.Drain();
    }

private:
    TempDir m_folder;
    int m_rows;
};

SizedBoards& Sized(int rows) {
    static std::map<int, std::unique_ptr<SizedBoards>> boards;
    auto& slot = boards[rows];
    if (!slot) slot = std::make_unique<SizedBoards>(rows);
    return *slot;
}

// Opening the services on a board file that is already seeded.
void BM_StartOnSeededBoard(benchmark::State& state) {
    engine::MainThreadQueue queue;
    SizedBoards& boards = Sized(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto services = boards.Start();
        benchmark::DoNotOptimize(services.get());
        state.PauseTiming();
        services.reset();
        queue.Drain();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartOnSeededBoard)->Arg(1'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(5);

// The first own rank and top page after a start, the player near the bottom of the board.
void BM_FirstReadsAfterStart(benchmark::State& state) {
    engine::MainThreadQueue queue;
    SizedBoards& boards = Sized(static_cast<int>(state.range(0)));
    {
        auto services = boards.Start();
        boards.PlaceOwnRow(*services, queue);
    }
    std::int32_t rank = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto services = boards.Start();
        auto board = services->CreateLeaderboard(kBoard, kPage);
        queue.Drain();
        state.ResumeTiming();
        rank = services->PlayerRecord(kBoard)->rank;
        board->LoadTopScores([](const ScorePage&) {});
        queue.Drain();
        state.PauseTiming();
        board.reset();
        services.reset();
        state.ResumeTiming();
    }
    state.counters["rank"] = rank;
}
BENCHMARK(BM_FirstReadsAfterStart)->Arg(1'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMicrosecond)->Iterations(5);

}  // namespace
