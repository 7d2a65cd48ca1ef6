/*
 * Reads and writes the player's records in a key-value store, where a protected value is stored
 * with an MD5 check over its type tag, the secrets, a salt and its text, and reads as the caller's
 * default when that check fails. Every write passes through Record, which adds it to the open
 * WriteGroup or hands it to Submit as a batch of its own. A batch the store does not take is kept
 * in a queue, and reads look through the open group and that queue before the store, so callers
 * see their own writes at once. All of this state lives in the single StoreSlot behind Slot. The
 * store opens on first use; RetryWhenDue stores kept groups later, FlushAtExit makes the last
 * attempt, and CloseStore discards whatever is still kept.
 */
#include "persistence/PrefsManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <functional>
#include <set>

#include "base/Define.h"
#include "data/TableManager.h"
#include "engine/core/Log.h"
#include "platform/Md5.h"
#include "platform/Random.h"
#include "platform/Settings.h"
#include "platform/device/Device.h"
#include "platform/store/PreferenceStore.h"
#include "platform/store/WriteBatch.h"
#include "persistence/MatchRecord.h"
#include "platform/time/Clock.h"

using engine::Log;

namespace {

// Digits kept in the mantissa of a large float's text, and so also the index of the first digit
// rounded away. The text goes into the stored check, so another count here would make large floats
// already saved fail theirs.
constexpr int kSignificantDigits = 7;
// The eleven low bits that MatchRecord::Split reads as the total, so a full total is 2047.
constexpr std::uint32_t kRecordTotalMask = 0x7FFu;

std::string Joined(std::string_view key, std::string_view suffix) {
    std::string text;
    text.reserve(key.size() + suffix.size());
    text.append(key).append(suffix);
    return text;
}

std::string StageKey(std::string_view prefix, int nStageId) { return Joined(prefix, std::to_string(nStageId)); }

// The two numbers follow the prefix with nothing between them: grade 2 with 4 players ends in
// "24".
std::string MultiRecordKey(int nGrade, int nPlayerCnt) {
    return Joined(PrefsManager::KEY_DB_nMULTI_RECORD_, std::to_string(nGrade) + std::to_string(nPlayerCnt));
}

// Character 1 is bit 0 and character 32 is bit 31. The & 31 keeps the shift below the width of the
// word, so numbers must stay within 1..32 to have a bit of their own: 33 comes out as bit 0 again.
std::uint32_t CharBit(int nCharNo) { return 1u << (static_cast<unsigned>(nCharNo - 1) & 31u); }

// A group the store did not take yet. Beyond kMaxPendingGroups the newest ones are stored together
// with the last kept one: still whole and in order, and the queue stays small.
struct PendingGroup {
    // Names the group in the logs; after a merge it is still the name of the first action in it.
    std::string what;
    // Grows when a later group is merged in, so DropPending can report lost actions rather than
    // queue entries.
    int actions = 1;
    platform::WriteBatch batch;
};
constexpr std::size_t kMaxPendingGroups = 32;

// The store and the folder it belongs to, with what the retries and the logs need.
struct StoreSlot {
    platform::PreferenceStore store;
    std::string folder;
    bool attempted = false;  // an open of this folder was tried
    // Set only by a failed open, and read at the next successful one to tell whether defaults may
    // have been handed out meanwhile.
    bool failed = false;     // ... and failed, and the store has not opened since
    platform::DateTime lastTry;  // UTC on the game's clock
    std::uint64_t openings = 0;  // grows at every open, never goes back
    // The wait to return to after an open has used a longer or a zero one.
    int busyTimeoutMs = PrefsManager::kBusyTimeoutMs;
    std::set<std::string, std::less<>> refusedKeys;   // logged as not stored while closed
    std::set<std::string, std::less<>> tamperedKeys;  // logged as failing their check
    // The open write group.
    int groupDepth = 0;
    // A WriteGroup remembers the value it began with, and End compares the two.
    std::uint64_t groupSerial = 0;  // grows when the store closes, which drops an open group
    std::string groupWhat;
    platform::WriteBatch group;
    bool groupDecided = false;  // its first write asked whether the store takes writes
    // The answer given to the first write holds for the whole group, so either all of its writes
    // are recorded or none.
    bool groupRefused = false;
    // Groups the store did not take yet, oldest first.
    std::deque<PendingGroup> pending;
    // Time of the last attempt to store the kept groups, whether or not it worked.
    platform::DateTime lastFlush;  // UTC on the game's clock
    bool savingWorks = true;
    // Raised when all keys are cleared, which leaves the store open and its generation unchanged.
    std::uint64_t revision = 0;
};

// Built at the first call, so code that runs during static initialisation can already use it.
StoreSlot& Slot() {
    static StoreSlot slot;
    return slot;
}

// Raises the event only on a change, so listeners hear once that saving stopped and once that it
// works again. The flag is set first, so a listener asking SavingWorks gets the new answer.
void SetSavingWorks(StoreSlot& slot, bool works) {
    if (slot.savingWorks == works) return;
    slot.savingWorks = works;
    if (works) Log::Info("# PrefsManager : progress is saved again");
    PrefsManager::ActionSaveState.Raise(works);
}

// Counts actions, not queue entries: 32 kept groups whose last one took in 3 more are reported as
// 35.
void DropPending(StoreSlot& slot, const char* when) {
    if (slot.pending.empty()) return;
    int actions = 0;
    for (const PendingGroup& group : slot.pending) actions += group.actions;
    Log::Error("# PrefsManager : ", actions, " game action(s) not stored ", when, ", the first \"",
               slot.pending.front().what, "\"; each is lost whole, none in part");
    slot.pending.clear();
}

// Kept groups are dropped, not stored, because they belong to this folder's data and must not
// reach the next one. The openings count is left alone, so the next open still gets a generation
// not used before. With attempted cleared, the next open counts as a first one, with its longer
// wait and its error log.
void ForgetFolder(StoreSlot& slot) {
    DropPending(slot, "before the store closed");
    slot.store.Close();
    slot.folder.clear();
    slot.attempted = false;
    slot.failed = false;
    slot.refusedKeys.clear();
    slot.tamperedKeys.clear();
}

// A clock turned back counts as due, so a retry is never put off for longer than the interval.
bool RetryDue(const platform::DateTime& lastTry, const platform::DateTime& now) {
    const std::int64_t sinceMs = now.MillisecondsSince(lastTry);
    return sinceMs < 0 || sinceMs >= std::int64_t{PrefsManager::kStoreRetrySeconds} * 1000;
}

// Opens the store when it is not open: at first use, and after a failure again when due. True
// when it opened in this call after an earlier failure, so reads may have answered defaults.
bool OpenWhenDue(StoreSlot& slot) {
    const std::string& folder = platform::Device::DataFolder();
    // Must come before the IsOpen test, or a store still open on the old folder would go on being
    // used.
    if (slot.attempted && slot.folder != folder) ForgetFolder(slot);
    if (slot.store.IsOpen()) return false;
    const platform::DateTime now = platform::Clock::Current().NowUtc();
    if (slot.attempted && !RetryDue(slot.lastTry, now)) return false;
    // Taken before attempted is set below. It silences the error logs and the lock wait on every
    // try after the first.
    const bool retry = slot.attempted;
    slot.attempted = true;
    slot.folder = folder;
    slot.lastTry = now;
    if (folder.empty()) {
        if (!retry) Log::Error("# PrefsManager : no data folder, nothing will be stored");
        return false;
    }
    // The first open may wait a moment for another program's commit, once, before the first
    // frame; a later try must not stall a frame behind its lock: the next one comes soon.
    const int firstWaitMs =
        slot.busyTimeoutMs < 0 ? slot.busyTimeoutMs : std::max(slot.busyTimeoutMs, PrefsManager::kOpenBusyTimeoutMs);
    // A negative timeout is passed on as it is; otherwise the first open waits for the longer of
    // the two settings.
    slot.store.SetBusyTimeout(retry ? 0 : firstWaitMs);
    const bool opened = slot.store.Open(folder);
    // Put back on success and on failure, so later reads and writes do not inherit the wait chosen
    // for opening.
    slot.store.SetBusyTimeout(slot.busyTimeoutMs);
    if (!opened) {
        if (!retry) {
            Log::Error("# PrefsManager : cannot open the store in ", folder,
                       ", so the saved progress cannot be read; playing on defaults and storing nothing"
                       " until it opens (tried again every ",
                       PrefsManager::kStoreRetrySeconds, " s)");
        }
        // Reads up to the next successful open may answer defaults, which is what the return value
        // reports then.
        slot.failed = true;
        return false;
    }
    // A new generation, so holders of cached values can see that they must read again.
    ++slot.openings;
    // Both sets limit logging to once per key and open, so they start empty with every open.
    slot.refusedKeys.clear();
    slot.tamperedKeys.clear();
    // A read-only store still answers reads, but the player is told at once that nothing will be
    // saved, before a first write fails.
    if (slot.store.IsReadOnly()) SetSavingWorks(slot, false);
    // Opened without an earlier failure: no default was handed out for want of a store, so a write
    // may follow at once.
    if (!slot.failed) return false;
    slot.failed = false;
    Log::Warning("# PrefsManager : the store in ", folder, " opened on a later try; the saved progress is read from now on");
    return true;
}

// Checks made with wrong secrets are consistent, but no correctly configured run accepts them.
void WarnOnceIfSecretsInvalid(const platform::SettingsValues& settings) {
    // CheckText comes here for every protected read and write, so the flag keeps the log to one
    // line per run.
    static bool warned = false;
    if (warned || platform::Settings::SecretsValid()) return;
    warned = true;
    Log::Error("# PrefsManager : ", platform::Settings::SecretsError(settings));
}

}  // namespace

