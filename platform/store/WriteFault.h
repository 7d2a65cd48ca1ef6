#pragma once
// A test's hook into the preference store's file writes: it counts every write and sync SQLite
// makes to prefs.db and its -wal and journal, and at the chosen one ends the process as a kill
// would, or makes it fail as a full disk or a broken device does (that one and every later one,
// until disarmed). Off unless a test arms it or CRUMBALA_STORE_FAULT names a fault at start:
// "kill@N", "full@N", "ioerr@N", or "count" (count only). Only connections opened while the hook
// is installed go through it, so a test installs it before the store opens.
#include <cstdint>
#include <string_view>

namespace platform::sqlite {

enum class FaultKind { None, Kill, Full, IoError };

/// Puts the counting file layer under every connection opened from now on; false (logged) when
/// SQLite refused it. Installing it twice does nothing.
bool InstallWriteFaultHook();
bool WriteFaultHookInstalled();
/// The fault at the `at`-th write or sync from now (1 = the next one).
void ArmWriteFault(FaultKind kind, std::uint64_t at);
/// No fault from now on; the count goes on.
void DisarmWriteFault();
/// Writes and syncs counted since the hook was installed.
std::uint64_t WritesCounted();
/// Reads CRUMBALA_STORE_FAULT once and installs and arms the hook it names; a bad value is logged
/// and ignored.
void ArmWriteFaultFromEnvironment();
/// Parses "kill@N", "full@N", "ioerr@N" or "count"; false for anything else.
bool ParseWriteFault(std::string_view text, FaultKind& kind, std::uint64_t& at);

}  // namespace platform::sqlite
