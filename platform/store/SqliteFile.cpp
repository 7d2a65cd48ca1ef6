/*
 * Opens a SQLite file so that its content is checked before the journal mode or the schema is
 * changed. OpenChecked drives it: OpenOnce connects, calls the connected hook and runs CheckFile,
 * then, for writable access, UseWal and the schema, and last the ready hook. When that comes back
 * Damaged, the connection is closed, MoveDamagedAside renames the file and its companions, and
 * OpenOnce runs one more time on the freed name. Failed leaves the code of the step it reports in
 * t_lastFailure, a per-thread value that OpenChecked clears first and copies into its report.
 */
#include "platform/store/SqliteFile.h"

#include <fcntl.h>
#include <sqlite3.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <system_error>

#include "engine/core/Log.h"
#include "platform/time/Clock.h"

namespace platform::sqlite {
namespace {

std::string DamagedName(const std::filesystem::path& file, const DateTime& now) {
    char stamp[32];
    // Zero padding gives a four-digit year's stamp a fixed 15 characters, so copies of one file
    // sort by age when sorted by name.
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", now.Year(), now.Month(), now.Day(),
                  now.Hour(), now.Minute(), now.Second());
    return file.filename().string() + ".damaged-" + stamp;
}

// The code of the last failed step of an opening on this thread, for its report.
thread_local int t_lastFailure = 0;

// Call it right after the failing step: sqlite3_errmsg describes the connection's latest call, so
// another call in between could change the text.
OpenResult Failed(sqlite3* db, const std::filesystem::path& file, std::string_view tag, const char* what,
                  int rc) {
    t_lastFailure = rc;
    engine::Log::Error(tag, ": ", what, " failed on ", file.string(), " (", sqlite3_errmsg(db), ")");
    return IsDamage(rc) ? OpenResult::Damaged : OpenResult::Failed;
}

bool NameIsFree(const std::filesystem::path& folder, const std::string& name) {
    std::error_code error;
    // All three names must be free, because the companions are later moved under the same base
    // name as the file.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        if (std::filesystem::exists(folder / (name + suffix), error)) return false;
    }
    return true;
}

// Another program may take a name between the check and the move, and a plain rename would
// then replace its file.
std::error_code MoveWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
    // Saved at once, before another call can overwrite errno. The generic category is what lets
    // MoveDamagedAside compare the result with std::errc::file_exists.
    const int code = errno;
    if (code != EINVAL && code != ENOSYS) return {code, std::generic_category()};
    // A file system without the flag: the name was free a moment ago.
    std::error_code error;
    std::filesystem::rename(from, to, error);
    return error;
}

// A file: URI of the path, so a read-only open can carry its parameters whatever the name holds.
std::string ReadOnlyUri(const std::filesystem::path& file, Access access) {
    std::string uri = "file:";
    for (const char c : std::filesystem::absolute(file).string()) {
        // Through unsigned char, since isalnum is undefined for negative values and %02X would
        // print a sign-extended byte. The path "/a b?" becomes "file:/a%20b%3F"; a bare '?' would
        // start the parameters too early.
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) != 0 || c == '/' || c == '.' || c == '-' || c == '_' || c == '~') {
            uri += c;
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", u);
            uri += escaped;
        }
    }
    return uri + (access == Access::ReadOnlyImmutable ? "?mode=ro&immutable=1" : "?mode=ro");
}

