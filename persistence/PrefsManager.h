#pragma once
// Everything the game keeps across runs, in the device's preference store. Progress and currency
// go through the protected operations (Encypt*): next to the plain value the store keeps an MD5
// check text and the index of the salt it was made with, and a read whose check fails answers the
// caller's default. That detects values edited outside the game; it does not hide them.
//
// Every operation is class-level and goes straight to the store (no cache; DataManager keeps the
// runtime copies). The store is opened on first use in the device's data folder, and opened again
// whenever that folder changes. A store that cannot be opened (locked by another program, a full
// disk) reads defaults and refuses writes, and is tried again at the next call at most every
// kStoreRetrySeconds of game time. The write that finds it open again is refused too: its value
// may have been worked out from the defaults, and storing it would overwrite the saved progress.
//
// Writes come in groups, one per game action (WriteGroup; a write made outside one is a group of
// its own). A group is stored in one transaction, whole or not at all. When the store does not
// take it now (locked by another program, a full disk, a read-only save) the group is kept whole,
// behind the groups kept before it, and stored in that order at the next write and every
// kStoreRetrySeconds; reads meanwhile answer what the store will hold. The main loop never waits
// for another program's lock longer than kBusyTimeoutMs. A group kept when the app ends is lost
// whole (logged), never in part. A protected write stores its value, check text and salt index in
// one group.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "base/SingletonComponent.h"
#include "engine/core/Notification.h"

namespace platform {
class PreferenceStore;
class WriteBatch;
}

class PrefsManager : public SingletonComponent<PrefsManager> {
public:
    PrefsManager() { SetTicking(false); }

    // ---- Write groups ----------------------------------------------------------------------

    enum class SaveResult {
        Stored,   // committed
        Pending,  // kept whole, and stored once the store takes writes again
        Refused,  // not kept (logged): the store is not open, or opened only now
    };

    /// One game action's writes: every write of this class made while it lives joins it, and its
    /// end stores them in one transaction, or keeps them pending together. Reads see its writes at
    /// once. Whether the store takes writes is decided at the group's first write, so a group is
    /// refused whole or not at all. A group inside another joins the outer one, which decides.
    class [[nodiscard]] WriteGroup {
    public:
        explicit WriteGroup(std::string_view what);
        ~WriteGroup() { static_cast<void>(End()); }
        WriteGroup(const WriteGroup&) = delete;
        WriteGroup& operator=(const WriteGroup&) = delete;

        /// Ends the group now; later calls answer the same. A group inside another answers
        /// Refused once its writes were refused, else Pending (the outer one decides).
        SaveResult End();

    private:
        bool m_outer = false;
        bool m_ended = false;
        std::uint64_t m_serial = 0;
        SaveResult m_result = SaveResult::Pending;
    };

    /// Groups kept to be stored, oldest first.
    static std::size_t PendingGroups();
    /// Stores the kept groups in order as far as the store takes them; true when none is left.
    static bool StorePending();
    /// The main loop's retry: StorePending every kStoreRetrySeconds while groups are kept (a
    /// read-only store is opened again first, in case it became writable).
    static void RetryWhenDue();
    /// At the end of the run: a last try, then a log line when groups are still kept.
    static void FlushAtExit();
    /// Whether the last write stored (or no write was tried); false while groups are kept, after a
    /// refused write, and while the store is open read-only.
    static bool SavingWorks();
    /// Raised with false when progress stops being saved and with true when it is saved again,
    /// once per change.
    static inline engine::Notification<bool> ActionSaveState;
    /// Grows when the stored values change other than by a write of a value a caller holds (a
    /// deletion of all data), so holders of values read before read them again.
    static std::uint64_t DataRevision();
    /// The main loop's wait for another program's lock; it never stalls a frame longer.
    static constexpr int kBusyTimeoutMs = 10;
    /// The first opening's wait, once at the start of a run.
    static constexpr int kOpenBusyTimeoutMs = 250;

    // ---- Protected store -------------------------------------------------------------------

    static constexpr std::string_view TAG_INT = "int";
    static constexpr std::string_view TAG_FLOAT = "float";
    static constexpr std::string_view TAG_STRING = "string";
    static constexpr std::string_view SUFFIX_CHECK = "_encryption_check";
    static constexpr std::string_view SUFFIX_USED_KEY = "_used_key";