// ---- Store ---------------------------------------------------------------------------------

platform::PreferenceStore& PrefsManager::Store() {
    // The store returned may still be closed when the open failed or is not due yet.
    StoreSlot& slot = Slot();
    OpenWhenDue(slot);
    return slot.store;
}

// Answers null when the store is closed, and also when this very call opened it after a failure:
// the value about to be written may then be built on a default. Only that one write or group is
// refused, as the next call finds the store already open.
platform::PreferenceStore* PrefsManager::StoreToWrite(std::string_view key) {
    StoreSlot& slot = Slot();
    const bool openedLate = OpenWhenDue(slot);
    if (!slot.store.IsOpen()) {
        // The emplace reports true only for a key not yet in the set, so a value written every
        // frame logs a single error until the store opens.
        if (slot.refusedKeys.emplace(key).second)
            Log::Error("# PrefsManager : \"", key, "\" not stored: the store is not open");
        return nullptr;
    }
    if (openedLate) {
        Log::Error("# PrefsManager : \"", key,
                   "\" not stored: the store opened only now, and the value may come from defaults read before");
        return nullptr;
    }
    return &slot.store;
}

void PrefsManager::CloseStore() {
    StoreSlot& slot = Slot();
    ForgetFolder(slot);
    slot.group = {};
    slot.groupDepth = 0;
    // A WriteGroup still open at this point finds another serial in End and answers Refused,
    // instead of lowering the depth that was just reset to 0.
    ++slot.groupSerial;
    // Set directly and not through SetSavingWorks, so closing raises no event.
    slot.savingWorks = true;
    slot.busyTimeoutMs = kBusyTimeoutMs;
    slot.store.SetBusyTimeout(slot.busyTimeoutMs);
}

void PrefsManager::SetBusyTimeout(int milliseconds) {
    StoreSlot& slot = Slot();
    // Remembered here as well, because opening changes the store's own wait for a moment and
    // restores it from this field.
    slot.busyTimeoutMs = milliseconds;
    slot.store.SetBusyTimeout(milliseconds);
}

