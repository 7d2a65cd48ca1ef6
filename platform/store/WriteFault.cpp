/*
 * Wraps SQLite's default VFS in one that numbers the writes and syncs made to the store's files
 * and, from a chosen number on, fails them or kills the process. InstallWriteFaultHook fills the
 * two function tables and registers the wrapper; Open then marks which files count, Write and Sync
 * ask Strike before they touch the real file, and nearly all other calls are passed straight on. A
 * connection keeps the VFS it was opened with, so the hook must be installed before the store
 * opens. The counter and the armed fault are atomics shared by all files.
 */
#include "platform/store/WriteFault.h"

#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/Log.h"

namespace platform::sqlite {
namespace {

constexpr const char* kVfsName = "crumbala-fault";

// Never set back to zero, so ArmWriteFault works relative to its current value.
std::atomic<std::uint64_t> g_counted{0};
std::atomic<std::uint64_t> g_armedAt{0};  // the count at which the fault strikes; 0 for none
std::atomic<FaultKind> g_kind{FaultKind::None};
// SQLite keeps pointers to this table and to g_methods after registration, so both must live as
// long as the process.
sqlite3_vfs g_vfs{};
// Doubles as the installed flag: null means no hook.
sqlite3_vfs* g_base = nullptr;
sqlite3_io_methods g_methods{};

// The underlying file follows this header, as SQLite's own file layers do.
struct FaultFile {
    // Must stay the first member: SQLite only knows the sqlite3_file pointer, and AsFault casts it
    // back to the whole struct.
    sqlite3_file header;
    bool counted;  // one of the store's files
    // The room behind the struct exists because szOsFile in InstallWriteFaultHook asks SQLite for
    // both sizes together.
    sqlite3_file* Base() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

FaultFile* AsFault(sqlite3_file* file) { return reinterpret_cast<FaultFile*>(file); }

// Counts one write or sync; the code to answer instead of making it, or SQLITE_OK.
int Strike(FaultFile* file, int failCode) {
    if (!file->counted) return SQLITE_OK;
    // fetch_add returns the old value, so adding 1 gives this call its own number, even with
    // several threads writing.
    const std::uint64_t n = g_counted.fetch_add(1) + 1;
    const std::uint64_t at = g_armedAt.load();
    // The fault lasts: once the number is reached, each later write or sync is struck too, until
    // the fault is disarmed.
    if (at == 0 || n < at) return SQLITE_OK;
    switch (g_kind.load()) {
        case FaultKind::Kill: {
            static constexpr char kLine[] = "prefs: fault hook: killed at a store write\n";
            // A direct write call, because buffered output would be lost: SIGKILL ends the process
            // with no destructors or flushes.
            static_cast<void>(::write(2, kLine, sizeof kLine - 1));
            ::kill(::getpid(), SIGKILL);
            ::_exit(137);
        }
        case FaultKind::Full:
            return SQLITE_FULL;
        case FaultKind::IoError:
            // The caller's own code, so a failed write and a failed sync look different to SQLite.
            return failCode;
        // Nothing to strike with, so the call is only counted.
        case FaultKind::None:
            break;
    }
    return SQLITE_OK;
}

int Close(sqlite3_file* f) {
    FaultFile* file = AsFault(f);
    const int rc = file->Base()->pMethods ? file->Base()->pMethods->xClose(file->Base()) : SQLITE_OK;
    // SQLite takes a file without methods as not open.
    f->pMethods = nullptr;
    return rc;
}
int Read(sqlite3_file* f, void* data, int amount, sqlite3_int64 offset) {
    return AsFault(f)->Base()->pMethods->xRead(AsFault(f)->Base(), data, amount, offset);
}
int Write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
    // A struck write returns before the real file is touched, so none of its bytes get there.
    if (const int rc = Strike(AsFault(f), SQLITE_IOERR_WRITE); rc != SQLITE_OK) return rc;
    return AsFault(f)->Base()->pMethods->xWrite(AsFault(f)->Base(), data, amount, offset);
}
// Not counted: only Write and Sync advance the number that a fault is armed for.
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    return AsFault(f)->Base()->pMethods->xTruncate(AsFault(f)->Base(), size);
}
int Sync(sqlite3_file* f, int flags) {
    if (const int rc = Strike(AsFault(f), SQLITE_IOERR_FSYNC); rc != SQLITE_OK) return rc;
    return AsFault(f)->Base()->pMethods->xSync(AsFault(f)->Base(), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) {
    return AsFault(f)->Base()->pMethods->xFileSize(AsFault(f)->Base(), size);
}
// Locks are taken on the real file, so they also hold against processes running without the hook.
int Lock(sqlite3_file* f, int level) { return AsFault(f)->Base()->pMethods->xLock(AsFault(f)->Base(), level); }
int Unlock(sqlite3_file* f, int level) {
    return AsFault(f)->Base()->pMethods->xUnlock(AsFault(f)->Base(), level);
}
int CheckReservedLock(sqlite3_file* f, int* out) {
    return AsFault(f)->Base()->pMethods->xCheckReservedLock(AsFault(f)->Base(), out);
}
int FileControl(sqlite3_file* f, int op, void* arg) {
    return AsFault(f)->Base()->pMethods->xFileControl(AsFault(f)->Base(), op, arg);
}
int SectorSize(sqlite3_file* f) { return AsFault(f)->Base()->pMethods->xSectorSize(AsFault(f)->Base()); }
int DeviceCharacteristics(sqlite3_file* f) {
    return AsFault(f)->Base()->pMethods->xDeviceCharacteristics(AsFault(f)->Base());
}
// The WAL index is changed through the mapped memory itself, so Strike does not see those changes.
int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    return AsFault(f)->Base()->pMethods->xShmMap(AsFault(f)->Base(), page, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return AsFault(f)->Base()->pMethods->xShmLock(AsFault(f)->Base(), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) { AsFault(f)->Base()->pMethods->xShmBarrier(AsFault(f)->Base()); }
int ShmUnmap(sqlite3_file* f, int deleteFlag) {
    return AsFault(f)->Base()->pMethods->xShmUnmap(AsFault(f)->Base(), deleteFlag);
}
// Without memory-mapped reads, so every page goes through Read and nothing is missed.
int Fetch(sqlite3_file*, sqlite3_int64, int, void** out) {
    *out = nullptr;
    return SQLITE_OK;
}
// Fetch never hands out a page, so there is nothing to release.
int Unfetch(sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; }

bool IsStoreFile(const char* name) {
    if (name == nullptr) return false;
    const char* slash = std::strrchr(name, '/');
    // A prefix match on the last path component, so "/data/prefs.db-wal" counts and
    // "/prefs.db/other" does not. The literal and its length 8 must follow
    // PreferenceStore::kFileName. Temporary files come without a name and are not counted.
    return std::strncmp(slash ? slash + 1 : name, "prefs.db", 8) == 0;
}

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    FaultFile* file = AsFault(f);
    file->counted = IsStoreFile(name);
    // Cleared so that pMethods reads as null if the real open fails before setting it; the line
    // that picks this file's methods depends on that.
    std::memset(file->Base(), 0, static_cast<std::size_t>(g_base->szOsFile));
    const int rc = g_base->xOpen(g_base, name, file->Base(), flags, outFlags);
    // SQLite calls Close even after a failed open when methods are set.
    f->pMethods = file->Base()->pMethods ? &g_methods : nullptr;
    return rc;
}

// Like the forwarders below, this passes g_base instead of its own first argument, because the
// real VFS may read its private data from the object it is given.
int Delete(sqlite3_vfs*, const char* name, int syncDir) { return g_base->xDelete(g_base, name, syncDir); }
int Access(sqlite3_vfs*, const char* name, int flags, int* out) { return g_base->xAccess(g_base, name, flags, out); }
int FullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    return g_base->xFullPathname(g_base, name, size, out);
}
void* DlOpen(sqlite3_vfs*, const char* name) { return g_base->xDlOpen(g_base, name); }
void DlError(sqlite3_vfs*, int size, char* out) { g_base->xDlError(g_base, size, out); }
void (*DlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) { return g_base->xDlSym(g_base, handle, symbol); }
void DlClose(sqlite3_vfs*, void* handle) { g_base->xDlClose(g_base, handle); }
int Randomness(sqlite3_vfs*, int size, char* out) { return g_base->xRandomness(g_base, size, out); }
int Sleep(sqlite3_vfs*, int micro) { return g_base->xSleep(g_base, micro); }
int CurrentTime(sqlite3_vfs*, double* out) { return g_base->xCurrentTime(g_base, out); }
int GetLastError(sqlite3_vfs*, int size, char* out) { return g_base->xGetLastError(g_base, size, out); }
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) { return g_base->xCurrentTimeInt64(g_base, out); }

}  // namespace

