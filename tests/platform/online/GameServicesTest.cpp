/*
 * Runs LocalGameServices against an SQLite file on disk and checks paging, ranks, sign-in,
 * restarts and recovery from damaged files. The services answer through callbacks, so the
 * fixture's helpers start a request, drain the queue and hand the captured answer back as a plain
 * value. Rank tests compare two independent results: the rank reported for the player, and the
 * rank of the player's row in a page large enough for the whole board. Some tests open the same
 * database through a second SQLite connection, to change rows behind the services' back or to
 * prepare an older file before they start.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "platform/Settings.h"
#include "platform/online/LocalGameServices.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using platform::online::LocalGameServices;
using platform::online::LocalGameServicesConfig;
using platform::online::ScorePage;
using platform::online::ScoreRecord;

// Level_02 must stay out of this list, because a test below uses it as the id of an unknown board.
const std::vector<std::string> kBoards = {"Level_01", "Level_05", "Level_200"};

// A real boards.db in a temp folder and a main-loop queue whose completions run on Drain().
class GameServicesTest : public testing::Test {
protected:
    // With the default of 0 rivals a board starts empty, so a test can count on seeing just the
    // rows it adds itself.
    LocalGameServicesConfig Config(int rivalRows = 0) const {
        LocalGameServicesConfig config;
        config.dataFolder = m_folder.Path();
        config.boardIds = kBoards;
        config.displayName = "Tester";
        config.rivalRows = rivalRows;
        return config;
    }
    // The callback writes to a local by reference, so the queue has to be drained before this
    // returns. A failed sign-in is recorded as a test failure, but the services are still
    // returned.
    std::unique_ptr<LocalGameServices> SignedIn(LocalGameServicesConfig config) {
        auto services = std::make_unique<LocalGameServices>(std::move(config));
        bool ok = false;
        services->Authenticate([&](bool success, const std::string&) { ok = success; });
        m_queue.Drain();
        EXPECT_TRUE(ok);
        return services;
    }
    // Also moves the handle's cursor back to the start, so calling this between two More() calls
    // restarts the paging.
    ScorePage Top(platform::online::Leaderboard& board) {
        ScorePage page;
        board.LoadTopScores([&](const ScorePage& got) { page = got; });
        m_queue.Drain();
        return page;
    }
    // Continues after the last page loaded through the same handle; a second handle for the same
    // board does not share that position.
    ScorePage More(platform::online::Leaderboard& board) {
        ScorePage page;
        board.LoadMoreScores([&](const ScorePage& got) { page = got; });
        m_queue.Drain();
        return page;
    }
    /// The rank of the player's row in a page of the whole board; -1 when it is not there.
    int TestersPlace(platform::online::Leaderboard& whole) {
        // The handle's page size must exceed the row count, or a low-ranked player would be
        // reported as absent. Callers use kRivals + 10: 1500 rivals, the player and one foreign
        // row make 1502 rows, within the limit of 1510.
        const ScorePage page = Top(whole);
        const auto it = std::find_if(page.scores->begin(), page.scores->end(),
                                     [](const ScoreRecord& row) { return row.displayName == "Tester"; });
        return it == page.scores->end() ? -1 : it->rank;
    }
    std::string Report(LocalGameServices& services, const std::string& id, std::int64_t value) {
        // Success is returned as an empty string, so the starting text must be non-empty to keep a
        // callback that did not run from looking like success.
        std::string error = "not answered";
        services.ReportScore(id, value,
                             [&](bool success, const std::string& text) { error = success ? "" : text; });
        m_queue.Drain();
        return error;
    }

    TempDir m_folder;
    // The tests do not pass this queue to the services, yet draining it is what runs their
    // callbacks.
    engine::MainThreadQueue m_queue;
};

TEST_F(GameServicesTest, PagesFollowTheCursorWithoutGapsOrRepeats) {
    auto services = SignedIn(Config(60));
    auto all = services->CreateLeaderboard("Level_05", 100);
    const ScorePage whole = Top(*all);
    ASSERT_TRUE(whole.scores);
    // The player has reported nothing yet, so the rivals are the only rows.
    ASSERT_EQ(whole.scores->size(), 60u);
    // The comparison is strict, so neighbours with equal values still count as sorted.
    EXPECT_TRUE(std::is_sorted(whole.scores->begin(), whole.scores->end(),
                               [](const ScoreRecord& a, const ScoreRecord& b) { return a.value > b.value; }));

    auto board = services->CreateLeaderboard("Level_05", 25);
    std::vector<ScoreRecord> paged;
    std::vector<std::size_t> sizes;
    // A page without scores and a page with an empty list both end the loop, so either is accepted
    // as the answer past the last row.
    for (ScorePage page = Top(*board); page.scores && !page.scores->empty(); page = More(*board)) {
        sizes.push_back(page.scores->size());
        paged.insert(paged.end(), page.scores->begin(), page.scores->end());
    }
    EXPECT_EQ(sizes, (std::vector<std::size_t>{25, 25, 10}));
    ASSERT_EQ(paged.size(), whole.scores->size());
    for (std::size_t i = 0; i < paged.size(); ++i) {
        // Ranks run on across pages: index 25, the first row of the second page, must have rank 26
        // rather than 1.
        EXPECT_EQ(paged[i].rank, static_cast<int>(i) + 1);
        EXPECT_EQ(paged[i].displayName, (*whole.scores)[i].displayName);
        EXPECT_EQ(paged[i].value, (*whole.scores)[i].value);
        EXPECT_EQ(paged[i].boardId, "Level_05");
    }
    // A new top page starts over from rank 1.
    const ScorePage again = Top(*board);
    ASSERT_TRUE(again.scores && !again.scores->empty());
    EXPECT_EQ(again.scores->front().rank, 1);
    // The top page just loaded covers ranks 1 to 25, so the next one starts at 26 even though the
    // loop above had already reached the end.
    EXPECT_EQ(More(*board).scores->front().rank, 26);
}

TEST_F(GameServicesTest, TiedValuesPageInAStableOrder) {
    // Rivals of equal value are told apart by player, so a page boundary inside a tie loses none.
    LocalGameServicesConfig config = Config(30);
    config.packRival = [](std::int64_t, const std::string&) { return std::int64_t{7}; };
    auto services = SignedIn(config);
    // 30 tied rows in pages of 4 give seven full pages and one of 2, so each boundary falls inside
    // the tie. A cursor that remembered only the value could not tell where to resume.
    auto board = services->CreateLeaderboard("Level_01", 4);
    // The set counts distinct players while rows counts what was delivered; a repeated row would
    // raise rows above the size of the set, and a skipped one would lower both.
    std::set<std::string> names;
    int rows = 0;
    for (ScorePage page = Top(*board); page.scores && !page.scores->empty(); page = More(*board)) {
        for (const ScoreRecord& row : *page.scores) names.insert(row.displayName), ++rows;
    }
    EXPECT_EQ(rows, 30);
    EXPECT_EQ(names.size(), 30u);
}

TEST_F(GameServicesTest, CompletionsWaitForTheMainLoop) {
    // Built directly because SignedIn() drains the queue, which would hide the moment between
    // request and answer.
    auto services = std::make_unique<LocalGameServices>(Config());
    bool authenticated = false;
    services->Authenticate([&](bool success, const std::string&) { authenticated = success; });
    EXPECT_FALSE(authenticated);
    EXPECT_FALSE(engine::MainThreadQueue::Empty());
    m_queue.Drain();
    EXPECT_TRUE(authenticated);
    EXPECT_TRUE(services->LocalUser()->authenticated);
}

TEST_F(GameServicesTest, ReportsKeepThePlayersBestAndItsRank) {
    auto services = SignedIn(Config(40));
    auto board = services->CreateLeaderboard("Level_01", 100);
    // Rival rows must not be taken for the player's own record.
    EXPECT_FALSE(Top(*board).player) << "no own record before a report";

    struct Step {
        std::int64_t reported;
        std::int64_t kept;
    };
    // Each step pairs a report with the value expected afterwards: 300,000 after 500,000 leaves
    // 500,000, while 900,000 replaces it.
    for (const Step step : {Step{500'000, 500'000}, Step{300'000, 500'000}, Step{900'000, 900'000},
                            Step{100, 900'000}, Step{-5, 900'000}}) {
        // A report below the best is still answered as a success; it just leaves the record alone.
        EXPECT_EQ(Report(*services, "Level_01", step.reported), "");
        const ScorePage page = Top(*board);
        ASSERT_TRUE(page.player);
        EXPECT_EQ(page.player->value, step.kept);
        EXPECT_EQ(page.player->displayName, "Tester");
        // The own rank agrees with the player's place in the full page.
        const auto it = std::find_if(page.scores->begin(), page.scores->end(),
                                     [](const ScoreRecord& row) { return row.displayName == "Tester"; });
        // The page holds up to 100 rows and the board has 41, so the player's row has to be in it.
        ASSERT_NE(it, page.scores->end());
        EXPECT_EQ(page.player->rank, it->rank);
    }
    // Other boards are untouched.
    EXPECT_FALSE(services->PlayerRecord("Level_05"));
}

// Ranks on a board of many rows, checked against the player's place in one page of the whole
// board, as the player climbs and as another connection adds a row above.
TEST_F(GameServicesTest, TheOwnRankMatchesItsPlaceOnALargeBoard) {
    constexpr int kRivals = 1500;
    LocalGameServicesConfig config = Config(kRivals);
    std::int64_t next = 0;
    // Values cycle through 0, 10, ... 6990. Any 1500 consecutive calls use each of the 700 values
    // two or three times, so the player meets both ties and gaps.
    config.packRival = [&](std::int64_t, const std::string&) { return (next++ % 700) * 10; };
    auto services = SignedIn(config);
    auto whole = services->CreateLeaderboard("Level_01", kRivals + 10);
    const auto placeInWhole = [&] { return TestersPlace(*whole); };
    // A failed ASSERT inside this lambda leaves only the lambda, so the test carries on with the
    // lines after the call.
    const auto climb = [&](std::initializer_list<std::int64_t> values) {
        for (const std::int64_t value : values) {
            ASSERT_EQ(Report(*services, "Level_01", value), "");
            ASSERT_TRUE(services->PlayerRecord("Level_01"));
            EXPECT_EQ(services->PlayerRecord("Level_01")->rank, placeInWhole())
                << "after reporting " << value;
        }
    };
    // -1 lies below the rivals, 5 and 3456 fall between two rival values, and 1000 ties with some.
    // The second 1000 checks that repeating the best changes nothing.
    climb({-1, 5, 1000, 1000, 3456});

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((m_folder.Path() / "boards.db").c_str(), &other), SQLITE_OK);
    // ord holds ~value, which is -value - 1, so ascending ord means descending value: 999999 is
    // stored as -1000000. A row written by hand must keep the two columns in step or it will sort
    // in the wrong place.
    EXPECT_EQ(sqlite3_exec(other,
                           "INSERT INTO scores (board, player, name, value, ord)"
                           " VALUES ('Level_01', 'other', 'Other', 999999, ~999999)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(other);
    // The services took no part in that insert, so a rank remembered from the last report would
    // now be one too small.
    EXPECT_EQ(services->PlayerRecord("Level_01")->rank, placeInWhole()) << "after a row above from elsewhere";

    // 6990 ties with the best rivals, 7000 passes them, and 10 is ignored because 7000 is better.
    climb({6990, 7000, 10});
    // Only the inserted row with 999999 is still above the player's 7000.
    EXPECT_EQ(services->PlayerRecord("Level_01")->rank, 2);
}

// The rank sums counted buckets of four widths; values spread at each width, and across the
// sign, still give the row's place, also after rows leave.
TEST_F(GameServicesTest, TheOwnRankIsItsPlaceWhateverTheSpreadOfValues) {
    constexpr int kRivals = 400;
    const std::int64_t steps[] = {1, 4097, (std::int64_t{1} << 24) + 3, std::int64_t{1} << 40, std::int64_t{1} << 52};
    for (const std::int64_t step : steps) {
        // Each step gets a folder of its own, so rows from the previous step cannot mix with the
        // new spread.
        TempDir folder;
        LocalGameServicesConfig config = Config(kRivals);
        config.dataFolder = folder.Path();
        std::int64_t next = 0;
        // The first 400 calls give -100 to 299 times the step. Even 1200 calls, enough for three
        // boards, would reach only 1099 * 2^52, which still fits in 64 bits.
        config.packRival = [&](std::int64_t, const std::string&) { return (next++ - kRivals / 4) * step; };
        auto services = SignedIn(config);
        auto whole = services->CreateLeaderboard("Level_01", kRivals + 10);
        const auto placeInWhole = [&] { return TestersPlace(*whole); };
        // The values rise, so each report replaces the record and the rank is worked out for a new
        // position. Changing the order would make the lower reports no-ops.
        for (const std::int64_t value : {-step * 200, -step, std::int64_t{0}, step * 10 + 1, step * 150, step * 299,
                                         step * 400}) {
            ASSERT_EQ(Report(*services, "Level_01", value), "");
            EXPECT_EQ(services->PlayerRecord("Level_01")->rank, placeInWhole()) << "step " << step << ", value " << value;
        }
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open((folder.Path() / "boards.db").c_str(), &other), SQLITE_OK);
        // No board is named, so these players leave whichever boards they are on.
        EXPECT_EQ(sqlite3_exec(other, "DELETE FROM scores WHERE player IN ('rival-390', 'rival-399', 'rival-3')",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(other);
        EXPECT_EQ(services->PlayerRecord("Level_01")->rank, placeInWhole()) << "step " << step << " after deletes";
    }
}

// A boards.db written before the bucket counts: its rows are counted once at the next start.
TEST_F(GameServicesTest, AFileFromBeforeTheRankCountsGetsItsRowsCounted) {
    sqlite3* old = nullptr;
    ASSERT_EQ(sqlite3_open((m_folder.Path() / "boards.db").c_str(), &old), SQLITE_OK);
    // Only the scores table and its index are created, with ord filled as ~value. This has to
    // happen before the services first open the folder.
    ASSERT_EQ(sqlite3_exec(old,
                           "CREATE TABLE scores (board TEXT NOT NULL, player TEXT NOT NULL, name TEXT NOT NULL,"
                           " value INTEGER NOT NULL, ord INTEGER NOT NULL, PRIMARY KEY (board, player)) WITHOUT ROWID;"
                           "CREATE INDEX scores_by_rank ON scores (board, ord, player, name, value);"
                           "INSERT INTO scores VALUES ('Level_01', 'a', 'A', 9000, ~9000), ('Level_01', 'b', 'B', 8000, ~8000),"
                           " ('Level_01', 'c', 'C', 7000, ~7000), ('Level_05', 'd', 'D', 9999, ~9999)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(old);
    auto services = SignedIn(Config());
    ASSERT_EQ(Report(*services, "Level_01", 7500), "");
    // 9000 and 8000 are above 7500, and 7000 is below.
    EXPECT_EQ(services->PlayerRecord("Level_01")->rank, 3);
    ASSERT_EQ(Report(*services, "Level_05", 1), "");
    // Only 9999 is above the player here; the rows of Level_01 must not count towards this board's
    // rank.
    EXPECT_EQ(services->PlayerRecord("Level_05")->rank, 2);
}

TEST_F(GameServicesTest, ExtremeValuesOrderCorrectly) {
    LocalGameServicesConfig config = Config(3);
    std::int64_t next = 0;
    // The smallest 64-bit value has no positive counterpart, so ordering by plain negation would
    // overflow. With ~value it maps to the largest value and sorts last.
    const std::int64_t values[] = {std::numeric_limits<std::int64_t>::max(), -1,
                                   std::numeric_limits<std::int64_t>::min()};
    config.packRival = [&](std::int64_t, const std::string&) {
        return values[next++ % 3];
    };  // every board gets the same three
    auto services = SignedIn(config);
    EXPECT_EQ(Report(*services, "Level_01", 0), "");
    auto board = services->CreateLeaderboard("Level_01", 10);
    const ScorePage page = Top(*board);
    ASSERT_TRUE(page.scores);
    std::vector<std::int64_t> got;
    for (const ScoreRecord& row : *page.scores) got.push_back(row.value);
    // Expected best first: the maximum, the player's 0, then -1 and the minimum. This also guards
    // the step across the sign, where 0 and -1 are neighbours.
    EXPECT_EQ(got, (std::vector<std::int64_t>{values[0], 0, -1, values[2]}));
    EXPECT_EQ(page.player->rank, 2);
}

TEST_F(GameServicesTest, TheRecordAndThePlayerIdOutliveARestart) {
    std::string id;
    {
        // The inner block destroys these services before the second instance starts on the same
        // folder, which is what makes it a restart.
        auto services = SignedIn(Config());
        id = services->LocalUser()->id;
        EXPECT_EQ(Report(*services, "Level_200", 1234), "");
    }
    auto services = SignedIn(Config(5));
    EXPECT_EQ(services->LocalUser()->id, id);
    // Nothing has been reported to this instance, so the value can only come from the file.
    const auto record = services->PlayerRecord("Level_200");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->value, 1234);
}

TEST_F(GameServicesTest, RefusesWhatTheGameDoesNotDefine) {
    auto services = SignedIn(Config());
    EXPECT_EQ(services->CreateLeaderboard("Level_02", 25), nullptr);
    EXPECT_EQ(services->CreateLeaderboard("", 25), nullptr);
    // The board is a known one here, so it is the page size of zero that is refused.
    EXPECT_EQ(services->CreateLeaderboard("Level_01", 0), nullptr);
    EXPECT_NE(Report(*services, "Level_02", 10), "");
    EXPECT_FALSE(services->PlayerRecord("Level_02"));
}

TEST_F(GameServicesTest, SignedOutOrUnavailableServicesRefuse) {
    {
        // Built without Authenticate(), unlike the services from SignedIn().
        LocalGameServices services(Config());
        EXPECT_NE(Report(services, "Level_01", 10), "") << "reports need sign-in";
    }
    LocalGameServicesConfig config = Config();
    config.available = false;
    LocalGameServices services(config);
    EXPECT_FALSE(services.IsAvailable());
    EXPECT_EQ(services.LocalUser(), nullptr);
    // ok starts as true so that only an explicit failure clears it, and answered shows that the
    // callback ran at all.
    bool answered = false, ok = true;
    services.Authenticate([&](bool success, const std::string&) { answered = true, ok = success; });
    m_queue.Drain();
    EXPECT_TRUE(answered);
    EXPECT_FALSE(ok);
    EXPECT_EQ(services.CreateLeaderboard("Level_01", 25), nullptr);
}

TEST_F(GameServicesTest, AHandleThatOutlivesItsServicesAnswersWithAnError) {
    auto services = SignedIn(Config());
    auto board = services->CreateLeaderboard("Level_01", 25);
    // The board handle is kept while its services are destroyed; a later request through it must
    // still be answered by way of the queue.
    services.reset();
    const ScorePage page = Top(*board);
    EXPECT_FALSE(page.scores);
    EXPECT_FALSE(page.error.empty());
}

TEST_F(GameServicesTest, ADamagedFileIsMovedAsideAndAFreshBoardTakesItsPlace) {
    const std::string garbage(8192, 'x');
    m_folder.Write("boards.db", garbage);
    // Must exist before the services are built, since the message is logged while they open the
    // file.
    engine::LogCapture log;
    auto services = SignedIn(Config(10));
    EXPECT_TRUE(services->IsOpen());
    EXPECT_TRUE(log.Contains("boards.db was damaged"));
    std::vector<fs::path> aside;
    for (const auto& entry : fs::directory_iterator(m_folder.Path())) {
        // rfind with position 0 matches only at the start of the name, so whatever follows the
        // prefix is left open.
        if (entry.path().filename().string().rfind("boards.db.damaged-", 0) == 0)
            aside.push_back(entry.path());
    }
    ASSERT_EQ(aside.size(), 1u);
    std::ifstream in(aside.front(), std::ios::binary);
    // The damaged file must be kept byte for byte, not emptied or rewritten.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), garbage);
    EXPECT_EQ(Report(*services, "Level_01", 42), "");
    auto board = services->CreateLeaderboard("Level_01", 25);
    // Ten rivals plus the player's new row, which shows that the replacement file was filled and
    // accepts reports.
    EXPECT_EQ(Top(*board).scores->size(), 11u);
}

TEST_F(GameServicesTest, ABadPlayerIdFileGetsANewId) {
    m_folder.Write("player_id", "not an id\n");
    LocalGameServices services(Config());
    // The local user can be read before sign-in. The id is copied because it is compared with a
    // second instance below.
    const std::string id = services.LocalUser()->id;
    EXPECT_EQ(id.size(), 32u);
    // A second instance on the same folder gets the same id, so the replacement was saved and not
    // just held in memory.
    EXPECT_EQ(LocalGameServices(Config()).LocalUser()->id, id);
}

TEST_F(GameServicesTest, TheNameComesFromTheSettingsOrTheOsUser) {
    platform::SettingsValues values;
    ASSERT_TRUE(platform::Settings::Parse(
        R"({"game_services_available": false, "player_name": "Mina", "rival_rows": 12})", "test", values));
    auto config = LocalGameServicesConfig::FromSettings(values, m_folder.Path(), kBoards);
    EXPECT_FALSE(config.available);
    EXPECT_EQ(config.displayName, "Mina");
    EXPECT_EQ(config.rivalRows, 12);

    // Untouched settings carry no player name, which leads to the fallback checked below.
    const platform::SettingsValues defaults;
    config = LocalGameServicesConfig::FromSettings(defaults, m_folder.Path(), kBoards);
    EXPECT_TRUE(config.available);
    EXPECT_EQ(config.rivalRows, 0) << "no rivals unless asked for";
    LocalGameServices services(config);
    // Without a configured name the services use the operating system's user name, and that must
    // not be empty either.
    EXPECT_EQ(services.LocalUser()->displayName, platform::online::OsUserName());
    EXPECT_FALSE(services.LocalUser()->displayName.empty());
}

}  // namespace