// 0 stands for a closed store. An open one answers at least 1, since the count grows before the
// first use, so comparing with the last value seen shows any open or close in between.
std::uint64_t PrefsManager::StoreGeneration() {
    StoreSlot& slot = Slot();
    OpenWhenDue(slot);
    return slot.store.IsOpen() ? slot.openings : 0;
}

// ---- Write groups --------------------------------------------------------------------------

namespace {

// Stores the kept groups, oldest first, until one is not taken; true when none is left.
bool StoreKept(StoreSlot& slot) {
    // Stamped before the attempt, so a failed one also puts RetryWhenDue off for a whole interval.
    // Submit comes here too, so each new write tries the kept groups without waiting for that
    // interval.
    slot.lastFlush = platform::Clock::Current().NowUtc();
    while (!slot.pending.empty()) {
        // A group leaves the queue only after Apply has succeeded. On failure it stays in front
        // and nothing behind it is tried, which keeps the actions in order.
        if (!slot.store.IsOpen() || slot.store.IsReadOnly() || !slot.store.Apply(slot.pending.front().batch)) return false;
        Log::Info("# PrefsManager : stored \"", slot.pending.front().what, "\", kept since it could not be stored");
        slot.pending.pop_front();
    }
    return true;
}

// With 32 groups waiting, the 33rd is appended to the 32nd and from then on is stored or lost
// together with it. Appending at the back keeps later writes after earlier ones.
void Keep(StoreSlot& slot, std::string what, platform::WriteBatch batch) {
    if (slot.pending.size() >= kMaxPendingGroups) {
        PendingGroup& last = slot.pending.back();
        last.batch.Append(batch);
        ++last.actions;
    } else {
        slot.pending.push_back({.what = std::move(what), .actions = 1, .batch = std::move(batch)});
    }
}

PrefsManager::SaveResult Submit(StoreSlot& slot, std::string what, platform::WriteBatch batch) {
    // A group that recorded nothing needs no store, so it counts as stored even while saving
    // fails.
    if (batch.Empty()) return PrefsManager::SaveResult::Stored;
    // The groups kept before go first, so the store never holds a later action without an earlier one.
    if (StoreKept(slot) && !slot.store.IsReadOnly() && slot.store.Apply(batch)) {
        // Reached only with the queue empty and this batch stored, so nothing is outstanding when
        // listeners hear that saving works.
        SetSavingWorks(slot, true);
        return PrefsManager::SaveResult::Stored;
    }
    // Logged before Keep, so the count covers only the groups that were waiting already.
    Log::Error("# PrefsManager : \"", what, "\" not stored yet; kept whole with ", slot.pending.size(),
               " earlier group(s) and tried again every ", PrefsManager::kStoreRetrySeconds, " s");
    Keep(slot, std::move(what), std::move(batch));
    SetSavingWorks(slot, false);
    // Pending is not a failure to the caller: the batch is in the queue, and Overlay shows its
    // values to reads from now on.
    return PrefsManager::SaveResult::Pending;
}

// What the open group and the kept groups leave under the key once stored; null when they leave it alone.
const platform::WriteBatch::Entry* Overlay(const StoreSlot& slot, std::string_view key) {
    // Searched from newest to oldest, as a later write hides an earlier one: with gold 50 kept
    // first and gold 80 after it, a read must answer 80. The open group is newer than anything in
    // the queue, so it comes first.
    if (slot.groupDepth > 0) {
        if (const platform::WriteBatch::Entry* entry = slot.group.Find(key)) return entry;
    }
    for (auto it = slot.pending.rbegin(); it != slot.pending.rend(); ++it) {
        if (const platform::WriteBatch::Entry* entry = it->batch.Find(key)) return entry;
    }
    return nullptr;
}

}  // namespace

// Only the outermost group collects and submits. An inner one raises the depth, and its writes
// join the outer batch under the outer name, so an action built from smaller grouped actions is
// still stored as one.
PrefsManager::WriteGroup::WriteGroup(std::string_view what) {
    StoreSlot& slot = Slot();
    m_serial = slot.groupSerial;
    m_outer = slot.groupDepth++ == 0;
    if (!m_outer) return;
    slot.groupWhat = std::string(what);
    slot.group = {};
    slot.groupDecided = false;
    slot.groupRefused = false;
}

// Submits the batch when the outermost group ends. A second call answers the first result again
// and does not lower the depth twice.
PrefsManager::SaveResult PrefsManager::WriteGroup::End() {
    if (m_ended) return m_result;
    m_ended = true;
    StoreSlot& slot = Slot();
    if (slot.groupSerial != m_serial) {
        m_result = SaveResult::Refused;  // the store closed while it was open, and dropped it
        return m_result;
    }
    // Lowered before Submit, so a write made by a listener of the save-state event is not added to
    // a group that is already ending.
    --slot.groupDepth;
    if (!m_outer) {
        // An inner group cannot say Stored, as its writes still wait for the outer End.
        m_result = slot.groupRefused ? SaveResult::Refused : SaveResult::Pending;
        return m_result;
    }
    platform::WriteBatch batch = std::exchange(slot.group, {});
    // Nothing was recorded in this case, because Record turned away the first write and each one
    // after it.
    if (slot.groupRefused) {
        Log::Error("# PrefsManager : \"", slot.groupWhat, "\" not stored, none of its writes");
        m_result = SaveResult::Refused;
    } else {
        m_result = Submit(slot, slot.groupWhat, std::move(batch));
    }
    return m_result;
}

// The one way into the store for changes. The callback fills the batch it is given and is not
// called when the write is refused. True means stored, kept for later, or recorded in the open
// group, whose End gives the final answer.
bool PrefsManager::Record(std::string_view key, const std::function<void(platform::WriteBatch&)>& write) {
    StoreSlot& slot = Slot();
    if (slot.groupDepth > 0) {
        // Only the first write asks the store. If each asked, a store opening between two writes
        // would let in the second half of an action without the first.
        if (!slot.groupDecided) {
            slot.groupDecided = true;
            slot.groupRefused = StoreToWrite(key) == nullptr;
        }
        if (slot.groupRefused) {
            // Raised even though nothing was queued, as the player's change is lost all the same.
            SetSavingWorks(slot, false);
            return false;
        }
        write(slot.group);
        return true;
    }
    if (StoreToWrite(key) == nullptr) {
        SetSavingWorks(slot, false);
        return false;
    }
    platform::WriteBatch batch;
    write(batch);
    return Submit(slot, std::string(key), std::move(batch)) != SaveResult::Refused;
}

