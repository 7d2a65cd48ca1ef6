/*
 * Checks a key-value store kept in an SQLite file called prefs.db: typed reads and writes,
 * recovery from damaged files, locking, transactions, and writers in other processes. Most tests
 * act through the store and then confirm the result through a second store, a reopened one or a
 * plain SQLite connection, so that what counts is the content of the file. Damage tests pin the
 * clock because the name of a copy set aside contains the time. Process tests fork a child that
 * writes to the same folder and signals its progress through a pipe, and the parent waits for it
 * to end before judging the data.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "platform/store/PreferenceStore.h"
#include "platform/store/StoreLock.h"
#include "platform/time/Clock.h"

namespace {

namespace fs = std::filesystem;
using platform::PreferenceStore;

// A folder of its own under the system temp folder, removed with everything in it.
class TempFolder {
public:
    // mkdtemp replaces the X characters in the string it is given, so the path is taken from the
    // pattern after the call. If it fails, the path stays empty.
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "crumbala-prefs-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) m_path = pattern;
    }
    ~TempFolder() {
        std::error_code error;
        // This overload reports a failed removal through the error code, so cleaning up does not
        // throw out of a destructor.
        fs::remove_all(m_path, error);
    }
    // A copy would remove the same folder a second time, possibly while the first owner still uses
    // it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const fs::path& Path() const { return m_path; }
    fs::path File(const std::string& name) const { return m_path / name; }

private:
    fs::path m_path;
};

// Installs a manual clock for one scope, so damaged copies get a known name.
class ClockScope {
public:
    // Installs the clock and keeps the one it replaces, which the destructor puts back. Scopes
    // must therefore end in the reverse order of their start.
    explicit ClockScope(platform::DateTime local)
        : m_clock(local), m_previous(platform::Clock::SetCurrent(&m_clock)) {}
    ~ClockScope() { platform::Clock::SetCurrent(m_previous); }

private:
    // Has to stay declared before m_previous: members are built in this order, and setting up
    // m_previous already hands out this clock's address.
    platform::ManualClock m_clock;
    const platform::Clock* m_previous;
};

// Reads in binary so that bytes compare exactly. A file that cannot be opened gives an empty
// string.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole content of the file. The stream is flushed and closed on return, so the bytes
// are there for the next reader.
void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// SQLite's own verdict on a file, through a connection of its own.
std::string IntegrityOf(const fs::path& file) {
    sqlite3* db = nullptr;
    std::string verdict = "cannot open";
    // Opening read-only means a check never creates the file it is asked about.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            // Copies the text at once, because SQLite's pointer is valid only until the statement
            // is finalized. A sound database answers with the single row "ok".
            verdict = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        } else {
            verdict = sqlite3_errmsg(db);
        }
        // The statement has to be finalized before the connection closes, as SQLite refuses to
        // close one that still has statements.
        sqlite3_finalize(statement);
    }
    // Also reached when opening failed, since SQLite usually hands out a handle even then. Closing
    // a null handle does nothing.
    sqlite3_close(db);
    return verdict;
}

// Runs all statements in the string in turn and stops at the first that fails.
bool Execute(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::vector<std::string> DamagedCopies(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("prefs.db.damaged-")) names.push_back(name);
    }
    // Directory order is unspecified, and tests compare with fixed lists or take the first name.
    // Sorting also puts a copy ahead of its own -wal and -shm files, because their names merely
    // extend it.
    std::sort(names.begin(), names.end());
    return names;
}

// A store of several pages, closed so that everything is in the main file.
void WriteRealStore(const fs::path& folder) {
    PreferenceStore store;
    ASSERT_TRUE(store.Open(folder));
    // 400 values of 200 characters are 80,000 bytes, at least 19 pages of 4096. Cutting the file
    // in half or overwriting one page therefore hits stored data.
    for (int i = 0; i < 400; ++i) {
        ASSERT_TRUE(store.SetString("record_" + std::to_string(i),
                                    std::string(200, static_cast<char>('a' + i % 26))));
    }
}

class PreferenceStoreTest : public ::testing::Test {
protected:
    // A fatal failure here makes the test framework skip the test body, so tests can rely on an
    // open store.
    void SetUp() override { ASSERT_TRUE(m_store.Open(m_folder.Path())); }

    // Declared before the store so that it is destroyed after it: the file is closed by the time
    // the folder is removed.
    TempFolder m_folder;
    PreferenceStore m_store;
};

TEST_F(PreferenceStoreTest, MissingKeysReadAsDefaults) {
    EXPECT_EQ(m_store.FilePath(), m_folder.File("prefs.db"));
    // An absent key is no error. The default depends on the kind asked for: 0, 0.0 or an empty
    // string.
    EXPECT_EQ(m_store.GetInt("DB_GOLD"), 0);
    EXPECT_EQ(m_store.GetFloat("DB_GOLD"), 0.0f);
    EXPECT_EQ(m_store.GetString("DB_GOLD"), "");
    EXPECT_FALSE(m_store.HasKey("DB_GOLD"));
}

TEST_F(PreferenceStoreTest, ValuesComeBackExactlyAfterReopening) {
    const std::pair<std::string, std::int32_t> ints[] = {
        {"zero", 0},
        {"DB_GOLD", 1234},
        {"negative", -7},
        {"max", std::numeric_limits<std::int32_t>::max()},
        {"min", std::numeric_limits<std::int32_t>::min()},
    };
    // These are values that a detour through rounded text or a plain comparison would lose: one
    // close to the largest float, the smallest denormal, an infinity, negative zero and NaN.
    // SQLite turns a NaN bound as a number into NULL, so that one needs care on the way in or out.
    const std::pair<std::string, float> floats[] = {
        {"half", 1.5f},
        {"tiny", -0.0004f},
        {"large", 3.4e38f},
        {"denormal", std::numeric_limits<float>::denorm_min()},
        {"infinite", -std::numeric_limits<float>::infinity()},
        {"negative zero", -0.0f},
        {"nan", std::numeric_limits<float>::quiet_NaN()},
    };
    // Keys and values that would break a statement built by splicing text.
    const std::pair<std::string, std::string> texts[] = {
        {"", "empty key"},
        {"CLIENT_USER_NAME", ""},
        {"DB_TICKET_LAST_TIME", "04/01/2018 10:08:11 AM"},
        {"'; DROP TABLE prefs; --", "' OR '1'='1"},
        {"이름", "골드 金 \"quoted\""},
        {"with nul", std::string("a\0b", 3)},
        {std::string("nul\0key", 7), "other"},
    };
    // The texts containing a NUL were built with an explicit length, because a string made from a
    // plain literal would end at the NUL.
    for (const auto& [key, value] : ints) ASSERT_TRUE(m_store.SetInt(key, value)) << key;
    for (const auto& [key, value] : floats) ASSERT_TRUE(m_store.SetFloat(key, value)) << key;
    for (const auto& [key, value] : texts) ASSERT_TRUE(m_store.SetString(key, value)) << key;
    // Closing first means the values below are read from the file and not from anything the first
    // store held in memory.
    m_store.Close();

    PreferenceStore reopened;
    ASSERT_TRUE(reopened.Open(m_folder.Path()));
    for (const auto& [key, value] : ints) EXPECT_EQ(reopened.GetInt(key), value) << key;
    for (const auto& [key, value] : floats) {
        const float read = reopened.GetFloat(key);
        // NaN is unequal to itself, so it needs its own check.
        if (std::isnan(value)) {
            EXPECT_TRUE(std::isnan(read)) << key;
        } else {
            EXPECT_EQ(read, value) << key;
            // Negative zero compares equal to zero, so only the sign bit shows whether it was
            // kept.
            EXPECT_EQ(std::signbit(read), std::signbit(value)) << key;
        }
    }
    for (const auto& [key, value] : texts) EXPECT_EQ(reopened.GetString(key), value) << key;
    EXPECT_FALSE(reopened.HasKey("nul"));  // the part of a key before a NUL is another key
    EXPECT_EQ(IntegrityOf(m_folder.File("prefs.db")), "ok");
}

TEST_F(PreferenceStoreTest, AKeyReadAsAnotherKindGivesThatKindsDefault) {
    ASSERT_TRUE(m_store.SetInt("value", 5));
    // Reads do not convert between kinds: the integer 5 is neither 5.0 nor the text "5", and
    // further down the text "5" is not parsed into a number.
    EXPECT_EQ(m_store.GetFloat("value"), 0.0f);
    EXPECT_EQ(m_store.GetString("value"), "");

    // A write replaces the kind as well as the value.
    ASSERT_TRUE(m_store.SetString("value", "5"));
    EXPECT_EQ(m_store.GetInt("value"), 0);
    EXPECT_EQ(m_store.GetString("value"), "5");

    ASSERT_TRUE(m_store.SetFloat("value", 2.5f));
    EXPECT_EQ(m_store.GetInt("value"), 0);
    EXPECT_EQ(m_store.GetString("value"), "");
    EXPECT_EQ(m_store.GetFloat("value"), 2.5f);
    EXPECT_TRUE(m_store.HasKey("value"));
}

TEST_F(PreferenceStoreTest, DeletesOneKeyOrAll) {
    ASSERT_TRUE(m_store.SetInt("DB_GOLD", 10));
    ASSERT_TRUE(m_store.SetString("DB_GOLD_encryption_check", "0123456789abcdef0123456789abcdef"));
    ASSERT_TRUE(m_store.SetInt("DB_LEVEL", 3));

    EXPECT_TRUE(m_store.DeleteKey("DB_GOLD"));
    // Deleting a key that was never stored also succeeds. The result reports a failure of the
    // store, not whether something was removed.
    EXPECT_TRUE(m_store.DeleteKey("never stored"));
    EXPECT_FALSE(m_store.HasKey("DB_GOLD"));
    EXPECT_EQ(m_store.GetInt("DB_GOLD"), 0);
    // Deletion matches the whole key, so a key that merely starts with the deleted name stays.
    EXPECT_TRUE(m_store.HasKey("DB_GOLD_encryption_check"));
    EXPECT_EQ(m_store.GetInt("DB_LEVEL"), 3);

    EXPECT_TRUE(m_store.DeleteAll());
    EXPECT_FALSE(m_store.HasKey("DB_GOLD_encryption_check"));
    EXPECT_FALSE(m_store.HasKey("DB_LEVEL"));
    // The store stays usable after being emptied. The reopened store then has to show both the
    // deletions and this later write.
    ASSERT_TRUE(m_store.SetInt("DB_LEVEL", 4));
    m_store.Close();

    PreferenceStore reopened;
    ASSERT_TRUE(reopened.Open(m_folder.Path()));
    EXPECT_EQ(reopened.GetInt("DB_LEVEL"), 4);
    EXPECT_FALSE(reopened.HasKey("DB_GOLD_encryption_check"));
}

// Runs several kinds of unusable file through the same steps: damage, open, compare the copy set
// aside, then use the fresh store.
TEST(PreferenceStoreRecoveryTest, MovesADamagedFileAsideAndStartsFresh) {
    const struct {
        const char* what;
        std::function<void(const TempFolder&)> damage;
        std::vector<std::string> companions;  // -wal / -shm files that must move with it
    } rows[] = {
        {"garbage bytes",
         [](const TempFolder& folder) {
             // Grows in steps of 23 characters and ends at 8211 bytes, so the file is larger than
             // two pages of 4096.
             std::string garbage;
             while (garbage.size() < 8192) garbage += "this is not a database ";
             WriteBytes(folder.File("prefs.db"), garbage);
             // Leftover log and index files have to move with their database. If they stayed, the
             // fresh prefs.db would be opened next to a log that is not its own.
             WriteBytes(folder.File("prefs.db-wal"), "stale log");
             WriteBytes(folder.File("prefs.db-shm"), "stale index");
         },
         {"-wal", "-shm"}},
        {"a truncated store",
         [](const TempFolder& folder) {
             WriteRealStore(folder.Path());
             // The remaining half still begins with a valid header, but pages that the database
             // refers to are gone.
             fs::resize_file(folder.File("prefs.db"), fs::file_size(folder.File("prefs.db")) / 2);
         },
         {}},
        {"pages overwritten behind a good header",
         [](const TempFolder& folder) {
             WriteRealStore(folder.Path());
             std::string bytes = ReadBytes(folder.File("prefs.db"));
             // Guarantees that the file has more than three pages, so the overwrite below stays
             // inside it.
             ASSERT_GT(bytes.size(), 3 * 4096u);
             // Overwrites bytes 8192 to 12287, the third page. The header in the first page stays
             // intact, so looking at the header alone would not reveal the damage.
             std::fill(bytes.begin() + 2 * 4096, bytes.begin() + 3 * 4096, '\x5a');
             WriteBytes(folder.File("prefs.db"), bytes);
         },
         {}},
        {"another program's database",
         [](const TempFolder& folder) {
             sqlite3* db = nullptr;
             ASSERT_EQ(sqlite3_open(folder.File("prefs.db").c_str(), &db), SQLITE_OK);
             // This file is sound SQLite, but its prefs table has columns other than those the
             // store works with. It is expected to be treated like a damaged file.
             EXPECT_TRUE(Execute(
                 db, "CREATE TABLE prefs (name TEXT, data BLOB); INSERT INTO prefs VALUES ('a', x'00')"));
             sqlite3_close(db);
         },
         {}},
    };
    // Fixes the time at 2026-03-07 14:05:09, which appears in the copy's name as 20260307-140509.
    const ClockScope clock(platform::DateTime::FromCivil(2026, 3, 7, 14, 5, 9).value());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const TempFolder folder;
        row.damage(folder);
        // The bytes have to be read before the store opens, because opening moves the file away.
        const std::string original = ReadBytes(folder.File("prefs.db"));
        std::vector<std::string> originalCompanions;
        for (const std::string& suffix : row.companions)
            originalCompanions.push_back(ReadBytes(folder.File("prefs.db" + suffix)));

        // Starts after the damage was done, so messages from the store that wrote the original
        // file are not captured.
        engine::LogCapture capture;
        PreferenceStore store;
        ASSERT_TRUE(store.Open(folder.Path()));
        EXPECT_TRUE(capture.Contains("damaged"));

        const std::string copy = "prefs.db.damaged-20260307-140509";
        const std::vector<std::string> copies = DamagedCopies(folder.Path());
        EXPECT_EQ(copies.front(), copy);
        // Comparing inside EXPECT_TRUE keeps thousands of raw bytes out of the message when the
        // check fails.
        EXPECT_TRUE(ReadBytes(folder.File(copy)) == original) << "the copy is not the file as found";
        for (std::size_t i = 0; i < row.companions.size(); ++i) {
            const fs::path moved = folder.File(copy + row.companions[i]);
            EXPECT_TRUE(fs::exists(moved)) << moved;
            // The -shm is an index SQLite rebuilds from the log, so only the log must keep its bytes.
            if (row.companions[i] == "-wal") {
                EXPECT_TRUE(ReadBytes(moved) == originalCompanions[i]) << moved;
            }
        }
        // All names found must belong to the one copy, either as the copy itself or as a file
        // whose name extends it.
        for (const std::string& name : copies)
            EXPECT_TRUE(name == copy || name.starts_with(copy + "-")) << name;

        // Two of the rows began as a real store with this key, so finding it here would mean that
        // old content had leaked into the fresh file.
        EXPECT_FALSE(store.HasKey("record_1"));
        EXPECT_TRUE(store.SetInt("DB_GOLD", 50));
        EXPECT_EQ(store.GetInt("DB_GOLD"), 50);
        store.Close();
        EXPECT_EQ(IntegrityOf(folder.File("prefs.db")), "ok");
    }
}

TEST(PreferenceStoreRecoveryTest, ASecondDamageInTheSameSecondKeepsBothCopies) {
    const ClockScope clock(platform::DateTime::FromCivil(2026, 3, 7, 14, 5, 9).value());
    const TempFolder folder;
    // With the clock standing still, both copies would get the same name, and the second has to
    // step aside with the suffix -2. Each store closes at the end of its round, before the next
    // round overwrites the file.
    for (const char* garbage : {"first garbage", "second garbage"}) {
        WriteBytes(folder.File("prefs.db"), std::string(garbage) + std::string(4096, '!'));
        PreferenceStore store;
        ASSERT_TRUE(store.Open(folder.Path()));
    }
    const std::vector<std::string> expected = {"prefs.db.damaged-20260307-140509",
                                               "prefs.db.damaged-20260307-140509-2"};
    // Comparing the whole list also shows that no -wal or -shm file was set aside. SQLite removes
    // both when the last connection closes, so none was left from the first round.
    ASSERT_EQ(DamagedCopies(folder.Path()), expected);
    EXPECT_TRUE(ReadBytes(folder.File(expected[0])).starts_with("first garbage"));
    EXPECT_TRUE(ReadBytes(folder.File(expected[1])).starts_with("second garbage"));
}

TEST(PreferenceStoreRecoveryTest, AFileThatCannotBeOpenedIsLeftAlone) {
    const TempFolder folder;
    // Not damage: nothing may be moved, and the closed store reads defaults and refuses writes.
    fs::create_directory(folder.File("prefs.db"));
    WriteBytes(folder.File("not a folder"), "x");
    // Two different causes: first a directory sits where prefs.db should be, then the data folder
    // itself is an ordinary file.
    for (const fs::path& dataFolder : {folder.Path(), folder.File("not a folder")}) {
        engine::LogCapture capture;
        PreferenceStore store;
        EXPECT_FALSE(store.Open(dataFolder)) << dataFolder;
        EXPECT_TRUE(capture.Contains("prefs: cannot")) << dataFolder;
        EXPECT_FALSE(store.IsOpen());
        EXPECT_FALSE(store.SetInt("DB_GOLD", 1));
        EXPECT_EQ(store.GetInt("DB_GOLD"), 0);
        EXPECT_FALSE(store.HasKey("DB_GOLD"));
    }
    // The directory must still be in its place under the same name, since being unable to open
    // something is no proof of damage.
    EXPECT_TRUE(fs::is_directory(folder.File("prefs.db")));
    EXPECT_TRUE(DamagedCopies(folder.Path()).empty());
}

TEST(PreferenceStoreRecoveryTest, AFileLockedByAnotherProgramIsNotDamage) {
    const TempFolder folder;
    {
        PreferenceStore store;
        ASSERT_TRUE(store.Open(folder.Path()));
        ASSERT_TRUE(store.SetInt("DB_GOLD", 1234));
    }
    PreferenceStore store;
    // Set before opening, because opening is what meets the lock. With zero it fails at once
    // instead of waiting.
    store.SetBusyTimeout(0);
    {
        StoreLock lock(folder.File("prefs.db"), StoreLock::Kind::Whole);
        engine::LogCapture capture;
        EXPECT_FALSE(store.Open(folder.Path()));
        EXPECT_TRUE(capture.Contains("database is locked"));
        EXPECT_FALSE(capture.Contains("damaged"));
    }
    EXPECT_TRUE(DamagedCopies(folder.Path()).empty());
    // The same store object opens normally once the lock is gone, so a failed attempt leaves it
    // usable.
    ASSERT_TRUE(store.Open(folder.Path()));
    EXPECT_EQ(store.GetInt("DB_GOLD"), 1234);
    // No test writes this key, so it comes from the lock helper. Reading 7 shows that the helper's
    // own write was committed and survived the refused open.
    EXPECT_EQ(store.GetInt("holder"), 7);
}

TEST_F(PreferenceStoreTest, TwoStoresOnOneFolderSeeEachOthersWrites) {
    PreferenceStore other;
    ASSERT_TRUE(other.Open(m_folder.Path()));

    // Each store has a connection of its own. After writing 100 itself, m_store must still answer
    // 250 once the other store has written that, so it cannot rely on what it last wrote or read.
    ASSERT_TRUE(m_store.SetInt("DB_GOLD", 100));
    EXPECT_EQ(other.GetInt("DB_GOLD"), 100);
    ASSERT_TRUE(other.SetInt("DB_GOLD", 250));
    EXPECT_EQ(m_store.GetInt("DB_GOLD"), 250);
    // The other store changes the kind as well as the value, so the next integer read must give 0
    // and not the earlier 250.
    ASSERT_TRUE(other.SetString("DB_GOLD", "kind changed elsewhere"));
    EXPECT_EQ(m_store.GetInt("DB_GOLD"), 0);
    ASSERT_TRUE(m_store.DeleteAll());
    EXPECT_FALSE(other.HasKey("DB_GOLD"));
}

TEST_F(PreferenceStoreTest, AWriteWaitsWhileAnotherConnectionWrites) {
    // With a time limit, a slow machine could make the write give up before the other thread
    // releases the lock.
    m_store.SetBusyTimeout(PreferenceStore::kWaitForever);
    StoreLock holder(m_folder.File("prefs.db"), StoreLock::Kind::Write);
    // Atomic because the releasing thread sets it while the test thread reads it.
    std::atomic<bool> released{false};
    // Lets go only once the write is seen waiting, however long the machine takes to get there.
    std::thread releaser([&] {
        while (m_store.BusyWaits() == 0) std::this_thread::yield();
        // Set before the release, not after it. In the other order the waiting write could finish
        // and the test could read the flag while it was still false.
        released = true;
        holder.Release();
    });
    const bool stored = m_store.SetInt("waiting", 1);
    // Read before the join. After it the flag would be true in any case and would say nothing
    // about when the write finished.
    const bool wasReleased = released;
    releaser.join();

    EXPECT_TRUE(stored);
    EXPECT_TRUE(wasReleased);  // the write could only finish after the other one committed
    // One wait counts once, however many times the lock was tried during it.
    EXPECT_EQ(m_store.BusyWaits(), 1u);
    EXPECT_EQ(m_store.GetInt("waiting"), 1);
    EXPECT_EQ(m_store.GetInt("holder"), 7);
}

TEST_F(PreferenceStoreTest, AGroupThatCannotBeginWritesNothingAndWaitsOnce) {
    // The lock is held while the group begins and given up before its writes: a write that went
    // ahead on its own would commit now, without the rest of the group.
    m_store.SetBusyTimeout(0);
    // Stored before the lock is taken, so the checks below can tell an unchanged value from an
    // absent one.
    ASSERT_TRUE(m_store.SetInt("DB_GOLD", 100));
    StoreLock holder(m_folder.File("prefs.db"), StoreLock::Kind::Write);
    engine::LogCapture capture;
    // A transaction object comes back even when the begin failed. The group it stands for then
    // refuses its writes until it is ended.
    PreferenceStore::Transaction transaction = m_store.BeginWrite();
    EXPECT_TRUE(capture.Contains("prefs: begin a transaction failed"));
    holder.Release();

    EXPECT_FALSE(m_store.SetInt("DB_GOLD", 999));
    EXPECT_FALSE(m_store.SetString("DB_GOLD_encryption_check", "0123456789abcdef0123456789abcdef"));
    {
        // A scope nested in a group that never began fails in the same way and does not begin a
        // transaction of its own, even though the lock is free by now.
        PreferenceStore::Transaction nested = m_store.BeginWrite();
        EXPECT_FALSE(m_store.SetInt("DB_GOLD_used_key", 2));
        EXPECT_FALSE(nested.Commit());
    }
    EXPECT_EQ(m_store.GetInt("DB_GOLD"), 100);  // reads still answer
    // Reports that nothing was stored, and also ends the group. The transaction object is still in
    // scope when DB_GOLD is set to 5 below, and that write goes through on its own.
    EXPECT_FALSE(transaction.Commit());
    EXPECT_EQ(m_store.BusyWaits(), 1u);  // only the begin met the lock

    // Looks at the file through a connection that took no part in the group, so the refused writes
    // are shown to be absent from the file itself.
    PreferenceStore other;
    ASSERT_TRUE(other.Open(m_folder.Path()));
    EXPECT_EQ(other.GetInt("DB_GOLD"), 100);
    EXPECT_FALSE(other.HasKey("DB_GOLD_encryption_check"));
    EXPECT_FALSE(other.HasKey("DB_GOLD_used_key"));
    EXPECT_TRUE(m_store.SetInt("DB_GOLD", 5));  // the next write, lock free, goes through
    EXPECT_EQ(other.GetInt("DB_GOLD"), 5);
}

TEST_F(PreferenceStoreTest, ATransactionsWritesAppearTogetherWhenItEnds) {
    PreferenceStore other;
    ASSERT_TRUE(other.Open(m_folder.Path()));
    {
        // Commit is not called on this one. Its writes are committed when the scope ends, which is
        // why the other store sees them only after the closing brace.
        const PreferenceStore::Transaction outer = m_store.BeginWrite();
        ASSERT_TRUE(m_store.SetInt("DB_GOLD", 300));
        {
            // Nested scopes join the outer transaction: committing the inner one succeeds but
            // makes nothing visible to the other store yet.
            PreferenceStore::Transaction inner = m_store.BeginWrite();
            ASSERT_TRUE(m_store.SetString("DB_GOLD_encryption_check", "0123456789abcdef0123456789abcdef"));
            EXPECT_TRUE(inner.Commit());  // the outer scope still holds the commit
        }
        EXPECT_EQ(m_store.GetInt("DB_GOLD"), 300);  // the writer reads its own writes
        EXPECT_FALSE(other.HasKey("DB_GOLD"));
        EXPECT_FALSE(other.HasKey("DB_GOLD_encryption_check"));
    }
    EXPECT_EQ(other.GetInt("DB_GOLD"), 300);
    EXPECT_TRUE(other.HasKey("DB_GOLD_encryption_check"));
}

TEST(PreferenceStoreTransactionTest, AFailedWriteRollsItsGroupBack) {
    // SQLite itself refuses one key: ABORT ends only the statement, ROLLBACK the whole
    // transaction, as a full disk does.
    for (const char* refusal : {"ABORT", "ROLLBACK"}) {
        SCOPED_TRACE(refusal);
        const TempFolder folder;
        PreferenceStore store;
        ASSERT_TRUE(store.Open(folder.Path()));
        sqlite3* db = nullptr;
        // The store must have been opened before this point, because the trigger needs the prefs
        // table it created.
        ASSERT_EQ(sqlite3_open(folder.File("prefs.db").c_str(), &db), SQLITE_OK);
        // The trigger looks at the key, so "refused" is the one key that fails while other writes
        // pass.
        const std::string trigger =
            std::string("CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = ") +
            "'refused' BEGIN SELECT RAISE(" + refusal + ", 'refused'); END";
        ASSERT_TRUE(Execute(db, trigger.c_str()));
        sqlite3_close(db);
        ASSERT_TRUE(store.SetInt("DB_GOLD", 100));

        engine::LogCapture capture;
        PreferenceStore::Transaction transaction = store.BeginWrite();
        // Accepted inside the group, then undone when a later member fails, so the value read
        // below is 100 again.
        EXPECT_TRUE(store.SetInt("DB_GOLD", 999));
        EXPECT_FALSE(store.SetInt("refused", 1));
        EXPECT_TRUE(capture.Contains("prefs: store \"refused\" failed"));
        // Nothing is wrong with this key; it is refused because its group has already failed. In
        // the ROLLBACK case SQLite has left the transaction by now, so a write let through here
        // would be committed alone.
        EXPECT_FALSE(store.SetInt("DB_LEVEL", 5));
        EXPECT_FALSE(transaction.Commit());

        EXPECT_EQ(store.GetInt("DB_GOLD"), 100);
        EXPECT_FALSE(store.HasKey("DB_LEVEL"));
        EXPECT_TRUE(store.SetInt("DB_LEVEL", 2));  // the store goes on with single writes
        EXPECT_EQ(store.GetInt("DB_LEVEL"), 2);
    }
}

TEST_F(PreferenceStoreTest, AReadTransactionKeepsOneSnapshot) {
    PreferenceStore other;
    ASSERT_TRUE(other.Open(m_folder.Path()));
    ASSERT_TRUE(m_store.SetInt("DB_GOLD", 1));
    {
        const PreferenceStore::Transaction transaction = m_store.BeginRead();
        // SQLite fixes a read transaction's snapshot no later than its first read. This read
        // therefore has to come before the other store's write for the second one to still give 1.
        EXPECT_EQ(m_store.GetInt("DB_GOLD"), 1);
        ASSERT_TRUE(other.SetInt("DB_GOLD", 2));  // a reader never holds a writer up
        EXPECT_EQ(m_store.GetInt("DB_GOLD"), 1);
    }
    // With the scope over, the next read starts from the current state and sees the 2 that was
    // written meanwhile.
    EXPECT_EQ(m_store.GetInt("DB_GOLD"), 2);
}

TEST(PreferenceStoreProcessTest, TwoProcessesWritingAtOnceKeepEveryWrite) {
    // Each writer waits for the other as long as it takes: on a loaded machine one commit can
    // hold the lock for longer than any fixed timeout.
    const TempFolder folder;
    constexpr int kWrites = 2000;
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    // Forks before the parent opens a store, since an SQLite connection must not be carried into a
    // child process.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        PreferenceStore store;
        // Set before Open, which may itself run into the other process's lock.
        store.SetBusyTimeout(PreferenceStore::kWaitForever);
        // _exit ends the child without running destructors, so it does not remove the folder it
        // shares with the parent. The different codes tell the parent which step went wrong.
        if (!store.Open(folder.Path())) _exit(2);
        const char go = 'g';
        // Tells the parent that the child has its store open and is about to write, so that the
        // two loops overlap.
        if (write(ready[1], &go, 1) != 1) _exit(3);
        int failures = 0;
        for (int i = 0; i < kWrites; ++i) failures += store.SetInt("child_" + std::to_string(i), i) ? 0 : 1;
        store.Close();
        _exit(failures == 0 ? 0 : 1);
    }
    // If the child dies before it signals, the read below then meets the end of the pipe. With
    // this end left open it would block for good.
    close(ready[1]);
    char go = 0;
    ASSERT_EQ(read(ready[0], &go, 1), 1);
    close(ready[0]);

    PreferenceStore store;
    store.SetBusyTimeout(PreferenceStore::kWaitForever);
    ASSERT_TRUE(store.Open(folder.Path()));
    int failures = 0;
    for (int i = 0; i < kWrites; ++i) failures += store.SetInt("parent_" + std::to_string(i), -i) ? 0 : 1;
    int status = 0;
    // The child has to be finished before its keys are counted.
    ASSERT_EQ(waitpid(child, &status, 0), child);

    EXPECT_EQ(failures, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    int missing = 0;
    // Checks all 4000 keys. The parent stored negated numbers, so from 1 on a value also shows
    // which process wrote it.
    for (int i = 0; i < kWrites; ++i) {
        missing += store.GetInt("child_" + std::to_string(i)) == i ? 0 : 1;
        missing += store.GetInt("parent_" + std::to_string(i)) == -i ? 0 : 1;
    }
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(IntegrityOf(folder.File("prefs.db")), "ok");
}

TEST(PreferenceStoreProcessTest, AKilledWriterLosesNothingItStored) {
    const TempFolder folder;
    int acks[2];
    ASSERT_EQ(pipe(acks), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(acks[0]);
        PreferenceStore store;
        if (!store.Open(folder.Path())) _exit(2);
        // Reports every finished write, and writes until it is killed.
        for (std::int32_t i = 0;; ++i) {
            if (!store.SetInt("key_" + std::to_string(i), i)) _exit(1);
            // Sent only after SetInt has returned, so each number the parent receives stands for a
            // write reported as done. Pipes pass writes this small in one piece, so numbers do not
            // arrive torn.
            if (write(acks[1], &i, sizeof i) != sizeof i) _exit(3);
        }
    }
    close(acks[1]);
    std::int32_t lastStored = -1;
    // Reads until number 300 has arrived or the pipe ends because the child stopped. The start
    // value of -1 stands for nothing stored yet.
    while (lastStored < 300 && read(acks[0], &lastStored, sizeof lastStored) == sizeof lastStored) {
    }
    // SIGKILL cannot be caught, so neither a destructor nor a closing step runs in the child.
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    close(acks[0]);
    // A child that left through one of its _exit calls was not killed, which means that one of its
    // own steps had failed.
    ASSERT_TRUE(WIFSIGNALED(status)) << "writer stopped early with " << status;
    // The killed writer never closed: its commits are still only in the write-ahead log.
    EXPECT_TRUE(fs::exists(folder.File("prefs.db-wal")));

    PreferenceStore store;
    // Opening has to replay the log left behind. That is ordinary recovery, so no damaged copy may
    // appear.
    ASSERT_TRUE(store.Open(folder.Path()));
    EXPECT_TRUE(DamagedCopies(folder.Path()).empty());
    int missing = 0;
    // The child may have stored more keys than it had reported when it was killed. Only those up
    // to the last number received are required to be there.
    for (std::int32_t i = 0; i <= lastStored; ++i)
        missing += store.GetInt("key_" + std::to_string(i)) == i ? 0 : 1;
    EXPECT_EQ(missing, 0) << "of " << lastStored + 1;
    EXPECT_EQ(IntegrityOf(folder.File("prefs.db")), "ok");
}

TEST(PreferenceStoreProcessTest, AKilledWriterLeavesNoHalfOfATransaction) {
    const TempFolder folder;
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        PreferenceStore store;
        // Committed by itself before the group starts, so it is the value that has to come back.
        if (!store.Open(folder.Path()) || !store.SetInt("DB_GOLD", 100)) _exit(2);
        const PreferenceStore::Transaction transaction = store.BeginWrite();
        // Both writes have succeeded inside the transaction but are not committed. Reading 999 or
        // finding the second key later would mean that part of the group had got through.
        if (!store.SetInt("DB_GOLD", 999) || !store.SetInt("DB_GOLD_used_key", 4)) _exit(3);
        const char done = 'd';
        if (write(ready[1], &done, 1) != 1) _exit(4);
        pause();  // killed here, inside the transaction
        _exit(5);
    }
    close(ready[1]);
    char done = 0;
    // Waiting for this byte places the kill after both writes. Killed any earlier, the child might
    // not have begun the transaction, and the test would prove nothing.
    ASSERT_EQ(read(ready[0], &done, 1), 1);
    close(ready[0]);
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;

    PreferenceStore store;
    ASSERT_TRUE(store.Open(folder.Path()));
    // The unfinished group leaves no trace: the value is the 100 committed before it, and the key
    // that was new in the group does not exist.
    EXPECT_EQ(store.GetInt("DB_GOLD"), 100);
    EXPECT_FALSE(store.HasKey("DB_GOLD_used_key"));
}

}  // namespace