bool InstallWriteFaultHook() {
    // Without this check a second call would find the wrapper itself as the default VFS, and each
    // forwarded call would then call itself without end.
    if (g_base != nullptr) return true;
    sqlite3_vfs* base = sqlite3_vfs_find(nullptr);
    if (base == nullptr) return false;
    g_base = base;
    // Version 3 is the first with xFetch and xUnfetch; the shared memory methods that WAL needs
    // came with version 2.
    g_methods.iVersion = 3;
    g_methods.xClose = Close;
    g_methods.xRead = Read;
    g_methods.xWrite = Write;
    g_methods.xTruncate = Truncate;
    g_methods.xSync = Sync;
    g_methods.xFileSize = FileSize;
    g_methods.xLock = Lock;
    g_methods.xUnlock = Unlock;
    g_methods.xCheckReservedLock = CheckReservedLock;
    g_methods.xFileControl = FileControl;
    g_methods.xSectorSize = SectorSize;
    g_methods.xDeviceCharacteristics = DeviceCharacteristics;
    g_methods.xShmMap = ShmMap;
    g_methods.xShmLock = ShmLock;
    g_methods.xShmBarrier = ShmBarrier;
    g_methods.xShmUnmap = ShmUnmap;
    g_methods.xFetch = Fetch;
    g_methods.xUnfetch = Unfetch;
    // Version 2 ends at xCurrentTimeInt64. Version 3 would promise the system call functions,
    // which are not set here.
    g_vfs.iVersion = 2;
    g_vfs.szOsFile = static_cast<int>(sizeof(FaultFile)) + base->szOsFile;
    g_vfs.mxPathname = base->mxPathname;
    g_vfs.zName = kVfsName;
    g_vfs.xOpen = Open;
    g_vfs.xDelete = Delete;
    g_vfs.xAccess = Access;
    g_vfs.xFullPathname = FullPathname;
    g_vfs.xDlOpen = DlOpen;
    g_vfs.xDlError = DlError;
    g_vfs.xDlSym = DlSym;
    g_vfs.xDlClose = DlClose;
    g_vfs.xRandomness = Randomness;
    g_vfs.xSleep = Sleep;
    g_vfs.xCurrentTime = CurrentTime;
    g_vfs.xGetLastError = GetLastError;
    g_vfs.xCurrentTimeInt64 = CurrentTimeInt64;
    // The 1 makes the wrapper the default, which is how OpenOnce reaches it: it passes no VFS
    // name.
    if (const int rc = sqlite3_vfs_register(&g_vfs, 1); rc != SQLITE_OK) {
        engine::Log::Error("prefs: cannot install the write fault hook (", sqlite3_errstr(rc), ")");
        // Back to null, so the hook reports as not installed and a later call can try again.
        g_base = nullptr;
        return false;
    }
    return true;
}