std::size_t PrefsManager::PendingGroups() { return Slot().pending.size(); }

// True when nothing is left waiting. With an empty queue it returns before touching the saving
// state, so an idle call does not announce that a read-only store saves again.
bool PrefsManager::StorePending() {
    StoreSlot& slot = Slot();
    OpenWhenDue(slot);
    if (slot.pending.empty()) return true;
    if (!StoreKept(slot)) return false;
    SetSavingWorks(slot, true);
    return true;
}

void PrefsManager::RetryWhenDue() {
    StoreSlot& slot = Slot();
    // Cheap enough to call every frame: without kept groups it reads no clock and touches no file.
    // It also stands back while a group is open.
    if (slot.pending.empty() || slot.groupDepth > 0) return;
    if (!RetryDue(slot.lastFlush, platform::Clock::Current().NowUtc())) return;
    if (slot.store.IsReadOnly()) {
        // It may have become writable; the values read stay valid, as the file is the same one.
        const std::uint64_t openings = slot.openings;
        // A lock held elsewhere must not stall this frame, so the reopen does not wait; the usual
        // wait is put back right after.
        slot.store.SetBusyTimeout(0);
        const bool opened = slot.store.Open(slot.folder);
        slot.store.SetBusyTimeout(slot.busyTimeoutMs);
        if (opened) slot.openings = openings + 1;
    }
    StorePending();
}

// Tries without asking whether the flush interval has passed, since no later frame will. What
// still cannot be stored is logged as lost and dropped.
void PrefsManager::FlushAtExit() {
    StoreSlot& slot = Slot();
    if (slot.pending.empty()) return;
    if (StorePending()) return;
    DropPending(slot, "when the app ended");
}

bool PrefsManager::SavingWorks() { return Slot().savingWorks; }

std::uint64_t PrefsManager::DataRevision() { return Slot().revision; }

// Store is called before Overlay on purpose: it may find that the data folder changed and drop the
// kept groups, which must then no longer answer. The float, string and key reads keep the same
// order.
std::int32_t PrefsManager::ReadInt(std::string_view key) {
    platform::PreferenceStore& store = Store();
    // A waiting entry decides the answer even when it is a deletion or holds another type: the
    // read gives 0 and does not fall back to the older stored value.
    if (const auto* entry = Overlay(Slot(), key)) return entry->op == platform::WriteBatch::Op::SetInt ? entry->intValue : 0;
    return store.GetInt(key);
}

float PrefsManager::ReadFloat(std::string_view key) {
    platform::PreferenceStore& store = Store();
    if (const auto* entry = Overlay(Slot(), key)) return entry->op == platform::WriteBatch::Op::SetFloat ? entry->floatValue : 0.0f;
    return store.GetFloat(key);
}

std::string PrefsManager::ReadString(std::string_view key) {
    platform::PreferenceStore& store = Store();
    if (const auto* entry = Overlay(Slot(), key)) return entry->op == platform::WriteBatch::Op::SetText ? entry->text : std::string();
    return store.GetString(key);
}

bool PrefsManager::ReadHas(std::string_view key) {
    platform::PreferenceStore& store = Store();
    if (const auto* entry = Overlay(Slot(), key)) {
        // A waiting deletion, of this key or of all keys, already counts as absent although the
        // store may still hold the value.
        return entry->op != platform::WriteBatch::Op::Delete && entry->op != platform::WriteBatch::Op::DeleteAll;
    }
    return store.HasKey(key);
}

// ---- Protected store -----------------------------------------------------------------------

std::string PrefsManager::Md5(std::string_view strToEncrypt) { return platform::Md5::Hex(strToEncrypt); }

std::string PrefsManager::IntValueText(std::int32_t value) { return std::to_string(value); }

// The text of a float in its check: the value times 1000, rounded down. 1.5 gives "1500" and
// -0.0005 gives "-1". The same float must give the same text at every write and read, so changing
// any step here makes stored floats fail their checks.
std::string PrefsManager::FloatValueText(float value) {
    // The product is taken in single precision on purpose: the text must come out the same from
    // the stored float at every read.
    const float scaled = std::floor(value * 1000.0f);
    if (std::isnan(scaled)) return "NaN";
    // A finite value can end here too: 3e38 times 1000 is beyond the float range.
    if (std::isinf(scaled)) return scaled > 0 ? "Infinity" : "-Infinity";
    // Anything from 0 up to just below 0.001 also floors to 0.
    if (scaled == 0.0f) return "0";  // also -0
    const std::string sign = scaled < 0 ? "-" : "";
    // Whole after the floor; below 10^7 that is at most seven digits, written out in full.
    const double magnitude = std::fabs(static_cast<double>(scaled));
    if (magnitude < 1e7) return sign + std::to_string(static_cast<long long>(magnitude));

    // Larger: the exact decimal digits, rounded half away from zero to 7 significant digits.
    char digits[64];
    // The largest float has 39 digits, so 64 characters are enough. At least 10^7 means at least
    // eight digits, so the digit tested for rounding exists. 12345678 gives the mantissa
    // "1234567", exponent 7 and rounding digit 8, and ends as "1.234568E+07".
    std::snprintf(digits, sizeof digits, "%.0f", magnitude);
    std::string mantissa(digits, kSignificantDigits);
    int exponent = static_cast<int>(std::string_view(digits).size()) - 1;
    // Rounding up turns trailing nines into zeros and raises the digit before them: 1299999
    // becomes 1300000.
    if (digits[kSignificantDigits] >= '5') {
        int i = kSignificantDigits - 1;
        while (i >= 0 && mantissa[i] == '9') mantissa[i--] = '0';
        if (i >= 0) {
            ++mantissa[i];
        } else {
            // All seven digits were nines. 99999997952 has the mantissa 9999999 and rounding digit
            // 7, so it becomes 1000000 with the exponent raised from 10 to 11, and ends as
            // "1E+11".
            mantissa.insert(mantissa.begin(), '1');
            mantissa.pop_back();
            ++exponent;
        }
    }
    while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();
    std::string text = sign + mantissa.substr(0, 1);
    // The point is written only when digits follow it, as trailing zeros were removed above.
    if (mantissa.size() > 1) text.append(".").append(mantissa, 1);
    char exponentText[8];
    std::snprintf(exponentText, sizeof exponentText, "E+%02d", exponent);
    return text + exponentText;
}

