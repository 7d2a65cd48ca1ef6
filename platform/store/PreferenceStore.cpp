#include "platform/store/PreferenceStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>
#include <system_error>
#include <thread>
#include <utility>

#include "engine/core/Log.h"
#include "platform/store/SqliteFile.h"
#include "platform/store/WriteFault.h"

namespace platform {
namespace {

constexpr const char* kTag = "prefs";

// The file is a few pages, so checking it at every start is cheap. FULL syncs cost an fsync per
// write, and the game writes a few values per stage.
constexpr sqlite::FileShape kShape{
    .tag = kTag,
    .table = "prefs",
    .probe = "SELECT key, kind, value FROM prefs LIMIT 0",
    .schema = "CREATE TABLE IF NOT EXISTS prefs ("
              " key TEXT PRIMARY KEY NOT NULL,"
              " kind INTEGER NOT NULL,"
              " value"
              ") WITHOUT ROWID",
    .schemaStep = "create table",
};

using sqlite::BindText;
using sqlite::ResetOnExit;

}  // namespace

PreferenceStore::PreferenceStore() = default;
PreferenceStore::~PreferenceStore() {
    Close();
}
PreferenceStore::PreferenceStore(PreferenceStore&&) noexcept = default;
PreferenceStore& PreferenceStore::operator=(PreferenceStore&&) noexcept = default;

namespace {

bool Writable(const std::filesystem::path& file) { return ::access(file.c_str(), W_OK) == 0; }

// Whether a connection of another process holds the -shm index: each one keeps a read lock on
// its "dead man switch" byte while it is open.
bool IndexInUse(const std::filesystem::path& shm) {
    constexpr off_t kDeadManSwitchByte = 128;
    const int fd = ::open(shm.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return true;
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = kDeadManSwitchByte;
    lock.l_len = 1;
    const bool held = ::fcntl(fd, F_GETLK, &lock) != 0 || lock.l_type != F_UNLCK;
    ::close(fd);
    return held;
}

// SQLite makes the -wal and -shm with the mode of the database file, so a save that was read-only
// once leaves them read-only after the save itself is writable again, and every write fails.
void HealCompanions(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::exists(file, error) || !Writable(file)) return;
    const auto mode = std::filesystem::status(file, error).permissions();
    for (const char* suffix : {"-wal", "-shm"}) {
        std::filesystem::path companion = file;
        companion += suffix;
        if (!std::filesystem::exists(companion, error) || Writable(companion)) continue;
        std::filesystem::permissions(companion, mode, std::filesystem::perm_options::replace, error);
        if (!error && Writable(companion)) {
            engine::Log::Warning("prefs: ", companion.string(), " was not writable; made it writable again");
            continue;
        }
        // The index is rebuilt from the -wal by the next connection; the -wal itself holds
        // committed writes and is never removed.
        if (std::string_view(suffix) == "-shm" && !IndexInUse(companion) && std::filesystem::remove(companion, error)) {
            engine::Log::Warning("prefs: ", companion.string(), " was not writable; removed it, SQLite makes it again");
            continue;
        }
        engine::Log::Error("prefs: ", companion.string(),
                           " is not writable, so nothing can be stored; make it writable for this user",
                           std::string_view(suffix) == "-shm" ? " or delete it while the game is closed" : "");
    }
}

}  // namespace

bool PreferenceStore::Open(const std::filesystem::path& folder) {
    Close();
    sqlite::ArmWriteFaultFromEnvironment();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        engine::Log::Error("prefs: cannot create the data folder ", folder.string(), " (", error.message(),
                           ")");
        return false;
    }
    m_filePath = folder / kFileName;
    const sqlite::OpenHooks hooks{
        .connected = [this](sqlite3* db) { sqlite3_busy_handler(db, &PreferenceStore::OnBusy, m_busy.get()); },
        .ready = [this](sqlite3* db) { return Prepare(db); },
    };
    HealCompanions(m_filePath);
    const sqlite::OpenReport report = sqlite::OpenChecked(m_filePath, kShape, hooks, m_db);
    bool opened = report.opening != sqlite::Opening::Failed;
    // A save that exists but cannot be opened for writing (its mode, a read-only folder, a disk too
    // full for the -shm index) still holds the player's progress: read it. Not when another
    // program holds it: its writes may be on their way.
    const int primary = report.resultCode & 0xff;
    const bool held = primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
    if (std::error_code missing; !opened && !held && std::filesystem::exists(m_filePath, missing)) {
        opened = sqlite::OpenChecked(m_filePath, kShape, hooks, m_db, sqlite::Access::ReadOnly).opening !=
                 sqlite::Opening::Failed;
        // Without its -shm index SQLite can read a WAL file only as one nobody changes, which skips
        // the -wal: so only when that holds nothing.
        std::filesystem::path wal = m_filePath;
        wal += "-wal";
        const bool walEmpty = !std::filesystem::exists(wal, missing) || std::filesystem::file_size(wal, missing) == 0;
        if (!opened && walEmpty) {
            opened = sqlite::OpenChecked(m_filePath, kShape, hooks, m_db, sqlite::Access::ReadOnlyImmutable).opening !=
                     sqlite::Opening::Failed;
        }
    }
    if (!opened) {
        engine::Log::Error("prefs: cannot open ", m_filePath.string());
        Close();
        return false;
    }
    m_readOnly = sqlite3_db_readonly(m_db.get(), "main") == 1;
    if (m_readOnly) {
        engine::Log::Error("prefs: ", m_filePath.string(),
                           " cannot be written (a read-only file or folder, or a full disk); the saved values are read, nothing is stored until it can");
    }
    return true;
}

