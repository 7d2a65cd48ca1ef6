/*
 * Brings an SQLite file into use step by step on a connection the caller has opened: CheckFile
 * first, then UseWal, each answering Ok, Damaged or Failed. Damaged calls for MoveDamagedAside,
 * while Failed covers the other error codes, such as a locked file. Both steps run their SQL
 * through RunOnce. ResetOnExit and BindText serve prepared statements that the caller keeps and
 * reuses.
 */
#include "platform/store/SqliteFile.h"

#include <sqlite3.h>

#include <cstdio>
#include <system_error>

#include "engine/core/Log.h"
#include "platform/time/Clock.h"

namespace platform::sqlite {
namespace {

std::string DamagedName(const std::filesystem::path& file, const DateTime& now) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", now.Year(), now.Month(), now.Day(),
                  now.Hour(), now.Minute(), now.Second());
    return file.filename().string() + ".damaged-" + stamp;
}

// Call this before anything else runs on db, because sqlite3_errmsg describes the connection's
// latest call.
OpenResult Failed(sqlite3* db, const std::filesystem::path& file, std::string_view tag, const char* what,
                  int rc) {
    engine::Log::Error(tag, ": ", what, " failed on ", file.string(), " (", sqlite3_errmsg(db), ")");
    return IsDamage(rc) ? OpenResult::Damaged : OpenResult::Failed;
}

}  // namespace

ResetOnExit::~ResetOnExit() {
    sqlite3_reset(m_statement);
}

void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    // SQLITE_STATIC means the caller's bytes must stay alive and unchanged while the statement
    // uses them. The length is passed, so the view needs no terminating null.
    sqlite3_bind_text64(statement, index, text.empty() ? "" : text.data(), text.size(), SQLITE_STATIC,
                        SQLITE_UTF8);
}

bool IsDamage(int resultCode) {
    // Extended codes keep the primary code in their low byte: SQLITE_CORRUPT_VTAB is 267, and 267
    // & 0xff is 11, SQLITE_CORRUPT.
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
        // The text belongs to the statement, so it is copied before sqlite3_finalize frees it. A
        // NULL column leaves "".
        if (text != nullptr) firstColumn = reinterpret_cast<const char*>(text);
    }
    sqlite3_finalize(statement);
    // One step is enough, and having no row is a success too, which lets a zero-row probe pass.
    return rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_OK : rc;
}

bool MoveDamagedAside(const std::filesystem::path& file, std::string_view tag) {
    const std::filesystem::path folder = file.parent_path();
    const std::string baseName = DamagedName(file, Clock::Current().NowLocal());
    std::string damagedName = baseName;
    // A rename replaces an existing target, so a second move within the same second takes "-2",
    // the next "-3".
    for (int attempt = 2; std::filesystem::exists(folder / damagedName); ++attempt) {
        damagedName = baseName + "-" + std::to_string(attempt);
    }
    std::error_code error;
    std::filesystem::rename(file, folder / damagedName, error);
    if (error) {
        engine::Log::Error(tag, ": cannot move the damaged ", file.string(), " aside (", error.message(),
                           ")");
        return false;
    }
    // SQLite finds these files by name. Left behind, an old -wal would sit beside the fresh
    // database, so they follow under the same new name. Either may be absent.
    for (const char* suffix : {"-wal", "-shm"}) {
        std::filesystem::path companion = file;
        companion += suffix;
        if (!std::filesystem::exists(companion, error)) continue;
        std::filesystem::rename(companion, folder / (damagedName + suffix), error);
        if (error) {
            engine::Log::Error(tag, ": cannot move ", companion.string(), " aside (", error.message(), ")");
            return false;
        }
    }
    engine::Log::Error(tag, ": ", file.string(), " was damaged; moved it to ", damagedName,
                       " and started a fresh store");
    return true;
}

OpenResult CheckFile(sqlite3* db, const std::filesystem::path& file, std::string_view tag,
                     std::string_view table, const char* probe) {
    std::string answer;
    // Until the checks pass, closing must not checkpoint into the file or delete its -wal and
    // -shm, so a file moved aside is exactly as it was found.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // Damage shows up in two ways: as an error code here, or as a row of text other than "ok"
    // below.
    if (const int rc = RunOnce(db, "PRAGMA quick_check", answer); rc != SQLITE_OK) {
        return Failed(db, file, tag, "PRAGMA quick_check", rc);
    }
    if (answer != "ok") {
        engine::Log::Error(tag, ": ", file.string(), " fails its check (", answer, ")");
        return OpenResult::Damaged;
    }
    const std::string count = "SELECT count(*) FROM sqlite_schema WHERE name = '" + std::string(table) + "'";
    if (const int rc = RunOnce(db, count.c_str(), answer); rc != SQLITE_OK) {
        return Failed(db, file, tag, "schema query", rc);
    }
    // Count "0" means the table does not exist yet, as in a new file, so there is no shape to
    // probe.
    if (answer != "0" && RunOnce(db, probe, answer) != SQLITE_OK) {
        engine::Log::Error(tag, ": ", file.string(), " holds a ", table, " table of another shape");
        return OpenResult::Damaged;
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return OpenResult::Ok;
}

OpenResult UseWal(sqlite3* db, const std::filesystem::path& file, std::string_view tag) {
    std::string answer;
    if (const int rc = RunOnce(db, "PRAGMA journal_mode=WAL", answer); rc != SQLITE_OK) {
        return Failed(db, file, tag, "PRAGMA journal_mode", rc);
    }
    if (answer != "wal") engine::Log::Warning(tag, ": ", file.string(), " stays in journal mode ", answer);
    // Unlike WAL mode, this setting is not stored in the file, so each connection has to set it.
    if (const int rc = RunOnce(db, "PRAGMA synchronous=FULL", answer); rc != SQLITE_OK) {
        return Failed(db, file, tag, "PRAGMA synchronous", rc);
    }
    return OpenResult::Ok;
}

}  // namespace platform::sqlite