// Builds tag, private key, salt and value joined by underscores. Writing and checking must both
// use this one form, and a changed order, separator or secret makes existing checks fail. The salt
// index must be a valid one, as it is not tested here.
std::string PrefsManager::CheckText(std::string_view tag, int saltIndex, std::string_view valueText) {
    const platform::SettingsValues& settings = platform::Settings::Get();
    WarnOnceIfSecretsInvalid(settings);
    const std::string& salt = settings.salts[static_cast<std::size_t>(saltIndex)];
    std::string text;
    text.reserve(tag.size() + settings.privateKey.size() + salt.size() + valueText.size() + 3);
    text.append(tag).append("_").append(settings.privateKey).append("_").append(salt).append("_").append(valueText);
    return text;
}

// Writes only the check and the salt number, in one batch. The value itself is left to the caller,
// and valueText must be the text that a later read makes of it.
bool PrefsManager::SaveEncryption(std::string_view key, std::string_view tag, std::string_view valueText) {
    const int saltCount = static_cast<int>(platform::Settings::Get().salts.size());
    const int saltIndex = platform::Random::Shared().RangeInt(0, saltCount);
    const std::string check = Md5(CheckText(tag, saltIndex, valueText));
    return Record(key, [&](platform::WriteBatch& batch) {
        batch.SetString(Joined(key, SUFFIX_CHECK), check);
        batch.SetInt(Joined(key, SUFFIX_USED_KEY), saltIndex);
    });
}

bool PrefsManager::CheckEncryption(std::string_view key, std::string_view tag, std::string_view valueText) {
    const std::int32_t saltIndex = ReadInt(Joined(key, SUFFIX_USED_KEY));
    const auto saltCount = static_cast<std::int32_t>(platform::Settings::Get().salts.size());
    // The index comes from the store, so it is tested before CheckText uses it on the salt list.
    if (saltIndex < 0 || saltIndex >= saltCount) return false;
    const std::string expected = Md5(CheckText(tag, saltIndex, valueText));
    // A digest that could not be made must never match a missing (empty) check text.
    if (expected.empty()) return false;
    // A value that was never written also ends here: its check reads as empty text, which no
    // digest equals.
    return ReadString(Joined(key, SUFFIX_CHECK)) == expected;
}

bool PrefsManager::PassesCheck(std::string_view key, std::string_view tag, std::string_view valueText) {
    if (CheckEncryption(key, tag, valueText)) return true;
    // A missing value is a new player's, not an edit. Once per key and open, and never the value,
    // its check text or the secrets.
    StoreSlot& slot = Slot();
    // ReadHas comes first, so a missing key is neither logged nor put in the set.
    if (ReadHas(key) && slot.tamperedKeys.emplace(key).second)
        Log::Warning("# PrefsManager : \"", key, "\" fails its tamper check; reading the default");
    return false;
}

// The caller passes the value twice, as text for the check and as a callback that stores it with
// its type, and the two must describe the same value. Each write draws a salt anew and stores its
// index beside the check, so a read knows which one to use.
bool PrefsManager::ProtectedWrite(std::string_view key, std::string_view tag, std::string_view valueText,
                                  const std::function<void(platform::WriteBatch&)>& setValue) {
    const int saltCount = static_cast<int>(platform::Settings::Get().salts.size());
    const int saltIndex = platform::Random::Shared().RangeInt(0, saltCount);
    const std::string check = Md5(CheckText(tag, saltIndex, valueText));
    // Value and check go in one group, so neither a crash nor a lock nor a full disk ever leaves
    // a value with a stale check.
    const bool kept = Record(key, [&](platform::WriteBatch& batch) {
        setValue(batch);
        batch.SetString(Joined(key, SUFFIX_CHECK), check);
        batch.SetInt(Joined(key, SUFFIX_USED_KEY), saltIndex);
    });
    if (kept) {
        StoreSlot& slot = Slot();
        // The key has a fresh check now, so a later failure is worth logging again. The erase goes
        // through the iterator because a set cannot erase by string_view before C++23.
        if (const auto it = slot.tamperedKeys.find(key); it != slot.tamperedKeys.end()) slot.tamperedKeys.erase(it);
        return true;
    }
    Log::Error("# PrefsManager : \"", key, "\" not stored; it keeps its previous value");
    return false;
}

bool PrefsManager::EncyptSetInt(std::string_view key, std::int32_t value) {
    return ProtectedWrite(key, TAG_INT, IntValueText(value), [&](platform::WriteBatch& batch) {
        batch.SetInt(key, value);
    });
}

bool PrefsManager::EncyptSetFloat(std::string_view key, float value) {
    return ProtectedWrite(key, TAG_FLOAT, FloatValueText(value), [&](platform::WriteBatch& batch) {
        batch.SetFloat(key, value);
    });
}

bool PrefsManager::EncyptSetString(std::string_view key, std::string_view value) {
    return ProtectedWrite(key, TAG_STRING, value, [&](platform::WriteBatch& batch) {
        batch.SetString(key, value);
    });
}