    /// Each write stores the value, a fresh check text and its salt index in one transaction.
    static bool EncyptSetInt(std::string_view key, std::int32_t value);
    static bool EncyptSetFloat(std::string_view key, float value);
    static bool EncyptSetString(std::string_view key, std::string_view value);
    /// The stored value when its check passes, else the default. A read never repairs anything.
    static std::int32_t EncyptGetInt(std::string_view key, std::int32_t defaultValue = 0);
    static float EncyptGetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string EncyptGetString(std::string_view key, std::string_view defaultValue = {});
    /// Whether the value itself is stored; its check is not consulted.
    static bool EncyptHasKey(std::string_view key);
    /// Deletes the value, its check text and its salt index.
    static bool EncyptDeleteKey(std::string_view key);
    /// Deletes every key of the store, protected and plain.
    static bool DataAllClear();

    /// Draws a salt and stores the check text of tag and value text for the key.
    static bool SaveEncryption(std::string_view key, std::string_view tag, std::string_view valueText);
    static bool CheckEncryption(std::string_view key, std::string_view tag, std::string_view valueText);
    /// 32 lowercase hexadecimal digits of the MD5 of the text's UTF-8 bytes.
    static std::string Md5(std::string_view strToEncrypt);

    /// The value texts the check is made of: "-7"; for floats the floor of value x 1000 with at
    /// most 7 significant digits, "1500", "-1", "1.234568E+07", "1E+07".
    static std::string IntValueText(std::int32_t value);
    static std::string FloatValueText(float value);

    /// Closes the store file; the next operation opens it again. Kept groups are dropped (logged).
    /// Also restores the busy timeout.
    static void CloseStore();
    /// How long a write waits for another program's lock on the store before it is refused.
    static void SetBusyTimeout(int milliseconds);
    /// Tries the store again when due. 0 while it is not open; otherwise a number that changes at
    /// every open, so a holder of values read earlier knows to read them again.
    static std::uint64_t StoreGeneration();
    static constexpr int kStoreRetrySeconds = 5;

    // ---- Record keys -----------------------------------------------------------------------

    static constexpr std::string_view KEY_DB_nINSTALL_APK_VERSION = "DB_INSTALL_APK_VERSION";
    static constexpr std::string_view KEY_DB_nAPK_VERSION_LEVEL = "DB_APK_VERSION_LEVEL";
    static constexpr std::string_view KEY_DB_nAPK_VERSION_QUEST = "DB_APK_VERSION_QUEST";
    static constexpr std::string_view KEY_DB_nGOLD = "DB_GOLD";
    static constexpr std::string_view KEY_DB_nLEVEL = "DB_LEVEL";
    static constexpr std::string_view KEY_DB_nCHAR_MASK = "DB_CHAR_MASK";
    static constexpr std::string_view KEY_DB_nLEVEL_SCORE_ = "DB_USER_LEVEL_SCORE_";
    static constexpr std::string_view KEY_DB_nLEVEL_STAR_ = "DB_USER_LEVEL_STAR_";
    static constexpr std::string_view KEY_DB_nWEEKLY_WEEK = "DB_WEEKLY_WEEK";
    static constexpr std::string_view KEY_DB_nWEEKLY_GOLD = "DB_WEEKLY_GOLD";
    static constexpr std::string_view KEY_DB_nQUEST_STEP = "DB_QUEST_STEP";
    static constexpr std::string_view KEY_DB_nQUEST_STEP_COUNT = "DB_QUEST_STEP_COUNT";
    static constexpr std::string_view KEY_DB_nQUEST_SUCCESS_COUNT = "DB_QUEST_SUCCESS_COUNT";
    static constexpr std::string_view KEY_DB_sQUEST_ALPHABET = "DB_QUEST_ALPHABET";
    static constexpr std::string_view KEY_DB_sQUEST_INVEN = "DB_QUEST_INVEN";
    static constexpr std::string_view KEY_DB_nMULTI_RECORD_ = "DB_MULTI_RECORD_";
    static constexpr std::string_view KEY_CLIENT_nTICKET_COUNT = "DB_TICKET_COUNT";
    static constexpr std::string_view KEY_CLIENT_sTICKET_LAST_TIME = "DB_TICKET_LAST_TIME";
    static constexpr std::string_view KEY_CLIENT_USER_NAME = "CLIENT_USER_NAME";
    static constexpr std::string_view KEY_CLIENT_EQUIP_CHAR = "CLIENT_EQUIP_CHAR";
    static constexpr std::string_view KEY_CLIENT_LAST_LEVEL_STAGE = "CLIENT_LAST_LEVEL_STAGE";
    static constexpr std::string_view KEY_CLIENT_CONFIRM_REVIEW = "CLIENT_CONFIRM_REVIEW";
    static constexpr std::string_view KEY_CLIENT_MUTE_BGM = "CLIENT_MUTE_BGM";
    static constexpr std::string_view KEY_CLIENT_MUTE_SOUND = "CLIENT_MUTE_SOUND";
    static constexpr std::string_view KEY_CLIENT_FULLPAGE_AD = "CLIENT_FULLPAGE_AD";
    static constexpr std::string_view KEY_CLIENT_LEVEL_TOTAL = "CLIENT_LEVEL_TOTAL";
    static constexpr std::string_view KEY_CLIENT_LEVEL_SUCCESS = "CLIENT_LEVEL_SUCCESS";
    static constexpr std::string_view KEY_CLIENT_LAST_LOGIN_DAY = "CLIENT_LAST_LOGIN_DAY";
    static constexpr std::string_view KEY_CLIENT_ADMIN_LOG = "CLIENT_ADMIN_LOG";
    static constexpr std::string_view KEY_CLIENT_LEVEL_START_VERSION = "CLIENT_LEVEL_START_VERSION";
    static constexpr std::string_view KEY_CLIENT_LAST_MULTI_GRADE = "CLIENT_LAST_MULTI_GRADE";
    static constexpr std::string_view KEY_CLIENT_MULTI_USE_HP_ITEM = "CLIENT_MULTI_USE_HP_ITEM";

