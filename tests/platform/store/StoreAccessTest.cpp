// A save the player cannot write, as a normal user meets it: the file made read-only and then
// writable again (SQLite leaves its -shm and -wal read-only meanwhile), and a read-only folder.
// The cases run as an ordinary user: as root every file is writable. A root test process drops to
// "nobody" in a child process for them.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/Log.h"
#include "platform/store/PreferenceStore.h"
#include "platform/store/WriteBatch.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using platform::PreferenceStore;

constexpr uid_t kNobody = 65534;

// Runs the case as an ordinary user, in a child process when this one is root; the failures it
// printed, or "" when it passed.
std::string AsOrdinaryUser(const fs::path& folder, const std::function<std::string()>& body) {
    if (::geteuid() != 0) return body();
    if (::chown(folder.c_str(), kNobody, kNobody) != 0) return "cannot give the folder to nobody";
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        std::string failures = ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0 ? body() : "cannot become nobody";
        static_cast<void>(::write(pipeEnds[1], failures.data(), failures.size()));
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    std::string failures;
    char buffer[512];
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) failures.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status)) failures += "the case ended by a signal";
    return failures;
}

// A check inside the case: the failure text when it does not hold.
std::string Check(bool holds, const std::string& what) { return holds ? "" : what + "; "; }

std::string SaveGold(const fs::path& folder, int gold) {
    PreferenceStore store;
    if (!store.Open(folder)) return "the fresh store did not open; ";
    return Check(store.SetInt("DB_GOLD", gold), "the fresh store did not take a write");
}

TEST(StoreAccessTest, ASaveMadeReadOnlyIsReadAndReportedAndWritableAgainOnceTheFileIs) {
    TempDir data;
    const fs::path folder = data.Path();
    const std::string failures = AsOrdinaryUser(folder, [&] {
        std::string failed = SaveGold(folder, 27);
        const fs::path file = folder / PreferenceStore::kFileName;
        ::chmod(file.c_str(), 0444);
        {
            engine::LogCapture log;
            PreferenceStore store;
            failed += Check(store.Open(folder), "a read-only save did not open");
            failed += Check(store.IsReadOnly(), "a read-only save was not reported read-only");
            failed += Check(log.Contains("cannot be written"), "opening a read-only save logged nothing");
            failed += Check(store.GetInt("DB_GOLD") == 27, "a read-only save did not read its gold");
            failed += Check(!store.SetInt("DB_GOLD", 99), "a read-only save took a write");
        }
        ::chmod(file.c_str(), 0644);
        PreferenceStore store;
        failed += Check(store.Open(folder), "the writable save did not open");
        failed += Check(!store.IsReadOnly(), "the writable save was reported read-only");
        platform::WriteBatch batch;
        batch.SetInt("DB_GOLD", 54);
        failed += Check(store.Apply(batch), "the writable save refused a write");
        failed += Check(store.GetInt("DB_GOLD") == 54, "the writable save did not keep the write");
        return failed;
    });
    EXPECT_EQ(failures, "");
}

TEST(StoreAccessTest, CompanionsLeftReadOnlyAreMadeWritableOrTheLogNamesThem) {
    TempDir data;
    const fs::path folder = data.Path();
    const std::string failures = AsOrdinaryUser(folder, [&] {
        std::string failed = SaveGold(folder, 27);
        const fs::path file = folder / PreferenceStore::kFileName;
        // A connection that leaves its -wal and -shm behind, as one of a read-only run does.
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_exec(db, "INSERT INTO prefs (key, kind, value) VALUES ('DB_LEVEL', 1, 4)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        for (const char* suffix : {"-wal", "-shm"}) {
            const std::string companion = file.string() + suffix;
            failed += Check(fs::exists(companion), std::string("no ") + suffix + " was left");
            ::chmod(companion.c_str(), 0444);
        }
        engine::LogCapture log;
        PreferenceStore store;
        failed += Check(store.Open(folder), "the save did not open");
        failed += Check(log.Contains("was not writable"), "the healing was not logged");
        failed += Check(store.GetInt("DB_LEVEL") == 4, "the write kept in the -wal was lost");
        failed += Check(store.SetInt("DB_GOLD", 54), "the save refused a write after healing");
        return failed;
    });
    EXPECT_EQ(failures, "");
}

TEST(StoreAccessTest, ASaveInAReadOnlyFolderIsReadAndReported) {
    TempDir data;
    const fs::path folder = data.Path();
    const std::string failures = AsOrdinaryUser(folder, [&] {
        std::string failed = SaveGold(folder, 27);
        ::chmod(folder.c_str(), 0555);
        PreferenceStore store;
        failed += Check(store.Open(folder), "a save in a read-only folder did not open");
        failed += Check(store.IsReadOnly(), "it was not reported read-only");
        failed += Check(store.GetInt("DB_GOLD") == 27, "it did not read its gold");
        store.Close();
        ::chmod(folder.c_str(), 0755);
        return failed;
    });
    EXPECT_EQ(failures, "");
}

}  // namespace