std::int32_t PrefsManager::EncyptGetInt(std::string_view key, std::int32_t defaultValue) {
    platform::PreferenceStore& store = Store();
    // One snapshot for the value and its check, and one lock for the three reads.
    auto transaction = store.BeginRead();
    // The value, salt number and check are each read through Overlay, so a value still waiting to
    // be stored passes like a stored one. A missing key has no matching check, so the default
    // covers both a missing and a failing value.
    const std::int32_t value = ReadInt(key);
    return PassesCheck(key, TAG_INT, IntValueText(value)) ? value : defaultValue;
}

float PrefsManager::EncyptGetFloat(std::string_view key, float defaultValue) {
    platform::PreferenceStore& store = Store();
    auto transaction = store.BeginRead();
    const float value = ReadFloat(key);
    return PassesCheck(key, TAG_FLOAT, FloatValueText(value)) ? value : defaultValue;
}

std::string PrefsManager::EncyptGetString(std::string_view key, std::string_view defaultValue) {
    platform::PreferenceStore& store = Store();
    auto transaction = store.BeginRead();
    std::string value = ReadString(key);
    if (PassesCheck(key, TAG_STRING, value)) return value;
    return std::string(defaultValue);
}

// Tells only whether the key is there; a value that fails its check still counts.
bool PrefsManager::EncyptHasKey(std::string_view key) { return ReadHas(key); }

// The value, its check and its salt number go in one batch, so no part is left behind without the
// others.
bool PrefsManager::EncyptDeleteKey(std::string_view key) {
    return Record(key, [&](platform::WriteBatch& batch) {
        batch.DeleteKey(key);
        batch.DeleteKey(Joined(key, SUFFIX_CHECK));
        batch.DeleteKey(Joined(key, SUFFIX_USED_KEY));
    });
}

bool PrefsManager::DataAllClear() {
    // The text is only a name for the logs, not a key. Groups kept earlier are stored before this
    // one, so they are cleared as well.
    const bool kept = Record("all keys", [](platform::WriteBatch& batch) { batch.DeleteAll(); });
    // Raised for a clear that is still waiting too, because reads already find the keys gone.
    if (kept) ++Slot().revision;
    return kept;
}

// ---- Plain helpers -------------------------------------------------------------------------

std::int32_t PrefsManager::PlainInt(std::string_view key, std::int32_t defaultValue) {
    const std::int32_t value = ReadInt(key);
    // A 0 may be stored or missing, so the key is looked up a second time only then. A stored key
    // count of 0 thus stays 0 and does not turn into the default.
    return value != 0 || ReadHas(key) ? value : defaultValue;
}

// Only 1 reads as true; a missing key or another number is false.
bool PrefsManager::PlainBool(std::string_view key) { return ReadInt(key) == 1; }

bool PrefsManager::SetPlainBool(std::string_view key, bool value) { return SetPlainInt(key, value ? 1 : 0); }

bool PrefsManager::SetPlainInt(std::string_view key, std::int32_t value) {
    return Record(key, [&](platform::WriteBatch& batch) { batch.SetInt(key, value); });
}

bool PrefsManager::SetPlainString(std::string_view key, std::string_view value) {
    return Record(key, [&](platform::WriteBatch& batch) { batch.SetString(key, value); });
}

std::string PrefsManager::PlainString(std::string_view key, std::string_view defaultValue) {
    std::string value = ReadString(key);
    // As with PlainInt, a stored empty text is kept and only a missing key gives the default.
    if (!value.empty() || ReadHas(key)) return value;
    return std::string(defaultValue);
}

// ---- Protected records ---------------------------------------------------------------------

std::int32_t PrefsManager::INSTALL_APK_VERSION() { return EncyptGetInt(KEY_DB_nINSTALL_APK_VERSION, 0); }
bool PrefsManager::INSTALL_APK_VERSION(std::int32_t value) { return EncyptSetInt(KEY_DB_nINSTALL_APK_VERSION, value); }
std::int32_t PrefsManager::APK_VERSION_LEVEL() { return EncyptGetInt(KEY_DB_nAPK_VERSION_LEVEL, 0); }
bool PrefsManager::APK_VERSION_LEVEL(std::int32_t value) { return EncyptSetInt(KEY_DB_nAPK_VERSION_LEVEL, value); }
std::int32_t PrefsManager::DB_GOLD() { return EncyptGetInt(KEY_DB_nGOLD, 0); }
bool PrefsManager::DB_GOLD(std::int32_t value) { return EncyptSetInt(KEY_DB_nGOLD, value); }
std::int32_t PrefsManager::DB_LEVEL() { return EncyptGetInt(KEY_DB_nLEVEL, 1); }
bool PrefsManager::DB_LEVEL(std::int32_t value) { return EncyptSetInt(KEY_DB_nLEVEL, value); }
// The raw mask, 0 when nothing valid is stored. IsHaveChar is what gives a new player character 1.
std::int32_t PrefsManager::DB_CHAR() { return EncyptGetInt(KEY_DB_nCHAR_MASK, 0); }
bool PrefsManager::DB_CHAR(std::int32_t value) { return EncyptSetInt(KEY_DB_nCHAR_MASK, value); }
std::int32_t PrefsManager::DB_WEEKLY_REWARD_WEEK() { return EncyptGetInt(KEY_DB_nWEEKLY_WEEK, 0); }
bool PrefsManager::DB_WEEKLY_REWARD_WEEK(std::int32_t value) { return EncyptSetInt(KEY_DB_nWEEKLY_WEEK, value); }
std::int32_t PrefsManager::DB_WEEKLY_REWARD_GOLD() { return EncyptGetInt(KEY_DB_nWEEKLY_GOLD, 0); }
bool PrefsManager::DB_WEEKLY_REWARD_GOLD(std::int32_t value) { return EncyptSetInt(KEY_DB_nWEEKLY_GOLD, value); }

// A read that may write: an empty mask is stored as 1 the first time it is asked. With mask 5,
// bits 0 and 2, characters 1 and 3 are owned.
bool PrefsManager::IsHaveChar(int nCharNo) {
    // Unsigned, because owning character 32 sets the sign bit of the stored number.
    auto mask = static_cast<std::uint32_t>(EncyptGetInt(KEY_DB_nCHAR_MASK, 0));
    if (mask == 0) {
        EncyptSetInt(KEY_DB_nCHAR_MASK, 1);
        // Read back with default 1, so character 1 stays owned even when the write was lost.
        mask = static_cast<std::uint32_t>(EncyptGetInt(KEY_DB_nCHAR_MASK, 1));
    }
    return (mask & CharBit(nCharNo)) != 0;
}

