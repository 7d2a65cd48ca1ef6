#pragma once
// The safe way this program opens one of its SQLite files: checks before anything writes, a
// damaged file moved aside with its -wal and -shm rather than deleted, then WAL with full syncs.
// Shared by the preference store and the local leaderboards; `tag` starts their log lines.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

struct sqlite3;
struct sqlite3_stmt;

namespace platform::sqlite {

enum class OpenResult { Ok, Damaged, Failed };

struct DatabaseDeleter {
    void operator()(sqlite3* db) const;
};
struct StatementDeleter {
    void operator()(sqlite3_stmt* statement) const;
};
using Database = std::unique_ptr<sqlite3, DatabaseDeleter>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

/// What one of this program's files holds, for its checks and its log lines.
struct FileShape {
    std::string_view tag;      // starts every log line: "prefs", "boards"
    std::string_view table;    // the table whose shape is checked, when the file has it
    const char* probe;         // a zero-row select of every column the program reads from it
    const char* schema;        // creates whatever is missing
    const char* schemaStep;    // what a failed schema's log line calls the step
    /// False: an opening reads only the header and the schema, not every page, so a large file
    /// that can be made again opens at once; damage elsewhere shows as failed reads, logged.
    bool checkWholeFile = true;
};

/// The caller's part of an opening; either may be empty.
struct OpenHooks {
    /// Right after the connection opens, before anything reads: busy handling.
    std::function<void(sqlite3*)> connected;
    /// Once the file passed its checks and has its schema: the caller's statements. Anything but
    /// Ok must come back with every statement it made already finalized.
    std::function<OpenResult(sqlite3*)> ready;
};

enum class Opening {
    Opened,    // the file as it was
    Replaced,  // it was damaged: moved aside, and a fresh file took its place
    Failed,    // no usable connection (logged); a damaged file may have been moved aside all the same
};

/// How a file is opened. ReadOnly never changes the file (no schema, no journal mode, a damaged
/// file is not moved aside); ReadOnlyImmutable reads it as a file nobody changes, ignoring locks
/// and the -wal, for a save SQLite cannot make its -shm index for (a read-only folder, a full disk).
enum class Access { ReadWrite, ReadOnly, ReadOnlyImmutable };

struct OpenReport {
    Opening opening = Opening::Failed;
    int resultCode = 0;  // SQLite's code for the step that failed, when it failed
    std::filesystem::path movedAside;  // the damaged file's new path, when it was moved
};

/// Opens or creates `file`, checks it, and when it is damaged moves it aside (MoveDamagedAside)
/// and opens a fresh one in its place. `db` holds the connection, or nothing after a failure.
/// Each step that fails logs its own line; the caller logs what the failure means to it.
OpenReport OpenChecked(const std::filesystem::path& file, const FileShape& shape, const OpenHooks& hooks,
                       Database& db, Access access = Access::ReadWrite);
/// Prepares each statement for the life of the connection. On a failure (logged) every one of
/// them is finalized again, so the connection can close at once.
OpenResult PrepareAll(sqlite3* db, const std::filesystem::path& file, std::string_view tag,
                      std::span<const std::pair<Statement*, const char*>> statements);

/// A statement handed back to the cache must be reset, or it keeps its read snapshot open and
/// this connection stops seeing other writers' commits.
class ResetOnExit {
public:
    explicit ResetOnExit(sqlite3_stmt* statement) : m_statement(statement) {}
    ~ResetOnExit();
    ResetOnExit(const ResetOnExit&) = delete;
    ResetOnExit& operator=(const ResetOnExit&) = delete;

private:
    sqlite3_stmt* m_statement;
};

/// Binds text that SQLite does not copy; an empty view may have no data pointer, which SQLite
/// would bind as NULL rather than "".
void BindText(sqlite3_stmt* statement, int index, std::string_view text);
/// Whether a result code says the file is not a usable database.
bool IsDamage(int resultCode);
/// Runs one setup statement; firstColumn gets the first column of its first row ("" without one).
int RunOnce(sqlite3* db, const char* sql, std::string& firstColumn);
/// Moves file (and its -wal and -shm) aside as "NAME.damaged-YYYYMMDD-HHMMSS" (local time), with
/// "-2", "-3", ... added when a copy of that second is there, and never over an earlier copy or
/// its companions. The new path, or nothing (logged) when the file could not be moved.
[[nodiscard]] std::optional<std::filesystem::path> MoveDamagedAside(const std::filesystem::path& file,
                                                                    std::string_view tag);
/// Quick check, then whether `probe` (a zero-row select on the expected table) runs when `table`
/// exists. Leaves the file untouched; Damaged when it must be moved aside.
OpenResult CheckFile(sqlite3* db, const std::filesystem::path& file, std::string_view tag,
                     std::string_view table, const char* probe, bool wholeFile = true);
/// WAL and FULL syncs: a write that has returned survives a power cut too.
OpenResult UseWal(sqlite3* db, const std::filesystem::path& file, std::string_view tag);

}  // namespace platform::sqlite