bool PreferenceStore::Apply(const WriteBatch& batch) {
    if (!m_db) return false;
    if (batch.Empty()) return true;
    auto transaction = BeginWrite();
    for (const WriteBatch::Entry& entry : batch.Entries()) {
        bool stored = false;
        switch (entry.op) {
            case WriteBatch::Op::SetInt:
                stored = SetInt(entry.key, entry.intValue);
                break;
            case WriteBatch::Op::SetFloat:
                stored = SetFloat(entry.key, entry.floatValue);
                break;
            case WriteBatch::Op::SetText:
                stored = SetString(entry.key, entry.text);
                break;
            case WriteBatch::Op::Delete:
                stored = DeleteKey(entry.key);
                break;
            case WriteBatch::Op::DeleteAll:
                stored = DeleteAll();
                break;
        }
        if (!stored) break;  // the group is doomed; its commit rolls back
    }
    return transaction.Commit();
}

void PreferenceStore::Close() {
    // Statements first, so the connection closes now rather than when the last one goes.
    m_get.reset();
    m_set.reset();
    m_has.reset();
    m_delete.reset();
    m_deleteAll.reset();
    m_beginRead.reset();
    m_beginWrite.reset();
    m_commit.reset();
    m_rollback.reset();
    // Closing inside a transaction rolls it back; scopes still alive then end with false.
    m_db.reset();
    m_readOnly = false;
    m_transactionFailed = m_transactionDepth > 0;
}

sqlite::OpenResult PreferenceStore::Prepare(sqlite3* db) {
    const std::pair<Statement*, const char*> statements[] = {
        {&m_get, "SELECT kind, value FROM prefs WHERE key = ?1"},
        {&m_set,
         "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)"
         " ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value"},
        {&m_has, "SELECT 1 FROM prefs WHERE key = ?1"},
        {&m_delete, "DELETE FROM prefs WHERE key = ?1"},
        {&m_deleteAll, "DELETE FROM prefs"},
        {&m_beginRead, "BEGIN"},
        {&m_beginWrite, "BEGIN IMMEDIATE"},
        {&m_commit, "COMMIT"},
        {&m_rollback, "ROLLBACK"},
    };
    return sqlite::PrepareAll(db, m_filePath, kTag, statements);
}