    /// A new player's last refill: long past, so the keys fill up at the first refill check.
    static constexpr std::string_view DEFAULT_TICKET_LAST_TIME = "04/01/2018 10:08:11 AM";
    static constexpr std::string_view DEFAULT_USER_NAME = "Player";
    static constexpr std::int32_t DEFAULT_TICKET_COUNT = 5;

    // ---- Protected records (read, write) ---------------------------------------------------

    static std::int32_t INSTALL_APK_VERSION();
    static bool INSTALL_APK_VERSION(std::int32_t value);
    static std::int32_t APK_VERSION_LEVEL();
    static bool APK_VERSION_LEVEL(std::int32_t value);
    static std::int32_t DB_GOLD();
    static bool DB_GOLD(std::int32_t value);
    static std::int32_t DB_LEVEL();
    static bool DB_LEVEL(std::int32_t value);
    static std::int32_t DB_CHAR();
    static bool DB_CHAR(std::int32_t value);
    static std::int32_t DB_WEEKLY_REWARD_WEEK();
    static bool DB_WEEKLY_REWARD_WEEK(std::int32_t value);
    static std::int32_t DB_WEEKLY_REWARD_GOLD();
    static bool DB_WEEKLY_REWARD_GOLD(std::int32_t value);

    /// Character n (1..32) owns bit n - 1 of the mask; character 1 is always owned, and the first
    /// query on a fresh install stores the mask 1.
    static bool IsHaveChar(int nCharNo);
    static bool SetHaveChar(int nCharNo);

    static std::int32_t GetLevelBestScore(int nStageId);
    static bool SetLevelBestScore(int nStageId, std::int32_t nScore);
    static std::int32_t GetLevelBestStar(int nStageId);
    static bool SetLevelBestStar(int nStageId, std::int32_t nStar);
    /// Deletes the best stars of levels 1..40 (their stages from the stage table); scores stay.
    static bool ClearLevelBestStar();

    // ---- Plain records (read, write) -------------------------------------------------------

