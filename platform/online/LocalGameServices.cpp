/*
 * Runs leaderboards on the local machine: scores live in one SQLite file and the player's id in a
 * small text file beside it. LocalGameServices owns the database object and hands out leaderboards
 * that hold only a weak reference to it plus their own place in the paging. Queries run at once on
 * the calling thread, and only the callbacks are posted to the main loop. A score is accepted only
 * after Authenticate has succeeded, and a board gets its made-up rivals just before its first use.
 * Page order and rank share one key, the complemented value and then the player id, so both agree
 * on ties.
 */
#include "platform/online/LocalGameServices.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <limits>
#include <map>
#include <random>
#include <sstream>
#include <system_error>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "platform/Settings.h"
#include "platform/store/PreferenceStore.h"
#include "platform/store/SqliteFile.h"

namespace platform::online {
namespace {

constexpr const char* kTag = "boards";

// `ord` is the bitwise complement of the value: ascending ord is descending value without the
// overflow of negating the smallest value, so a page is one forward range of the index.
// A rank must not count every row above the player's: rank_counts keeps, for each board, how many
// rows fall in each bucket of ord at five widths (2^50, 2^40, 2^30, 2^20 and 2^10 values), kept
// by triggers in the writing transaction. The rows before a key are then five sums of at most
// 1,024 buckets each (the widest: of the few there are) and a count inside one bucket of 1,024
// values.
// The file is made again from nothing when it is damaged, so a start checks its header and schema
// only; a full check would read every page, hundreds of MB on a board with many rival rows.
constexpr sqlite::FileShape kShape{
    .tag = kTag,
    .table = "scores",
    .probe = "SELECT board, player, name, value, ord FROM scores LIMIT 0",
    .schema = "CREATE TABLE IF NOT EXISTS scores ("
              " board TEXT NOT NULL, player TEXT NOT NULL, name TEXT NOT NULL, value INTEGER NOT NULL,"
              " ord INTEGER NOT NULL, PRIMARY KEY (board, player)) WITHOUT ROWID;"
              "CREATE INDEX IF NOT EXISTS scores_by_rank ON scores (board, ord, player, name, value);"
              "CREATE TABLE IF NOT EXISTS seeded (board TEXT PRIMARY KEY NOT NULL, rows INTEGER NOT NULL)"
              " WITHOUT ROWID;"
              "CREATE TABLE IF NOT EXISTS rank_shifts (shift INTEGER PRIMARY KEY);"
              "INSERT OR IGNORE INTO rank_shifts VALUES (10), (20), (30), (40), (50);"
              "CREATE TABLE IF NOT EXISTS rank_counts (board TEXT NOT NULL, shift INTEGER NOT NULL,"
              " bucket INTEGER NOT NULL, n INTEGER NOT NULL, PRIMARY KEY (board, shift, bucket)) WITHOUT ROWID;"
              "CREATE TRIGGER IF NOT EXISTS scores_counted AFTER INSERT ON scores BEGIN"
              " INSERT INTO rank_counts SELECT NEW.board, shift, NEW.ord >> shift, 1 FROM rank_shifts WHERE true"
              " ON CONFLICT (board, shift, bucket) DO UPDATE SET n = n + 1; END;"
              "CREATE TRIGGER IF NOT EXISTS scores_recounted AFTER UPDATE OF ord ON scores"
              " WHEN OLD.ord <> NEW.ord BEGIN"
              " UPDATE rank_counts SET n = n - 1 WHERE board = OLD.board AND (shift, bucket) IN"
              " (SELECT shift, OLD.ord >> shift FROM rank_shifts);"
              " INSERT INTO rank_counts SELECT NEW.board, shift, NEW.ord >> shift, 1 FROM rank_shifts WHERE true"
              " ON CONFLICT (board, shift, bucket) DO UPDATE SET n = n + 1; END;"
              "CREATE TRIGGER IF NOT EXISTS scores_uncounted AFTER DELETE ON scores BEGIN"
              " UPDATE rank_counts SET n = n - 1 WHERE board = OLD.board AND (shift, bucket) IN"
              " (SELECT shift, OLD.ord >> shift FROM rank_shifts); END",
    .schemaStep = "create tables",
    .checkWholeFile = false,
};

// A file from before rank_counts gets its counts once; user_version says they are there.
constexpr const char* kCountExistingRows =
    "BEGIN IMMEDIATE;"
    "DELETE FROM rank_counts;"
    "INSERT INTO rank_counts SELECT board, shift, ord >> shift, count(*) FROM scores, rank_shifts GROUP BY 1, 2, 3;"
    "PRAGMA user_version = 1;"
    "COMMIT";

// For example 5 becomes -6 and 3 becomes -4, so the higher score sorts first. The smallest 64-bit
// value maps to the largest, so every input has a distinct result.
std::int64_t Ord(std::int64_t value) {
    return ~value;
}

using sqlite::BindText;

// Copies the text, since SQLite's pointer dies with the next step or reset. The text is asked for
// before its byte count, because fetching it may convert the value and change the length. NULL
// becomes an empty string.
std::string ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text != nullptr
               ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)))
               : std::string();
}

