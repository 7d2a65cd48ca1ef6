#pragma once
// The device's key-value preference store: int32, float32 and text values by text key, in one
// SQLite file (prefs.db) in the data folder. Every write is committed before it returns (alone, or
// with the rest of its Transaction), so nothing waits for a flush and a crash of the game right
// after a write loses nothing.
//
// Each key keeps the kind it was last written with. Reading a key as another kind gives that
// kind's default, as reading a missing key does (0, 0.0f, "").
//
// Reads go to the database every time rather than to a copy in memory, so they always see what
// other connections and processes committed. Most of a call's time is the file locking around its
// statement rather than the lookup, so a Transaction lets several calls share one lock and one
// commit.
//
// One thread at a time per store (the main loop); other connections to the same file, in this or
// another process, are fine: writes wait for each other up to a busy timeout.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/store/SqliteFile.h"
#include "platform/store/WriteBatch.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class PreferenceStore {
public:
    static constexpr const char* kFileName = "prefs.db";
    static constexpr int kBusyTimeoutMs = 5000;
    /// A busy timeout that waits as long as the other writer takes.
    static constexpr int kWaitForever = -1;

    PreferenceStore();
    ~PreferenceStore();
    PreferenceStore(PreferenceStore&&) noexcept;
    PreferenceStore& operator=(PreferenceStore&&) noexcept;
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    /// Opens or creates folder/prefs.db, creating the folder too. A file that is not a database or
    /// is damaged is moved aside as "prefs.db.damaged-YYYYMMDD-HHMMSS" (local time), with its -wal
    /// and -shm files, and a fresh store takes its place. A writable file whose -wal or -shm was
    /// left unwritable gets them back writable first (or the log names the one to fix). A file
    /// that cannot be written (its own mode, or a read-only folder) is opened read-only (logged):
    /// it reads the saved values and refuses every write. False (logged) when no store could be
    /// opened; the store then reads defaults and ignores writes.
    [[nodiscard]] bool Open(const std::filesystem::path& folder);
    void Close();
    bool IsOpen() const { return m_db != nullptr; }
    /// Open, but nothing can be written to it (see Open).
    bool IsReadOnly() const { return m_db != nullptr && m_readOnly; }
    /// The database file, empty before Open.
    const std::filesystem::path& FilePath() const { return m_filePath; }

    /// How long one statement waits for another connection's lock before it fails: now, and at
    /// later opens. kWaitForever never gives up; 0 fails at once.
    void SetBusyTimeout(int milliseconds);
    int BusyTimeout() const;
    /// Statements that found the file locked by another connection and had to wait (whether the
    /// wait ended in success or not). Safe to read from another thread.
    std::uint64_t BusyWaits() const;

    std::int32_t GetInt(std::string_view key) const;
    float GetFloat(std::string_view key) const;
    std::string GetString(std::string_view key) const;

    /// Each write replaces the key's value and kind. False (logged) when it could not be stored,
    /// for instance when another writer held the file beyond the busy timeout.
    bool SetInt(std::string_view key, std::int32_t value);
    /// NaN is kept and reads back as NaN.
    bool SetFloat(std::string_view key, float value);
    bool SetString(std::string_view key, std::string_view value);

    /// Makes every write of the batch in one write transaction: all of them are stored, or (after a
    /// failure, logged) none. An empty batch is stored at once.
    bool Apply(const WriteBatch& batch);

    bool HasKey(std::string_view key) const;
    /// A missing key is not an error.
    bool DeleteKey(std::string_view key);
    bool DeleteAll();

    /// Groups the calls made while it lives into one transaction: its writes are committed
    /// together when it ends (after a crash all of them are there or none), and its reads share
    /// one lock and one snapshot. After a failed write the group's later writes are refused and it
    /// ends in a rollback. A group that could not begin refuses all of its writes, so they are
    /// never committed one by one. Scopes nest; the outermost one decides. It must end before the
    /// store is closed or moved.
    class [[nodiscard]] Transaction {
    public:
        ~Transaction() { static_cast<void>(Commit()); }
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

        /// Ends the scope now. False when its writes were not stored: a write failed, or the commit.
        /// A nested scope only reports whether the writes have failed so far.
        bool Commit();

    private:
        friend class PreferenceStore;
        explicit Transaction(PreferenceStore* store) : m_store(store) {}

        PreferenceStore* m_store;  // null once ended, or when no transaction could begin
    };
    /// Groups that write take the write lock at once, waiting for other writers up to the busy
    /// timeout like a single write; that is the only wait of the group, as its statements then
    /// hold the lock. A write inside a read group may instead fail at once when another
    /// connection wrote since the group's first read. When a group cannot begin (logged), its
    /// reads still answer and its writes are refused.
    Transaction BeginWrite();
    Transaction BeginRead();

private:
    using Database = sqlite::Database;
    using Statement = sqlite::Statement;
    enum class Kind : int { Int = 1, Float = 2, Text = 3 };
    // Kept on the heap, so the address SQLite's busy handler holds survives a move of the store.
    struct BusyState {
        int timeoutMs = kBusyTimeoutMs;
        std::chrono::steady_clock::time_point waitStart;
        std::atomic<std::uint64_t> waits{0};
    };
    static int OnBusy(void* state, int attempt);

    sqlite::OpenResult Prepare(sqlite3* db);
    /// Runs the set statement once its value is bound.
    bool Write(std::string_view key, Kind kind);
    /// Leaves the get statement on the key's row when the row holds this kind; the caller resets it.
    bool FindRow(std::string_view key, Kind kind) const;
    void LogFailure(std::string_view what, std::string_view key) const;
    /// Steps a bound write statement once and resets it; a failure inside a transaction dooms it.
    bool Run(sqlite3_stmt* statement, std::string_view what, std::string_view key);
    Transaction Begin(sqlite3_stmt* begin);
    bool EndTransaction();

    std::filesystem::path m_filePath;
    Database m_db;
    // Statements are prepared once per open; every call binds and resets.
    Statement m_get;
    Statement m_set;
    Statement m_has;
    Statement m_delete;
    Statement m_deleteAll;
    Statement m_beginRead;
    Statement m_beginWrite;
    Statement m_commit;
    Statement m_rollback;
    bool m_readOnly = false;
    int m_transactionDepth = 0;
    bool m_transactionFailed = false;
    // Last, so a move assignment closes the old connection before its busy state goes.
    std::unique_ptr<BusyState> m_busy = std::make_unique<BusyState>();
};

}  // namespace platform
