#pragma once
// Another connection holding a lock on a store file until it is told to let go, as another
// program (a second copy of the game, a backup tool, an editor) would.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

class StoreLock {
public:
    enum class Kind {
        Write,  // the write lock: readers go on, writers wait
        Whole,  // the whole file: nobody else can even read it
    };

    StoreLock(const std::filesystem::path& file, Kind kind) {
        EXPECT_EQ(sqlite3_open(file.c_str(), &m_db), SQLITE_OK);
        const char* sql = kind == Kind::Write
                              ? "BEGIN IMMEDIATE; INSERT INTO prefs (key, kind, value) VALUES ('holder', 1, 7)"
                              // Exclusive locking takes the file itself, without the shared index.
                              : "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;"
                                " INSERT INTO prefs (key, kind, value) VALUES ('holder', 1, 7)";
        EXPECT_EQ(sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(m_db);
    }
    ~StoreLock() { Release(); }
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

    /// Commits what the holder wrote and closes its connection.
    void Release() {
        if (m_db == nullptr) return;
        if (sqlite3_get_autocommit(m_db) == 0) {
            EXPECT_EQ(sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        }
        sqlite3_close(m_db);
        m_db = nullptr;
    }

private:
    sqlite3* m_db = nullptr;
};