bool WriteFaultHookInstalled() { return g_base != nullptr; }

void ArmWriteFault(FaultKind kind, std::uint64_t at) {
    // The kind goes first, so a strike that already sees the new number also finds its kind.
    g_kind.store(kind);
    // With 10 counted, at = 3 arms 13: numbers 11 and 12 go through and 13 is the first struck.
    g_armedAt.store(kind == FaultKind::None || at == 0 ? 0 : g_counted.load() + at);
}

void DisarmWriteFault() {
    // The reverse order of arming: the number is cleared while the kind is still set.
    g_armedAt.store(0);
    g_kind.store(FaultKind::None);
}

// Counting goes on with nothing armed, so one run can show how many points a later run could
// strike.
std::uint64_t WritesCounted() { return g_counted.load(); }

// Accepts "count" or a kind with a number: "kill@3" gives Kill and 3. Use the outputs only after
// true, since "full@x" has already set the kind when it fails.
bool ParseWriteFault(std::string_view text, FaultKind& kind, std::uint64_t& at) {
    if (text == "count") {
        kind = FaultKind::None;
        at = 0;
        return true;
    }
    const auto mark = text.find('@');
    if (mark == std::string_view::npos) return false;
    const std::string_view name = text.substr(0, mark);
    const std::string_view number = text.substr(mark + 1);
    if (name == "kill") {
        kind = FaultKind::Kill;
    } else if (name == "full") {
        kind = FaultKind::Full;
    } else if (name == "ioerr") {
        kind = FaultKind::IoError;
    } else {
        return false;
    }
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), at);
    // The number must fill the rest of the text and be at least 1, so "full@", "full@3x", "full@0"
    // and a value too big for 64 bits are refused.
    return error == std::errc() && end == number.data() + number.size() && at > 0;
}

void ArmWriteFaultFromEnvironment() {
    static bool read = false;
    if (read) return;
    // Set before the variable is looked at, so a bad value is logged once and later calls do
    // nothing.
    read = true;
    const char* value = std::getenv("CRUMBALA_STORE_FAULT");
    if (value == nullptr || *value == '\0') return;
    FaultKind kind = FaultKind::None;
    std::uint64_t at = 0;
    if (!ParseWriteFault(value, kind, at)) {
        engine::Log::Error("prefs: CRUMBALA_STORE_FAULT \"", value, "\" is not kill@N, full@N, ioerr@N or count; ignored");
        return;
    }
    if (!InstallWriteFaultHook()) return;
    engine::Log::Warning("prefs: the write fault hook is on (", value, ")");
    // For "count" the kind is None, which arms nothing and leaves the installed hook counting.
    ArmWriteFault(kind, at);
}

}  // namespace platform::sqlite