// SQLite calls this while a lock is held elsewhere, with attempt counting from 0 for each wait;
// returning 0 gives up and 1 tries again. With a timeout of 10 ms and exact sleeps it waits 1, 2
// and 5, then 2 instead of 10 as only 2 are left, and then gives up.
int PreferenceStore::OnBusy(void* state, int attempt) {
    // SQLite's own schedule: short sleeps first, since most locks are one commit long.
    static constexpr int kDelaysMs[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    auto& busy = *static_cast<BusyState*>(state);
    const auto now = std::chrono::steady_clock::now();
    if (attempt == 0) {
        busy.waitStart = now;
        busy.waits.fetch_add(1, std::memory_order_relaxed);
    }
    // From the twelfth attempt on, the index stays at the last entry, 100 ms.
    int delayMs = kDelaysMs[std::min<std::size_t>(static_cast<std::size_t>(attempt), std::size(kDelaysMs) - 1)];
    if (busy.timeoutMs != kWaitForever) {
        const auto waitedMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(now - busy.waitStart).count();
        if (waitedMs >= busy.timeoutMs) return 0;
        delayMs = static_cast<int>(std::min<std::int64_t>(delayMs, busy.timeoutMs - waitedMs));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    return 1;
}

void PreferenceStore::SetBusyTimeout(int milliseconds) {
    // OnBusy reads this field at each attempt, so a new timeout applies without another call to
    // SQLite.
    if (m_busy) m_busy->timeoutMs = milliseconds < 0 ? kWaitForever : milliseconds;
}

int PreferenceStore::BusyTimeout() const { return m_busy ? m_busy->timeoutMs : kBusyTimeoutMs; }

std::uint64_t PreferenceStore::BusyWaits() const {
    return m_busy ? m_busy->waits.load(std::memory_order_relaxed) : 0;
}

// On success the statement is left standing on the row, so the caller can read column 1 and must
// reset it afterwards. A row of another kind counts as missing: GetFloat on a key stored by SetInt
// gives 0.
bool PreferenceStore::FindRow(std::string_view key, Kind kind) const {
    sqlite3_stmt* statement = m_get.get();
    BindText(statement, 1, key);
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) return sqlite3_column_int(statement, 0) == static_cast<int>(kind);
    if (rc != SQLITE_DONE) LogFailure("read", key);
    return false;
}

std::int32_t PreferenceStore::GetInt(std::string_view key) const {
    if (!m_db) return 0;
    // Made before the step, so the statement is reset on each way out, but only after the value
    // has been read; SQLite refuses new binds on a statement that is still on a row.
    const ResetOnExit reset(m_get.get());
    if (!FindRow(key, Kind::Int)) return 0;
    // Read as 64 bits so that a value out of range is noticed: sqlite3_column_int would cut
    // 4294967297 to 1, while this returns 0.
    const sqlite3_int64 value = sqlite3_column_int64(m_get.get(), 1);
    const bool fits = value >= std::numeric_limits<std::int32_t>::min() &&
                      value <= std::numeric_limits<std::int32_t>::max();
    return fits ? static_cast<std::int32_t>(value) : 0;
}

float PreferenceStore::GetFloat(std::string_view key) const {
    if (!m_db) return 0.0f;
    const ResetOnExit reset(m_get.get());
    if (!FindRow(key, Kind::Float)) return 0.0f;
    // SQLite has no NaN: it stores NULL, which a float row gives back as NaN.
    if (sqlite3_column_type(m_get.get(), 1) == SQLITE_NULL) return std::numeric_limits<float>::quiet_NaN();
    return static_cast<float>(sqlite3_column_double(m_get.get(), 1));
}

std::string PreferenceStore::GetString(std::string_view key) const {
    if (!m_db) return {};
    const ResetOnExit reset(m_get.get());
    if (!FindRow(key, Kind::Text)) return {};
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_get.get(), 1));
    // Asked after sqlite3_column_text, because that call may convert the value and change its
    // size. Using the size also keeps text with zero bytes inside whole.
    const int size = sqlite3_column_bytes(m_get.get(), 1);
    return text != nullptr ? std::string(text, static_cast<std::size_t>(size)) : std::string();
}

bool PreferenceStore::SetInt(std::string_view key, std::int32_t value) {
    if (!m_db) return false;
    sqlite3_bind_int64(m_set.get(), 3, value);
    return Write(key, Kind::Int);
}

bool PreferenceStore::SetFloat(std::string_view key, float value) {
    if (!m_db) return false;
    if (std::isnan(value)) {
        sqlite3_bind_null(m_set.get(), 3);
    } else {
        sqlite3_bind_double(m_set.get(), 3, static_cast<double>(value));
    }
    return Write(key, Kind::Float);
}

bool PreferenceStore::SetString(std::string_view key, std::string_view value) {
    if (!m_db) return false;
    BindText(m_set.get(), 3, value);
    return Write(key, Kind::Text);
}

