/*
 * Checks what OpenChecked does with a SQLite file: a good one is used as it is, a damaged one is
 * moved aside under a time-stamped name and replaced by a fresh one, and a failure in the caller's
 * own preparation moves nothing. Most tests write garbage where the database belongs, open it, and
 * compare the folder's content with what was written. A fixed clock replaces the program's own
 * during each test, so the names of the copies are known beforehand. A connection must be closed
 * before its file is damaged again.
 */
#include "platform/store/SqliteFile.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "platform/time/Clock.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using platform::sqlite::Database;
using platform::sqlite::Opening;
using platform::sqlite::OpenReport;
using platform::sqlite::OpenResult;
using platform::sqlite::Statement;

// A file of the program's kind, but none of the stores: the helper must not care which it opens.
constexpr platform::sqlite::FileShape kNotes{
    .tag = "notes",
    .table = "notes",
    .probe = "SELECT id, body FROM notes LIMIT 0",
    .schema = "CREATE TABLE IF NOT EXISTS notes (id INTEGER PRIMARY KEY, body TEXT NOT NULL)",
    .schemaStep = "create table",
};

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as empty, so
// a missing copy shows up as a mismatch.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Rows and error text are dropped. A SELECT on an empty table succeeds too, which makes this
// usable as a test of whether a table exists.
bool Execute(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The prefix also matches the "-wal" and "-shm" files that go with a copy, so an empty result
// means that nothing at all was moved. Sorted because directory iteration has no fixed order.
std::vector<std::string> Copies(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("notes.db.damaged-")) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Every copy of this fixture is made in the same second, so the names can only differ by suffix.
class OpenCheckedTest : public ::testing::Test {
protected:
    // The earlier clock is put back in TearDown, since m_clock dies with the fixture and must not
    // stay the current one.
    void SetUp() override { m_previousClock = platform::Clock::SetCurrent(&m_clock); }
    void TearDown() override { platform::Clock::SetCurrent(m_previousClock); }

    fs::path File() const { return m_dir.Path() / "notes.db"; }
    // Closes the previous connection first, so the file is opened anew and not beside a connection
    // that still holds it.
    OpenReport Open() {
        m_db.reset();
        return platform::sqlite::OpenChecked(File(), kNotes, {}, m_db);
    }
    // The text takes the place of the header a SQLite file starts with, so the file cannot pass as
    // a database. The bytes are returned for comparison with the copy.
    std::string Damage(const std::string& what) const {
        const std::string bytes = what + std::string(4096, '\x7f');
        m_dir.Write("notes.db", bytes);
        return bytes;
    }

    // Spells the time set in m_clock below, 2026-03-07 14:05:09, so the two must be changed
    // together.
    static constexpr const char* kStamp = "notes.db.damaged-20260307-140509";
    platform::ManualClock m_clock{platform::DateTime::FromCivil(2026, 3, 7, 14, 5, 9).value()};
    const platform::Clock* m_previousClock = nullptr;
    TempDir m_dir;
    // Declared after m_dir and so destroyed before it: the connection closes while its folder
    // still exists.
    Database m_db;
};

TEST_F(OpenCheckedTest, AGoodFileOpensAsItWasAndNothingIsMoved) {
    // The folder is empty at this point, so creating a new file counts as Opened and not as
    // Replaced.
    ASSERT_EQ(Open().opening, Opening::Opened);
    ASSERT_TRUE(Execute(m_db.get(), "INSERT INTO notes (body) VALUES ('kept')"));
    const OpenReport again = Open();
    EXPECT_EQ(again.opening, Opening::Opened);
    EXPECT_TRUE(again.movedAside.empty());
    sqlite3_stmt* raw = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(m_db.get(), "SELECT body FROM notes", -1, &raw, nullptr), SQLITE_OK);
    // Takes over the raw statement at once, so that it is released before the fixture closes the
    // connection, even if an assertion leaves the test early.
    const Statement read(raw);
    ASSERT_EQ(sqlite3_step(read.get()), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(read.get(), 0)), "kept");
    EXPECT_TRUE(Copies(m_dir.Path()).empty());
}

TEST_F(OpenCheckedTest, ADamagedFileIsMovedAsideByteForByteAndAFreshOneOpens) {
    const std::string bytes = Damage("not a database");
    const std::string log = std::string(8192, 'L') + "\x01\x02";
    // The log must lie beside the database before the opening. It has to arrive next to the copy,
    // under the copy's name plus "-wal", with its content untouched by the failed attempt to open.
    m_dir.Write("notes.db-wal", log);
    engine::LogCapture capture;
    const OpenReport report = Open();
    EXPECT_EQ(report.opening, Opening::Replaced);
    EXPECT_EQ(report.movedAside, m_dir.Path() / kStamp);
    // Compared inside EXPECT_TRUE, which keeps kilobytes of binary out of the message when it
    // fails.
    EXPECT_TRUE(ReadBytes(report.movedAside) == bytes) << "the copy is not the file as found";
    EXPECT_TRUE(ReadBytes(m_dir.Path() / (std::string(kStamp) + "-wal")) == log);
    EXPECT_TRUE(capture.Contains("notes: " + File().string() + " was damaged; moved it to " + kStamp));
    ASSERT_NE(m_db, nullptr);
    EXPECT_TRUE(Execute(m_db.get(), "INSERT INTO notes (body) VALUES ('fresh')"));
    // SQLite made an index for the log it found; it goes along with the rest.
    EXPECT_EQ(Copies(m_dir.Path()), (std::vector<std::string>{kStamp, std::string(kStamp) + "-shm",
                                                               std::string(kStamp) + "-wal"}));
}