OpenResult OpenOnce(const std::filesystem::path& file, const FileShape& shape, const OpenHooks& hooks,
                    Database& db, Access access) {
    sqlite3* raw = nullptr;
    const bool readOnly = access != Access::ReadWrite;
    // No SQLite mutexes: a connection is used by one thread, other connections have their own.
    const int flags = readOnly ? SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX
                               : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    const std::string name = readOnly ? ReadOnlyUri(file, access) : file.string();
    const int rc = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
    // Owned before the code is looked at: SQLite usually hands out a handle even when the open
    // fails, and that handle must be closed as well.
    db.reset(raw);
    if (rc != SQLITE_OK) return Failed(raw, file, shape.tag, "open", rc);
    sqlite3_extended_result_codes(raw, 1);
    // Before CheckFile, whose reads may already meet another connection's lock.
    if (hooks.connected) hooks.connected(raw);
    OpenResult result = CheckFile(raw, file, shape.tag, shape.table, shape.probe, shape.checkWholeFile);
    if (readOnly) {
        // Nothing is moved aside or created in a file this run may not change.
        if (result != OpenResult::Ok) return OpenResult::Failed;
        return hooks.ready ? hooks.ready(raw) : OpenResult::Ok;
    }
    // Only after the checks, because switching the journal mode can write to the file.
    if (result == OpenResult::Ok) result = UseWal(raw, file, shape.tag);
    if (result != OpenResult::Ok) return result;
    if (const int schema = sqlite3_exec(raw, shape.schema, nullptr, nullptr, nullptr); schema != SQLITE_OK) {
        return Failed(raw, file, shape.tag, shape.schemaStep, schema);
    }
    // A hook that answers Damaged sends the file through the same move and second opening as a
    // failed check.
    return hooks.ready ? hooks.ready(raw) : OpenResult::Ok;
}

}  // namespace

void DatabaseDeleter::operator()(sqlite3* db) const {
    // With statements still unfinalized, sqlite3_close_v2 only defers the close and the file stays
    // open, so the statements have to go before their connection does.
    sqlite3_close_v2(db);
}

void StatementDeleter::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

OpenReport OpenChecked(const std::filesystem::path& file, const FileShape& shape, const OpenHooks& hooks,
                       Database& db, Access access) {
    OpenReport report;
    t_lastFailure = 0;
    OpenResult result = OpenOnce(file, shape, hooks, db, access);
    if (result == OpenResult::Damaged) {
        // The connection must let go of the file before it is renamed. CheckFile's no-checkpoint
        // setting is still on if the check found the damage, so this close leaves the -wal in
        // place.
        db.reset();
        const std::optional<std::filesystem::path> moved = MoveDamagedAside(file, shape.tag);
        if (!moved) return report;
        report.movedAside = *moved;
        // There is no loop: a second Damaged falls into the failure branch below, with movedAside
        // still telling where the first file went.
        result = OpenOnce(file, shape, hooks, db, access);
    }
    if (result != OpenResult::Ok) {
        db.reset();
        report.resultCode = t_lastFailure;
        return report;
    }
    report.opening = report.movedAside.empty() ? Opening::Opened : Opening::Replaced;
    return report;
}

OpenResult PrepareAll(sqlite3* db, const std::filesystem::path& file, std::string_view tag,
                      std::span<const std::pair<Statement*, const char*>> statements) {
    for (const auto& [slot, sql] : statements) {
        sqlite3_stmt* raw = nullptr;
        // The persistent flag tells SQLite that the statement will be kept and reused for long; -1
        // reads the SQL up to its terminator.
        const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
        slot->reset(raw);
        if (rc != SQLITE_OK) {
            // Reported before the slots are emptied, while the connection still holds the message
            // of the failed prepare.
            const OpenResult result = Failed(db, file, tag, sql, rc);
            for (const auto& prepared : statements) prepared.first->reset();
            return result;
        }
    }
    return OpenResult::Ok;
}

ResetOnExit::~ResetOnExit() {
    // A reset keeps the bindings. Text bound through BindText stays a bare pointer, so bind it
    // again before the next step.
    sqlite3_reset(m_statement);
}

void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    // SQLITE_STATIC means the caller's text must stay alive and unchanged until the statement has
    // been stepped. The length is passed, so the view needs no terminator.
    sqlite3_bind_text64(statement, index, text.empty() ? "" : text.data(), text.size(), SQLITE_STATIC,
                        SQLITE_UTF8);
}