// Accepts exactly what LoadOrCreatePlayerId writes, 32 lowercase hex digits; capitals or a
// trailing carriage return make it fail.
bool IsPlayerId(const std::string& text) {
    return text.size() == 32 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

}  // namespace

// Where the last delivered row stands, so the next page starts right after it.
struct Cursor {
    // While false, Page reads from the top and restarts the rank.
    bool valid = false;
    // Together with player this is the full sort key. ord alone would not do: rows with equal
    // scores could be skipped or repeated between pages.
    std::int64_t ord = 0;
    std::string player;
    // Rank of the last row delivered, so the next row is rank + 1.
    std::int32_t rank = 0;
};

// Owns the connection and its prepared statements, each reused for every call of its kind. Page,
// Record, Report and Seed check m_db first, so after a failed Open they do nothing and report no
// result.
class BoardsDatabase {
public:
    bool Open(const std::filesystem::path& folder);
    bool IsOpen() const { return m_db != nullptr; }
    /// Fills page.scores from the row after `cursor` (from the top when it is not valid).
    std::optional<std::vector<ScoreRecord>> Page(const std::string& board, int count, Cursor& cursor);
    // Nothing when the player has no row or the read fails; a record with rank -1 when only the
    // counting failed.
    std::optional<ScoreRecord> Record(const std::string& board, const std::string& player);
    // True also when the stored value was already as good and nothing was written.
    bool Report(const std::string& board, const std::string& player, const std::string& name,
                std::int64_t value);
    void Seed(const std::string& board, const LocalGameServicesConfig& config);
    std::string Error() const { return m_db ? sqlite3_errmsg(m_db.get()) : "leaderboards are not open"; }

private:
    using Statement = sqlite::Statement;

    sqlite::OpenResult Prepare(sqlite3* db);
    void Close();
    /// Rows before a key: before the key's place in the order, whether a row is there or not.
    std::optional<std::int32_t> RowsBefore(const std::string& board, std::int64_t ord,
                                           const std::string& player);

    void LogFailure(const char* what) const {
        engine::Log::Error(kTag, ": ", what, " failed on ", m_file.string(), " (", Error(), ")");
    }

    std::filesystem::path m_file;
    sqlite::Database m_db;
    // Declared after m_db so that they are destroyed before it: members go in reverse order, and
    // statements must be finalised before their connection closes.
    Statement m_top, m_after, m_record, m_rankOf, m_report, m_seeded, m_markSeeded;
};