    static std::string CLIENT_USER_NAME();
    static bool CLIENT_USER_NAME(std::string_view value);
    static std::int32_t USER_EQUIP_CHAR();
    static bool USER_EQUIP_CHAR(std::int32_t value);
    static std::int32_t LAST_LEVEL_STAGE();
    static bool LAST_LEVEL_STAGE(std::int32_t value);
    static std::int32_t USER_TICKET();
    static bool USER_TICKET(std::int32_t value);
    /// "MM/dd/yyyy hh:mm:ss tt", local time.
    static std::string USER_TICKET_LAST_TIME();
    static bool USER_TICKET_LAST_TIME(std::string_view value);
    /// A presence flag: any write sets it, whatever the argument.
    static bool CONFIRM_REVIEW();
    static bool CONFIRM_REVIEW(bool value);
    // Bool records read true only for a stored 1.
    static bool MUTE_BGM();
    static bool MUTE_BGM(bool value);
    static bool MUTE_SOUND();
    static bool MUTE_SOUND(bool value);
    static std::int32_t ADS_POINT();
    static bool ADS_POINT(std::int32_t value);
    static std::int32_t LEVEL_PLAY_TOTAL();
    static bool LEVEL_PLAY_TOTAL(std::int32_t value);
    static std::int32_t LEVEL_PLAY_SUCCESS();
    static bool LEVEL_PLAY_SUCCESS(std::int32_t value);
    /// The developer-log flag (restores the developer view in developer builds).
    static bool IS_ADMIN_LOG();
    static bool IS_ADMIN_LOG(bool value);

    /// True at the first call of each local calendar day (the day is stored as "yyyy-MM-dd").
    static bool IsFirstLoginToday();
    /// No level stored yet and no install version: a first start.
    static bool IS_FIRST_LOGIN();

    // ---- Reserved records ------------------------------------------------------------------

    static std::int32_t APK_VERSION_QUEST();
    static bool APK_VERSION_QUEST(std::int32_t value);
    static std::int32_t DB_QUEST_STEP();
    static bool DB_QUEST_STEP(std::int32_t value);
    static std::int32_t DB_QUEST_STEP_COUNT();
    static bool DB_QUEST_STEP_COUNT(std::int32_t value);
    static std::int32_t QUEST_SUCCESS_COUNT();
    static bool QUEST_SUCCESS_COUNT(std::int32_t value);
    static std::string QUEST_ALPHABET();
    static bool QUEST_ALPHABET(std::string_view value);
    static std::string QUEST_INVEN();
    static bool QUEST_INVEN(std::string_view value);
    static std::int32_t LEVEL_START_VERSION();
    static bool LEVEL_START_VERSION(std::int32_t value);
    static std::int32_t LAST_MULTI_GRADE();
    static bool LAST_MULTI_GRADE(std::int32_t value);
    static bool MULTI_USE_HP_ITEM();
    static bool MULTI_USE_HP_ITEM(bool value);

    /// Match record words (GameSettings::MergeRecord) per grade and room size; the key is
    /// "DB_MULTI_RECORD_" + grade + room size, so grade 11 of 4 and grade 1 of 14 share one.
    static std::int32_t GetMultiRecord(int nGrade, int nPlayerCnt);
    static bool SetMultiRecord(int nGrade, int nPlayerCnt, std::int32_t nValue);
    /// Counts one more game; the total stops at its field's maximum rather than spill into wins.
    static bool SetMultiRecordStart(int nGrade, int nPlayerCnt);
    static bool SetMultiRecordResult(int nGrade, int nPlayerCnt, bool bWin);

private:
    /// The store of the current data folder, opened on demand (and tried again when due).
    static platform::PreferenceStore& Store();
    /// The store a write of the key may go to; null (logged) when it must be refused.
    static platform::PreferenceStore* StoreToWrite(std::string_view key);
    /// Puts the writes into the open group, or stores them as a group of their own; false
    /// (logged) when refused. `key` names them in the logs.
    static bool Record(std::string_view key, const std::function<void(platform::WriteBatch&)>& write);
    /// Stores a value through setValue with its check in one group; false (logged) when refused.
    static bool ProtectedWrite(std::string_view key, std::string_view tag, std::string_view valueText,
                               const std::function<void(platform::WriteBatch&)>& setValue);
    /// What the store will hold once the kept groups are stored.
    static std::int32_t ReadInt(std::string_view key);
    static float ReadFloat(std::string_view key);
    static std::string ReadString(std::string_view key);
    static bool ReadHas(std::string_view key);
    /// The check of a stored value; a failure of a value that is there is logged, key only.
    static bool PassesCheck(std::string_view key, std::string_view tag, std::string_view valueText);
    static bool SetPlainInt(std::string_view key, std::int32_t value);
    static bool SetPlainString(std::string_view key, std::string_view value);
    static std::string CheckText(std::string_view tag, int saltIndex, std::string_view valueText);
    static std::int32_t PlainInt(std::string_view key, std::int32_t defaultValue);
    static bool PlainBool(std::string_view key);
    static bool SetPlainBool(std::string_view key, bool value);
    static std::string PlainString(std::string_view key, std::string_view defaultValue);
};