bool PrefsManager::SetHaveChar(int nCharNo) {
    // The default 1 keeps character 1 when the first character is added before IsHaveChar has run:
    // adding character 3 stores 1 | 4 = 5.
    const auto mask = static_cast<std::uint32_t>(EncyptGetInt(KEY_DB_nCHAR_MASK, 1));
    return EncyptSetInt(KEY_DB_nCHAR_MASK, static_cast<std::int32_t>(mask | CharBit(nCharNo)));
}

std::int32_t PrefsManager::GetLevelBestScore(int nStageId) {
    // A stage never scored reads as the leaderboards' empty own score.
    return EncyptGetInt(StageKey(KEY_DB_nLEVEL_SCORE_, nStageId),
                        static_cast<std::int32_t>(Define::INIT_RANK_SCORE));
}
// Stores the score as given without comparing it to the old one, so the caller decides what is
// best. The same holds for the stars.
bool PrefsManager::SetLevelBestScore(int nStageId, std::int32_t nScore) {
    return EncyptSetInt(StageKey(KEY_DB_nLEVEL_SCORE_, nStageId), nScore);
}
std::int32_t PrefsManager::GetLevelBestStar(int nStageId) {
    return EncyptGetInt(StageKey(KEY_DB_nLEVEL_STAR_, nStageId), 0);
}
bool PrefsManager::SetLevelBestStar(int nStageId, std::int32_t nStar) {
    return EncyptSetInt(StageKey(KEY_DB_nLEVEL_STAR_, nStageId), nStar);
}

// Deletes the stars as one group, so a failure cannot leave some stages cleared and others not.
// TableManager must exist before the call.
bool PrefsManager::ClearLevelBestStar() {
    const TableManager* tables = TableManager::instance();
    WriteGroup group(KEY_DB_nLEVEL_STAR_);
    bool kept = true;
    for (int nLevel = 1; nLevel < Define::MAX_LEVEL && kept; ++nLevel) {
        // The key is made from the row's stage id, not from the level number, and a level without
        // a row is skipped.
        if (const tbStage* stage = tables->GetTbStage(nLevel)) {
            kept = EncyptDeleteKey(StageKey(KEY_DB_nLEVEL_STAR_, stage->nStageId));
        }
    }
    // A clear that is only kept for later counts as done. With no row found the group is empty and
    // the answer is true as well.
    return group.End() != SaveResult::Refused;
}

// ---- Plain records -------------------------------------------------------------------------

std::string PrefsManager::CLIENT_USER_NAME() { return PlainString(KEY_CLIENT_USER_NAME, DEFAULT_USER_NAME); }
bool PrefsManager::CLIENT_USER_NAME(std::string_view value) { return SetPlainString(KEY_CLIENT_USER_NAME, value); }
std::int32_t PrefsManager::USER_EQUIP_CHAR() { return PlainInt(KEY_CLIENT_EQUIP_CHAR, 1); }
bool PrefsManager::USER_EQUIP_CHAR(std::int32_t value) { return SetPlainInt(KEY_CLIENT_EQUIP_CHAR, value); }
std::int32_t PrefsManager::LAST_LEVEL_STAGE() { return PlainInt(KEY_CLIENT_LAST_LEVEL_STAGE, 1); }
bool PrefsManager::LAST_LEVEL_STAGE(std::int32_t value) { return SetPlainInt(KEY_CLIENT_LAST_LEVEL_STAGE, value); }
std::int32_t PrefsManager::USER_TICKET() { return PlainInt(KEY_CLIENT_nTICKET_COUNT, DEFAULT_TICKET_COUNT); }
bool PrefsManager::USER_TICKET(std::int32_t value) { return SetPlainInt(KEY_CLIENT_nTICKET_COUNT, value); }
std::string PrefsManager::USER_TICKET_LAST_TIME() {
    return PlainString(KEY_CLIENT_sTICKET_LAST_TIME, DEFAULT_TICKET_LAST_TIME);
}
bool PrefsManager::USER_TICKET_LAST_TIME(std::string_view value) {
    return SetPlainString(KEY_CLIENT_sTICKET_LAST_TIME, value);
}
// The presence of the key is the answer and its value is not looked at, so the setter ignores its
// argument.
bool PrefsManager::CONFIRM_REVIEW() { return ReadHas(KEY_CLIENT_CONFIRM_REVIEW); }
bool PrefsManager::CONFIRM_REVIEW(bool) { return SetPlainInt(KEY_CLIENT_CONFIRM_REVIEW, 1); }
bool PrefsManager::MUTE_BGM() { return PlainBool(KEY_CLIENT_MUTE_BGM); }
bool PrefsManager::MUTE_BGM(bool value) { return SetPlainBool(KEY_CLIENT_MUTE_BGM, value); }
bool PrefsManager::MUTE_SOUND() { return PlainBool(KEY_CLIENT_MUTE_SOUND); }
bool PrefsManager::MUTE_SOUND(bool value) { return SetPlainBool(KEY_CLIENT_MUTE_SOUND, value); }
std::int32_t PrefsManager::ADS_POINT() { return PlainInt(KEY_CLIENT_FULLPAGE_AD, 0); }
bool PrefsManager::ADS_POINT(std::int32_t value) { return SetPlainInt(KEY_CLIENT_FULLPAGE_AD, value); }
std::int32_t PrefsManager::LEVEL_PLAY_TOTAL() { return PlainInt(KEY_CLIENT_LEVEL_TOTAL, 0); }
bool PrefsManager::LEVEL_PLAY_TOTAL(std::int32_t value) { return SetPlainInt(KEY_CLIENT_LEVEL_TOTAL, value); }
std::int32_t PrefsManager::LEVEL_PLAY_SUCCESS() { return PlainInt(KEY_CLIENT_LEVEL_SUCCESS, 0); }
bool PrefsManager::LEVEL_PLAY_SUCCESS(std::int32_t value) { return SetPlainInt(KEY_CLIENT_LEVEL_SUCCESS, value); }
bool PrefsManager::IS_ADMIN_LOG() { return PlainBool(KEY_CLIENT_ADMIN_LOG); }
bool PrefsManager::IS_ADMIN_LOG(bool value) { return SetPlainBool(KEY_CLIENT_ADMIN_LOG, value); }