bool BoardsDatabase::Open(const std::filesystem::path& folder) {
    std::error_code error;
    // The error is not looked at here; a folder that could not be made shows up as a failed open
    // below.
    std::filesystem::create_directories(folder, error);
    m_file = folder / LocalGameServices::kFileName;
    const sqlite::OpenHooks hooks{
        .connected = [](sqlite3* db) { sqlite3_busy_timeout(db, PreferenceStore::kBusyTimeoutMs); },
        .ready = [this](sqlite3* db) { return Prepare(db); },
    };
    // Close also drops any statements that Prepare had already filled, so IsOpen is false and no
    // statement is left without a connection.
    if (sqlite::OpenChecked(m_file, kShape, hooks, m_db).opening == sqlite::Opening::Failed) {
        engine::Log::Error(kTag, ": cannot open ", m_file.string(), "; leaderboards are off");
        Close();
        return false;
    }
    // SQLite reports 0 for a file whose user_version was never set, so a new file passes through
    // here too: it has no rows to count and just gets its version set. The script empties
    // rank_counts first, so rows the triggers have already counted are not counted twice.
    std::string version;
    if (sqlite::RunOnce(m_db.get(), "PRAGMA user_version", version) == SQLITE_OK && version == "0" &&
        sqlite3_exec(m_db.get(), kCountExistingRows, nullptr, nullptr, nullptr) != SQLITE_OK) {
        LogFailure("count the rows of every board");
        // sqlite3_exec stops at the first failing statement and can leave the transaction open,
        // which would make the next BEGIN fail. The version stays 0, so the next Open tries the
        // count again.
        sqlite3_exec(m_db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
    return true;
}

void BoardsDatabase::Close() {
    // Same order as destruction: statements first, connection last.
    for (Statement* statement : {&m_top, &m_after, &m_record, &m_rankOf, &m_report, &m_seeded, &m_markSeeded})
        statement->reset();
    m_db.reset();
}

sqlite::OpenResult BoardsDatabase::Prepare(sqlite3* db) {
    // Worked example for m_rankOf: value 5000 has ord -5001. Its bucket is -1 at shifts 50, 40, 30
    // and 20, and -5 at shift 10. The first four sums cover values from 2^20 up. The shift 10 sum
    // takes buckets -1024 to -6, which are values 1048575 down to 5120. The final count walks ord
    // from -5120, so values 5119 to 5001, plus ties at 5000 whose player id sorts earlier. Each
    // range starts where the wider one stopped, so no row is counted twice or missed.
    const std::pair<Statement*, const char*> statements[] = {
        {&m_top,
         "SELECT ord, player, name, value FROM scores WHERE board = ?1 ORDER BY ord, player LIMIT ?2"},
        {&m_after,
         "SELECT ord, player, name, value FROM scores WHERE board = ?1 AND (ord, player) > (?2, ?3)"
         " ORDER BY ord, player LIMIT ?4"},
        {&m_record, "SELECT ord, name, value FROM scores WHERE board = ?1 AND player = ?2"},
        {&m_rankOf,
         "SELECT (SELECT coalesce(sum(n), 0) FROM rank_counts WHERE board = ?1 AND shift = 50 AND bucket < (?2 >> 50))"
         " + (SELECT coalesce(sum(n), 0) FROM rank_counts WHERE board = ?1 AND shift = 40"
         "    AND bucket >= ((?2 >> 50) << 10) AND bucket < (?2 >> 40))"
         " + (SELECT coalesce(sum(n), 0) FROM rank_counts WHERE board = ?1 AND shift = 30"
         "    AND bucket >= ((?2 >> 40) << 10) AND bucket < (?2 >> 30))"
         " + (SELECT coalesce(sum(n), 0) FROM rank_counts WHERE board = ?1 AND shift = 20"
         "    AND bucket >= ((?2 >> 30) << 10) AND bucket < (?2 >> 20))"
         " + (SELECT coalesce(sum(n), 0) FROM rank_counts WHERE board = ?1 AND shift = 10"
         "    AND bucket >= ((?2 >> 20) << 10) AND bucket < (?2 >> 10))"
         " + (SELECT count(*) FROM scores WHERE board = ?1 AND (ord, player) >= ((?2 >> 10) << 10, '')"
         "    AND (ord, player) < (?2, ?3))"},
        {&m_report,
         "INSERT INTO scores (board, player, name, value, ord) VALUES (?1, ?2, ?3, ?4, ?5)"
         " ON CONFLICT (board, player) DO UPDATE SET name = excluded.name, value = excluded.value,"
         " ord = excluded.ord WHERE excluded.value > scores.value"},
        {&m_seeded, "SELECT rows FROM seeded WHERE board = ?1"},
        {&m_markSeeded, "INSERT OR REPLACE INTO seeded (board, rows) VALUES (?1, ?2)"},
    };
    return sqlite::PrepareAll(db, m_file, kTag, statements);
}

// Seeks past the last key instead of using an offset, so a deep page costs no more than the first.
// Ranks are counted on from the cursor: after a page ending at rank 10, the next starts at 11.
// Past the end the result is an empty list and the cursor stays put.
std::optional<std::vector<ScoreRecord>> BoardsDatabase::Page(const std::string& board, int count,
                                                             Cursor& cursor) {
    if (!m_db) return std::nullopt;
    sqlite3_stmt* statement = cursor.valid ? m_after.get() : m_top.get();
    // Resets on every way out; a statement left mid-read would hold its read transaction open and
    // could not be bound again.
    const sqlite::ResetOnExit reset(statement);
    BindText(statement, 1, board);
    if (cursor.valid) {
        sqlite3_bind_int64(statement, 2, cursor.ord);
        BindText(statement, 3, cursor.player);
        sqlite3_bind_int(statement, 4, count);
    } else {
        sqlite3_bind_int(statement, 2, count);
        cursor.rank = 0;
    }
    std::vector<ScoreRecord> rows;
    // A negative count cast straight to size_t would ask for an enormous reservation.
    rows.reserve(static_cast<std::size_t>(std::max(count, 0)));
    // Works on a copy, so the caller's cursor moves only once the whole page has been read.
    Cursor next = cursor;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        // The right side is built before the assignment, so next.rank is still the previous row's
        // rank. m_top and m_after select the same columns in the same order, which lets this one
        // loop serve both.
        next = {true, sqlite3_column_int64(statement, 0), ColumnText(statement, 1), next.rank + 1};
        rows.push_back({next.rank, ColumnText(statement, 2), sqlite3_column_int64(statement, 3), board});
    }
    // Rows read before an error are thrown away with the copied cursor, so asking again fetches
    // the same page.
    if (rc != SQLITE_DONE) {
        LogFailure("read a page");
        return std::nullopt;
    }
    cursor = std::move(next);
    return rows;
}

// Expects an open database; Record has checked that before calling.
std::optional<std::int32_t> BoardsDatabase::RowsBefore(const std::string& board, std::int64_t ord,
                                                       const std::string& player) {
    const sqlite::ResetOnExit reset(m_rankOf.get());
    BindText(m_rankOf.get(), 1, board);
    sqlite3_bind_int64(m_rankOf.get(), 2, ord);
    BindText(m_rankOf.get(), 3, player);
    if (sqlite3_step(m_rankOf.get()) != SQLITE_ROW) {
        LogFailure("count ranks");
        return std::nullopt;
    }
    return sqlite3_column_int(m_rankOf.get(), 0);
}

std::optional<ScoreRecord> BoardsDatabase::Record(const std::string& board, const std::string& player) {
    if (!m_db) return std::nullopt;
    ScoreRecord record;
    std::int64_t ord = 0;
    {
        // The inner block ends this read before RowsBefore starts its own; everything needed is
        // copied out by then.
        const sqlite::ResetOnExit reset(m_record.get());
        BindText(m_record.get(), 1, board);
        BindText(m_record.get(), 2, player);
        if (sqlite3_step(m_record.get()) != SQLITE_ROW) return std::nullopt;
        ord = sqlite3_column_int64(m_record.get(), 0);
        // Rank -1 stands until the count succeeds, so a failed count still gives the player's name
        // and value.
        record = {-1, ColumnText(m_record.get(), 1), sqlite3_column_int64(m_record.get(), 2), board};
    }
    // Four rows before the key make rank 5. A tie is settled by player id as in Page, so equal
    // scores get different ranks here and there alike.
    if (const auto before = RowsBefore(board, ord, player)) {
        record.rank = *before + 1;
    }
    return record;
}

// Inserts the row or raises it. With 900 stored, a report of 700 leaves the whole row alone, name
// included, and still steps to SQLITE_DONE, so it returns true. The triggers adjust rank_counts
// inside the same statement, so counts and rows change together or not at all.
bool BoardsDatabase::Report(const std::string& board, const std::string& player, const std::string& name,
                            std::int64_t value) {
    if (!m_db) return false;
    const sqlite::ResetOnExit reset(m_report.get());
    BindText(m_report.get(), 1, board);
    BindText(m_report.get(), 2, player);
    BindText(m_report.get(), 3, name);
    sqlite3_bind_int64(m_report.get(), 4, value);
    // value and ord must be written as a pair: the update compares value, while paging and ranks
    // read only ord.
    sqlite3_bind_int64(m_report.get(), 5, Ord(value));
    if (sqlite3_step(m_report.get()) != SQLITE_DONE) {
        LogFailure("report a score");
        return false;
    }
    return true;
}

// Fills a board with made-up rivals, all or none. Rivals have fixed ids, rival-1 onwards, and go
// through Report, so running it again raises or adds rows but never duplicates them.
void BoardsDatabase::Seed(const std::string& board, const LocalGameServicesConfig& config) {
    if (!m_db || config.rivalRows <= 0) return;
    {
        const sqlite::ResetOnExit reset(m_seeded.get());
        BindText(m_seeded.get(), 1, board);
        // A board marked with 50 rows is left alone for a request of 50 or 30. A request of 80
        // runs the whole loop again: the random sequence repeats, so the first 50 come out the
        // same under unchanged settings and 51 to 80 are added.
        if (sqlite3_step(m_seeded.get()) == SQLITE_ROW &&
            sqlite3_column_int(m_seeded.get(), 0) >= config.rivalRows)
            return;
    }
    static constexpr std::array kFirst = {"Ari", "Bo",  "Cel", "Dag", "Eno", "Fia", "Gus", "Hal",
                                          "Isa", "Jun", "Kai", "Lio", "Mio", "Nel", "Oda", "Pim"};
    static constexpr std::array kLast = {"ra", "no", "vik", "lee", "mar", "tos", "ka", "den"};
    static constexpr std::array kCountries = {"KR", "US", "JP", "DE", "FR", "BR", "GB", "IN", "CA", "ES"};
    // The board's own top score wins over the default. Clamping at 0 keeps a negative setting from
    // making the modulus below zero or wrapping it to a huge number; a top of 1000 gives scores
    // from 0 to 1000.
    const auto named = config.rivalTopScores.find(board);
    const std::int64_t top = std::max<std::int64_t>(
        named != config.rivalTopScores.end() ? named->second : LocalGameServicesConfig::kRivalTopScore, 0);
    // Seeded by the board, so each board's rivals are the same at every start.
    std::mt19937_64 random(std::hash<std::string>{}(board));
    // One transaction: seeding a large board row by row would sync once per row.
    if (sqlite3_exec(m_db.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        LogFailure("seed rivals");
        return;
    }
    bool ok = true;
    for (int i = 0; i < config.rivalRows && ok; ++i) {
        const std::string name = std::string(kFirst[random() % kFirst.size()]) +
                                 kLast[random() % kLast.size()] + std::to_string(i + 1);
        // Drawn even when packRival is not set and the country goes unused, so the later random
        // numbers do not depend on that setting.
        const std::string country = kCountries[random() % kCountries.size()];
        const auto score = static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(top + 1));
        const std::int64_t value = config.packRival ? config.packRival(score, country) : score;
        ok = Report(board, "rival-" + std::to_string(i + 1), name, value);
    }
    if (ok) {
        // The mark is written in the same transaction as the rows, so a board can't be marked
        // while its rivals are missing. The block resets the statement before the commit.
        const sqlite::ResetOnExit reset(m_markSeeded.get());
        BindText(m_markSeeded.get(), 1, board);
        sqlite3_bind_int(m_markSeeded.get(), 2, config.rivalRows);
        ok = sqlite3_step(m_markSeeded.get()) == SQLITE_DONE;
    }
    if (sqlite3_exec(m_db.get(), ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr) != SQLITE_OK)
        LogFailure("seed rivals");
}

namespace {

// One caller's view of a board, with its own cursor, so two views of the same board page
// independently. It may outlive the services: the weak reference then fails to lock and each load
// answers with an error.
class LocalLeaderboard final : public Leaderboard {
public:
    LocalLeaderboard(std::weak_ptr<BoardsDatabase> boards, std::string id, std::string player, int maxResults)
        : m_boards(std::move(boards)),
          m_id(std::move(id)),
          m_player(std::move(player)),
          m_maxResults(maxResults) {}

    const std::string& GlobalId() const override { return m_id; }
    int MaxResults() const override { return m_maxResults; }
    void LoadTopScores(PageDone done) override {
        // Cleared before the load, so if the top page fails, the next LoadMoreScores starts from
        // the top too.
        m_cursor = {};
        Load(std::move(done));
    }
    void LoadMoreScores(PageDone done) override { Load(std::move(done)); }

private:
    // The read happens before this returns and only the answer waits for the main loop. The cursor
    // has therefore already moved, and two calls in a row fetch consecutive pages without waiting
    // for the first callback.
    void Load(PageDone done) {
        ScorePage page;
        const std::shared_ptr<BoardsDatabase> boards = m_boards.lock();
        if (boards) {
            page.scores = boards->Page(m_id, m_maxResults, m_cursor);
            page.player = boards->Record(m_id, m_player);
            if (!page.scores) page.error = boards->Error();
        } else {
            page.error = "the game services have ended";
        }
        // Captures the callback and page but not this, so the leaderboard may be destroyed before
        // the answer runs.
        engine::MainThreadQueue::Post([done = std::move(done), page = std::move(page)] { done(page); });
    }

    std::weak_ptr<BoardsDatabase> m_boards;
    std::string m_id;
    std::string m_player;
    int m_maxResults;
    Cursor m_cursor;
};

}  // namespace

// rivalTopScores and packRival are not taken from the settings and keep their defaults; a caller
// that wants them sets them on the result. Negative rivalRows become 0, which turns seeding off.
LocalGameServicesConfig LocalGameServicesConfig::FromSettings(const SettingsValues& settings,
                                                              std::filesystem::path dataFolder,
                                                              std::vector<std::string> boardIds) {
    LocalGameServicesConfig config;
    config.dataFolder = std::move(dataFolder);
    config.boardIds = std::move(boardIds);
    config.available = settings.gameServicesAvailable;
    config.displayName = settings.playerName;
    config.rivalRows = std::max(settings.rivalRows, 0);
    return config;
}

LocalGameServices::LocalGameServices(LocalGameServicesConfig config)
    : m_config(std::move(config)), m_boards(std::make_shared<BoardsDatabase>()) {
    // When unavailable, no file or folder is touched. m_boards still exists but stays closed, so
    // IsOpen and PlayerRecord can be called without a null check.
    if (!m_config.available) return;
    m_player.id = LoadOrCreatePlayerId(m_config.dataFolder);
    m_player.displayName = m_config.displayName.empty() ? OsUserName() : m_config.displayName;
    (void)m_boards->Open(m_config.dataFolder);
}

// Rivals are seeded into a board when it is first used, so a start writes none of them.
void LocalGameServices::EnsureSeeded(const std::string& globalId) const {
    // insert reports false for an id already in the set, so Seed is tried once per board for each
    // services object. The id goes in before seeding, so a failed seed is not repeated until a new
    // object is made.
    if (m_config.rivalRows <= 0 || !m_seeded.insert(globalId).second) return;
    m_boards->Seed(globalId, m_config);
}

LocalGameServices::~LocalGameServices() = default;

// Points into this object, so it must not be kept beyond it; a later Authenticate shows through
// the same pointer.
const LocalPlayer* LocalGameServices::LocalUser() const {
    return m_config.available ? &m_player : nullptr;
}

bool LocalGameServices::IsOpen() const {
    return m_boards->IsOpen();
}

bool LocalGameServices::Defines(std::string_view globalId) const {
    return std::find(m_config.boardIds.begin(), m_config.boardIds.end(), globalId) != m_config.boardIds.end();
}

// Depends on availability and the id only, not on the database: with the boards closed, sign-in
// still succeeds and the later requests carry the error. The flag is set before the answer is
// posted, so ReportScore works straight after this call.
void LocalGameServices::Authenticate(AuthenticateDone done) {
    const bool success = m_config.available && !m_player.id.empty();
    m_player.authenticated = success;
    const std::string error = success ? "" : "game services are not available";
    engine::MainThreadQueue::Post([done = std::move(done), success, error] { done(success, error); });
}

std::unique_ptr<Leaderboard> LocalGameServices::CreateLeaderboard(std::string_view globalId, int maxResults) {
    // maxResults must be positive because it becomes the SQL LIMIT, where SQLite takes a negative
    // number as no limit.
    if (!m_config.available || !Defines(globalId) || maxResults <= 0) return nullptr;
    EnsureSeeded(std::string(globalId));
    return std::make_unique<LocalLeaderboard>(m_boards, std::string(globalId), m_player.id, maxResults);
}

void LocalGameServices::ReportScore(std::string_view globalId, std::int64_t value, ReportDone done) {
    std::string error;
    // Success is read from error being empty at the end, so each failing branch must set some
    // text. Seeding sits in the last condition, so a report that is refused never creates rivals.
    if (!m_player.authenticated) {
        error = "the local player is not signed in";
    } else if (!Defines(globalId)) {
        error = "unknown leaderboard " + std::string(globalId);
    } else if (EnsureSeeded(std::string(globalId));
               !m_boards->Report(std::string(globalId), m_player.id, m_player.displayName, value)) {
        error = m_boards->Error();
    }
    const bool success = error.empty();
    engine::MainThreadQueue::Post([done = std::move(done), success, error] { done(success, error); });
}

// Answers directly rather than through the main loop. An id that is not defined is looked up but
// never seeded.
std::optional<ScoreRecord> LocalGameServices::PlayerRecord(std::string_view globalId) const {
    if (Defines(globalId)) EnsureSeeded(std::string(globalId));
    return m_boards->Record(std::string(globalId), m_player.id);
}

// Tries the password database, then USER, then a fixed name, passing over empty strings. The
// result is a copy, as getpwuid's storage may be overwritten by a later call.
std::string OsUserName() {
    if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_name && *entry->pw_name)
        return entry->pw_name;
    if (const char* user = std::getenv("USER"); user && *user) return user;
    return "Player";
}

