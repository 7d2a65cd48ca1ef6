#pragma once
// The safe way this program opens one of its SQLite files: checks before anything writes, a
// damaged file moved aside with its -wal and -shm rather than deleted, then WAL with full syncs.
// Shared by the preference store and the local leaderboards; `tag` starts their log lines.
#include <filesystem>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace platform::sqlite {

enum class OpenResult { Ok, Damaged, Failed };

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
/// Moves file (and its -wal and -shm) aside as "NAME.damaged-YYYYMMDD-HHMMSS" (local time).
[[nodiscard]] bool MoveDamagedAside(const std::filesystem::path& file, std::string_view tag);
/// Quick check, then whether `probe` (a zero-row select on the expected table) runs when `table`
/// exists. Leaves the file untouched; Damaged when it must be moved aside.
OpenResult CheckFile(sqlite3* db, const std::filesystem::path& file, std::string_view tag,
                     std::string_view table, const char* probe);
/// WAL and FULL syncs: a write that has returned survives a power cut too.
OpenResult UseWal(sqlite3* db, const std::filesystem::path& file, std::string_view tag);

}  // namespace platform::sqlite