// Not a plain question: the first call on a local date stores that date and answers true, and
// later calls that day answer false, so ask once and keep the answer. Any other date counts as a
// new day, an earlier one included.
bool PrefsManager::IsFirstLoginToday() {
    const std::string today = platform::Clock::Current().NowLocal().ToDateText();
    // A missing key reads "", which is never a date.
    if (ReadString(KEY_CLIENT_LAST_LOGIN_DAY) == today) return false;
    // The result is not tested; if the store refuses the date, the next call answers true again.
    SetPlainString(KEY_CLIENT_LAST_LOGIN_DAY, today);
    return true;
}

// Both signs of an earlier run must be missing: a level record, valid or not, and a nonzero
// install version.
bool PrefsManager::IS_FIRST_LOGIN() { return !ReadHas(KEY_DB_nLEVEL) && INSTALL_APK_VERSION() == 0; }

// ---- Reserved records ----------------------------------------------------------------------

std::int32_t PrefsManager::APK_VERSION_QUEST() { return EncyptGetInt(KEY_DB_nAPK_VERSION_QUEST, 0); }
bool PrefsManager::APK_VERSION_QUEST(std::int32_t value) { return EncyptSetInt(KEY_DB_nAPK_VERSION_QUEST, value); }
std::int32_t PrefsManager::DB_QUEST_STEP() { return EncyptGetInt(KEY_DB_nQUEST_STEP, 1); }
bool PrefsManager::DB_QUEST_STEP(std::int32_t value) { return EncyptSetInt(KEY_DB_nQUEST_STEP, value); }
std::int32_t PrefsManager::DB_QUEST_STEP_COUNT() { return EncyptGetInt(KEY_DB_nQUEST_STEP_COUNT, 0); }
bool PrefsManager::DB_QUEST_STEP_COUNT(std::int32_t value) { return EncyptSetInt(KEY_DB_nQUEST_STEP_COUNT, value); }
std::int32_t PrefsManager::QUEST_SUCCESS_COUNT() { return EncyptGetInt(KEY_DB_nQUEST_SUCCESS_COUNT, 0); }
bool PrefsManager::QUEST_SUCCESS_COUNT(std::int32_t value) { return EncyptSetInt(KEY_DB_nQUEST_SUCCESS_COUNT, value); }
std::string PrefsManager::QUEST_ALPHABET() { return EncyptGetString(KEY_DB_sQUEST_ALPHABET, ""); }
bool PrefsManager::QUEST_ALPHABET(std::string_view value) { return EncyptSetString(KEY_DB_sQUEST_ALPHABET, value); }
std::string PrefsManager::QUEST_INVEN() { return EncyptGetString(KEY_DB_sQUEST_INVEN, ""); }
bool PrefsManager::QUEST_INVEN(std::string_view value) { return EncyptSetString(KEY_DB_sQUEST_INVEN, value); }
std::int32_t PrefsManager::LEVEL_START_VERSION() { return PlainInt(KEY_CLIENT_LEVEL_START_VERSION, 0); }
bool PrefsManager::LEVEL_START_VERSION(std::int32_t value) { return SetPlainInt(KEY_CLIENT_LEVEL_START_VERSION, value); }
std::int32_t PrefsManager::LAST_MULTI_GRADE() { return PlainInt(KEY_CLIENT_LAST_MULTI_GRADE, 0); }
bool PrefsManager::LAST_MULTI_GRADE(std::int32_t value) { return SetPlainInt(KEY_CLIENT_LAST_MULTI_GRADE, value); }
bool PrefsManager::MULTI_USE_HP_ITEM() { return PlainBool(KEY_CLIENT_MULTI_USE_HP_ITEM); }
bool PrefsManager::MULTI_USE_HP_ITEM(bool value) { return SetPlainBool(KEY_CLIENT_MULTI_USE_HP_ITEM, value); }

// Answers the packed word that MatchRecord::Split takes apart, 0 when no match was recorded.
std::int32_t PrefsManager::GetMultiRecord(int nGrade, int nPlayerCnt) {
    return EncyptGetInt(MultiRecordKey(nGrade, nPlayerCnt), 0);
}

bool PrefsManager::SetMultiRecord(int nGrade, int nPlayerCnt, std::int32_t nValue) {
    return EncyptSetInt(MultiRecordKey(nGrade, nPlayerCnt), nValue);
}

bool PrefsManager::SetMultiRecordStart(int nGrade, int nPlayerCnt) {
    const auto word = static_cast<std::uint32_t>(GetMultiRecord(nGrade, nPlayerCnt));
    if ((word & kRecordTotalMask) == kRecordTotalMask) return true;  // a full total would carry into the wins
    // The total is in the lowest bits, so adding 1 to the word counts one more match and leaves
    // wins and draws alone. From a total of 2047 the sum would be 2048, which reads as one win and
    // no matches, hence the test above.
    return SetMultiRecord(nGrade, nPlayerCnt, static_cast<std::int32_t>(word + 1));
}

// Adds one win or one draw and leaves the total to SetMultiRecordStart. A total of 5 with 2 wins
// is the word 4101, and a further win makes it 6149.
bool PrefsManager::SetMultiRecordResult(int nGrade, int nPlayerCnt, bool bWin) {
    return SetMultiRecord(nGrade, nPlayerCnt, MatchRecord::Merge(GetMultiRecord(nGrade, nPlayerCnt), bWin));
}