// The id is the key of the player's scores, so a valid stored one is always kept. If a new one
// can't be stored it is still returned and serves this run, but the next start makes another and
// no longer finds those scores.
std::string LoadOrCreatePlayerId(const std::filesystem::path& folder) {
    const std::filesystem::path file = folder / LocalGameServices::kPlayerIdFileName;
    std::string id;
    if (std::ifstream in(file); in && std::getline(in, id) && IsPlayerId(id)) return id;
    if (std::filesystem::exists(file))
        engine::Log::Warning(kTag, ": ", file.string(), " holds no player id; made a new one");
    std::random_device device;
    std::ostringstream text;
    // Four 32-bit numbers at eight digits each give the 32 that IsPlayerId demands; 0x1a2b is
    // written as 00001a2b. setw applies to one output only, so it has to be repeated for each
    // number.
    for (int i = 0; i < 4; ++i) text << std::hex << std::setw(8) << std::setfill('0') << device();
    id = text.str();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // Written whole, then renamed, so a crash never leaves half an id.
    std::filesystem::path temporary = file;
    // Kept in the same folder so that the rename stays on one file system, where it replaces the
    // old file in a single step.
    temporary += ".tmp";
    {
        // The inner block closes the stream before the file is renamed.
        std::ofstream out(temporary, std::ios::trunc);
        out << id << '\n';
        if (!out.flush()) engine::Log::Error(kTag, ": cannot write ", temporary.string());
    }
    std::filesystem::rename(temporary, file, error);
    // Holds the rename's result only, since that call overwrote whatever create_directories had
    // left.
    if (error)
        engine::Log::Error(kTag, ": cannot store the player id in ", file.string(), " (", error.message(),
                           ")");
    return id;
}

}  // namespace platform::online