bool IsDamage(int resultCode) {
    // Extended codes keep the primary code in their low eight bits: SQLITE_CORRUPT_INDEX is 779,
    // and 779 & 0xff is 11, SQLITE_CORRUPT. Lock and I/O errors do not count as damage.
    const int primary = resultCode & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

int RunOnce(sqlite3* db, const char* sql, std::string& firstColumn) {
    firstColumn.clear();
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(statement, 0);
        // Copied now, because the text belongs to the statement and is gone once it is finalized.
        if (text != nullptr) firstColumn = reinterpret_cast<const char*>(text);
    }
    sqlite3_finalize(statement);
    // A row and a plain finish are both success. Only one step is made, so further rows are never
    // read.
    return rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::optional<std::filesystem::path> MoveDamagedAside(const std::filesystem::path& file, std::string_view tag) {
    const std::filesystem::path folder = file.parent_path();
    // The clock is read once, so every attempt in the loop shares one stamp and differs only in
    // its number.
    const std::string baseName = DamagedName(file, Clock::Current().NowLocal());
    std::string damagedName;
    std::error_code error;
    for (int attempt = 1;; ++attempt) {
        damagedName = attempt == 1 ? baseName : baseName + "-" + std::to_string(attempt);
        // An earlier copy's log may be there without the copy itself, and it is all that is left of it.
        if (!NameIsFree(folder, damagedName)) continue;
        error = MoveWithoutReplacing(file, folder / damagedName);
        // The name was taken after NameIsFree looked, so the next number is tried; success or
        // another error ends the loop.
        if (error != std::errc::file_exists) break;
    }
    if (error) {
        engine::Log::Error(tag, ": cannot move the damaged ", file.string(), " aside (", error.message(),
                           ")");
        return std::nullopt;
    }
    // SQLite finds a -wal by its database's name, so the companions follow the file to its new
    // name, and a fresh file does not start beside an old log.
    for (const char* suffix : {"-wal", "-shm"}) {
        std::filesystem::path companion = file;
        companion += suffix;
        if (!std::filesystem::exists(companion, error)) continue;
        error = MoveWithoutReplacing(companion, folder / (damagedName + suffix));
        if (error) {
            engine::Log::Error(tag, ": cannot move ", companion.string(), " aside (", error.message(), ")");
            // The main file has already moved by now, but returning nothing makes OpenChecked stop
            // rather than create a new file next to the leftover.
            return std::nullopt;
        }
    }
    engine::Log::Error(tag, ": ", file.string(), " was damaged; moved it to ", damagedName,
                       " and started a fresh store");
    return folder / damagedName;
}

OpenResult CheckFile(sqlite3* db, const std::filesystem::path& file, std::string_view tag,
                     std::string_view table, const char* probe, bool wholeFile) {
    std::string answer;
    // Until the checks pass, closing must not checkpoint into the file or delete its -wal and
    // -shm, so a file moved aside is exactly as it was found.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // The schema query below still reads the header and the schema pages either way.
    if (const int rc = wholeFile ? RunOnce(db, "PRAGMA quick_check", answer) : SQLITE_OK; rc != SQLITE_OK) {
        return Failed(db, file, tag, "PRAGMA quick_check", rc);
    }
    // A sound file answers with the single row "ok"; otherwise the first row describes a problem,
    // and only that one is logged.
    if (wholeFile && answer != "ok") {
        engine::Log::Error(tag, ": ", file.string(), " fails its check (", answer, ")");
        return OpenResult::Damaged;
    }
    const std::string count = "SELECT count(*) FROM sqlite_schema WHERE name = '" + std::string(table) + "'";
    if (const int rc = RunOnce(db, count.c_str(), answer); rc != SQLITE_OK) {
        return Failed(db, file, tag, "schema query", rc);
    }
    // A new file answers "0" and skips the probe, since its table is only created later by the
    // schema.
    if (answer != "0" && RunOnce(db, probe, answer) != SQLITE_OK) {
        engine::Log::Error(tag, ": ", file.string(), " holds a ", table, " table of another shape");
        return OpenResult::Damaged;
    }
    // Normal closing comes back only here; the early returns above leave it off for the close that
    // follows them.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return OpenResult::Ok;
}

OpenResult UseWal(sqlite3* db, const std::filesystem::path& file, std::string_view tag) {
    std::string answer;
    if (const int rc = RunOnce(db, "PRAGMA journal_mode=WAL", answer); rc != SQLITE_OK) {
        return Failed(db, file, tag, "PRAGMA journal_mode", rc);
    }
    if (answer != "wal") engine::Log::Warning(tag, ": ", file.string(), " stays in journal mode ", answer);
    // Unlike WAL mode, which the file remembers, this setting belongs to the connection and must
    // be made at every opening.
    if (const int rc = RunOnce(db, "PRAGMA synchronous=FULL", answer); rc != SQLITE_OK) {
        return Failed(db, file, tag, "PRAGMA synchronous", rc);
    }
    return OpenResult::Ok;
}

}  // namespace platform::sqlite