// A name is free only if neither the copy nor its log or index exists. With just "...140509-wal"
// in the folder, the new copy becomes "...140509-2" and its own log "...140509-2-wal", so the old
// log is not overwritten.
TEST_F(OpenCheckedTest, EarlierCopiesOfTheSameSecondAreNeverOverwritten) {
    // What is already in the folder, and where the next copy must go instead.
    const struct {
        const char* what;
        std::vector<std::string> present;
        std::string expected;
    } rows[] = {
        {"an earlier copy", {kStamp}, std::string(kStamp) + "-2"},
        {"two earlier copies", {kStamp, std::string(kStamp) + "-2"}, std::string(kStamp) + "-3"},
        // A copy someone deleted may leave its log behind, and that log is all that is left of it.
        {"only an earlier copy's log", {std::string(kStamp) + "-wal"}, std::string(kStamp) + "-2"},
        {"only an earlier copy's index", {std::string(kStamp) + "-shm"}, std::string(kStamp) + "-2"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // A new folder for each row, under the same fixed clock, so each row starts from the same
        // first choice of name.
        const TempDir folder;
        for (const std::string& name : row.present) folder.Write(name, "earlier " + name);
        const std::string bytes = std::string("garbage ") + row.what + std::string(4096, '!');
        folder.Write("notes.db", bytes);
        folder.Write("notes.db-wal", std::string("log of ") + row.what);
        Database db;
        const OpenReport report = platform::sqlite::OpenChecked(folder.Path() / "notes.db", kNotes, {}, db);
        EXPECT_EQ(report.opening, Opening::Replaced);
        EXPECT_EQ(report.movedAside, folder.Path() / row.expected);
        EXPECT_TRUE(ReadBytes(folder.Path() / row.expected) == bytes);
        EXPECT_EQ(ReadBytes(folder.Path() / (row.expected + "-wal")), std::string("log of ") + row.what);
        for (const std::string& name : row.present)
            EXPECT_EQ(ReadBytes(folder.Path() / name), "earlier " + name) << name;
    }
}

TEST_F(OpenCheckedTest, TwoDamagesInOneSecondKeepBothCopies) {
    const std::string first = Damage("first");
    ASSERT_EQ(Open().opening, Opening::Replaced);
    // Open() would close this connection too, but only after Damage() had already written over the
    // file beneath it.
    m_db.reset();
    const std::string second = Damage("second");
    ASSERT_EQ(Open().opening, Opening::Replaced);
    // The list is exact: neither damaged file had a log beside it, so there are no companions to
    // move.
    EXPECT_EQ(Copies(m_dir.Path()), (std::vector<std::string>{kStamp, std::string(kStamp) + "-2"}));
    EXPECT_TRUE(ReadBytes(m_dir.Path() / kStamp) == first);
    EXPECT_TRUE(ReadBytes(m_dir.Path() / (std::string(kStamp) + "-2")) == second);
}

TEST_F(OpenCheckedTest, TheCallersHooksRunOnEveryConnectionInTheirOrder) {
    Damage("hooks");
    std::vector<std::string> calls;
    const platform::sqlite::OpenHooks hooks{
        .connected = [&](sqlite3*) { calls.emplace_back("connected"); },
        .ready =
            [&](sqlite3* db) {
                // The schema is there by now, on the fresh file.
                calls.emplace_back(Execute(db, "SELECT id FROM notes") ? "ready" : "ready without schema");
                return OpenResult::Ok;
            },
    };
    // The first "connected" is for the damaged file and the second for its replacement; "ready"
    // runs once, on the replacement.
    EXPECT_EQ(platform::sqlite::OpenChecked(File(), kNotes, hooks, m_db).opening, Opening::Replaced);
    // The damaged file never reached the caller's statements.
    EXPECT_EQ(calls, (std::vector<std::string>{"connected", "connected", "ready"}));
}

// The file is new and sound, and the second statement fails only because its column does not
// exist. Such an error is the caller's and not damage, so the result is Failed and the file stays
// in place.
TEST_F(OpenCheckedTest, AFailedPreparationClosesEverythingAndMovesNothing) {
    Statement good;
    Statement bad;
    const std::pair<Statement*, const char*> statements[] = {
        {&good, "SELECT id FROM notes"},
        {&bad, "SELECT missing FROM notes"},
    };
    const platform::sqlite::OpenHooks hooks{
        .connected = {},
        .ready = [&](sqlite3* db) { return platform::sqlite::PrepareAll(db, File(), "notes", statements); },
    };
    engine::LogCapture capture;
    EXPECT_EQ(platform::sqlite::OpenChecked(File(), kNotes, hooks, m_db).opening, Opening::Failed);
    EXPECT_TRUE(capture.Contains("notes: SELECT missing FROM notes failed on " + File().string()));
    // The first statement had been prepared before the second failed, so finding it null as well
    // shows that the failure released what had already succeeded.
    EXPECT_EQ(m_db, nullptr);
    // Left prepared, a statement would keep the closed connection and its file open.
    EXPECT_EQ(good, nullptr);
    EXPECT_EQ(bad, nullptr);
    EXPECT_TRUE(Copies(m_dir.Path()).empty());
}

}  // namespace