// The caller must have bound parameter 3 already. Storing under an existing key replaces both kind
// and value, so a key can change its type.
bool PreferenceStore::Write(std::string_view key, Kind kind) {
    BindText(m_set.get(), 1, key);
    sqlite3_bind_int(m_set.get(), 2, static_cast<int>(kind));
    return Run(m_set.get(), "store", key);
}

// Ignores the kind, so it can be true for a key whose GetInt gives 0 because it holds text.
bool PreferenceStore::HasKey(std::string_view key) const {
    if (!m_db) return false;
    const ResetOnExit reset(m_has.get());
    BindText(m_has.get(), 1, key);
    const int rc = sqlite3_step(m_has.get());
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) LogFailure("read", key);
    return rc == SQLITE_ROW;
}

// Deleting a key that is not there also returns true, as the statement still runs to its end.
bool PreferenceStore::DeleteKey(std::string_view key) {
    if (!m_db) return false;
    BindText(m_delete.get(), 1, key);
    return Run(m_delete.get(), "delete", key);
}

bool PreferenceStore::DeleteAll() {
    if (!m_db) return false;
    return Run(m_deleteAll.get(), "delete all keys", "");
}

bool PreferenceStore::Run(sqlite3_stmt* statement, std::string_view what, std::string_view key) {
    const ResetOnExit reset(statement);
    // SQLite may already have rolled the group back; a later write must not commit on its own.
    if (m_transactionDepth > 0 && m_transactionFailed) return false;
    if (sqlite3_step(statement) == SQLITE_DONE) return true;
    LogFailure(what, key);
    // Outside a group the flag stays false, so one failed write does not block the next.
    m_transactionFailed = m_transactionDepth > 0;
    return false;
}

// Takes the write lock at the start; a plain BEGIN would ask for it at the first write, where
// another connection could make the group fail halfway.
PreferenceStore::Transaction PreferenceStore::BeginWrite() {
    return Begin(m_beginWrite.get());
}

PreferenceStore::Transaction PreferenceStore::BeginRead() {
    return Begin(m_beginRead.get());
}

// Only the outermost scope runs its begin statement, so that scope decides whether the group
// starts as a read or a write.
PreferenceStore::Transaction PreferenceStore::Begin(sqlite3_stmt* begin) {
    if (!m_db) return Transaction(nullptr);
    if (m_transactionDepth == 0) {
        const ResetOnExit reset(begin);
        // A group that cannot begin still counts as one, failed from the start: its writes must
        // not commit one by one, without the rest of the group.
        m_transactionFailed = sqlite3_step(begin) != SQLITE_DONE;
        if (m_transactionFailed) LogFailure("begin a transaction", "");
    }
    ++m_transactionDepth;
    return Transaction(this);
}

// An inner scope only reports whether the group is still good, and its true is not yet a commit:
// with two scopes open, the first end takes the depth from 2 to 1, and the second reaches 0 and
// commits.
bool PreferenceStore::EndTransaction() {
    if (--m_transactionDepth > 0) return !m_transactionFailed;
    if (!m_db) return false;
    if (!m_transactionFailed) {
        const ResetOnExit reset(m_commit.get());
        if (sqlite3_step(m_commit.get()) == SQLITE_DONE) return true;
        LogFailure("commit", "");
    }
    const ResetOnExit reset(m_rollback.get());
    // Autocommit is 0 while a transaction is still open, as after a COMMIT that met a lock. After
    // some errors SQLite has rolled back by itself, and a ROLLBACK would then fail.
    if (sqlite3_get_autocommit(m_db.get()) == 0 && sqlite3_step(m_rollback.get()) != SQLITE_DONE) {
        LogFailure("roll back", "");
    }
    return false;
}

bool PreferenceStore::Transaction::Commit() {
    // Emptied before the group is ended, so a second Commit returns false and does not lower the
    // depth twice.
    PreferenceStore* store = std::exchange(m_store, nullptr);
    return store != nullptr && store->EndTransaction();
}

// The message is that of the connection's latest call, so this must run before any other SQLite
// call on it.
void PreferenceStore::LogFailure(std::string_view what, std::string_view key) const {
    const char* message = m_db ? sqlite3_errmsg(m_db.get()) : "out of memory";
    if (key.empty()) {
        engine::Log::Error("prefs: ", what, " failed on ", m_filePath.string(), " (", message, ")");
    } else {
        engine::Log::Error("prefs: ", what, " \"", key, "\" failed (", message, ")");
    }
}

}  // namespace platform
