#include "persistence/PrefsManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "data/TableManager.h"
#include "engine/core/Log.h"
#include "platform/Md5.h"
#include "platform/Random.h"
#include "platform/Settings.h"
#include "platform/device/Device.h"
#include "platform/store/PreferenceStore.h"
#include "platform/time/Clock.h"
#include "play/GameSettings.h"

using engine::Log;

namespace {

constexpr int kSignificantDigits = 7;
constexpr std::int32_t kInitRankScore = 0;  // the leaderboards' value of a stage never scored
constexpr std::uint32_t kRecordTotalMask = 0x7FFu;

std::string Joined(std::string_view key, std::string_view suffix) {
    std::string text;
    text.reserve(key.size() + suffix.size());
    text.append(key).append(suffix);
    return text;
}

std::string StageKey(std::string_view prefix, int nStageId) { return Joined(prefix, std::to_string(nStageId)); }

std::string MultiRecordKey(int nGrade, int nPlayerCnt) {
    return Joined(PrefsManager::KEY_DB_nMULTI_RECORD_, std::to_string(nGrade) + std::to_string(nPlayerCnt));
}

std::uint32_t CharBit(int nCharNo) { return 1u << (static_cast<unsigned>(nCharNo - 1) & 31u); }

// The store and the folder it belongs to; a folder that failed is not retried until it changes.
struct StoreSlot {
    platform::PreferenceStore store;
    std::string folder;
    bool attempted = false;
};

StoreSlot& Slot() {
    static StoreSlot slot;
    return slot;
}

// Empty secrets still give a consistent check, but one that no correctly configured run accepts.
void WarnOnceIfSecretsMissing(const platform::SettingsValues& settings) {
    static bool warned = false;
    if (warned) return;
    const bool missing = settings.privateKey.empty() ||
                         std::any_of(settings.salts.begin(), settings.salts.end(),
                                     [](const std::string& salt) { return salt.empty(); });
    if (!missing) return;
    warned = true;
    Log::Error("# PrefsManager : the store secrets are missing from the settings");
}

}  // namespace

// ---- Store ---------------------------------------------------------------------------------

platform::PreferenceStore& PrefsManager::Store() {
    StoreSlot& slot = Slot();
    const std::string& folder = platform::Device::DataFolder();
    if (slot.attempted && slot.folder == folder) return slot.store;
    slot.store.Close();
    slot.folder = folder;
    slot.attempted = true;
    if (folder.empty()) {
        Log::Error("# PrefsManager : no data folder, nothing will be stored");
    } else if (!slot.store.Open(folder)) {
        Log::Error("# PrefsManager : cannot open the store in ", folder, ", nothing will be stored");
    }
    return slot.store;
}

void PrefsManager::CloseStore() {
    StoreSlot& slot = Slot();
    slot.store.Close();
    slot.folder.clear();
    slot.attempted = false;
}

// ---- Protected store -----------------------------------------------------------------------

std::string PrefsManager::Md5(std::string_view strToEncrypt) { return platform::Md5::Hex(strToEncrypt); }

std::string PrefsManager::IntValueText(std::int32_t value) { return std::to_string(value); }

std::string PrefsManager::FloatValueText(float value) {
    // The product is taken in single precision on purpose: the text must come out the same from
    // the stored float at every read.
    const float scaled = std::floor(value * 1000.0f);
    if (std::isnan(scaled)) return "NaN";
    if (std::isinf(scaled)) return scaled > 0 ? "Infinity" : "-Infinity";
    if (scaled == 0.0f) return "0";  // also -0
    const std::string sign = scaled < 0 ? "-" : "";
    // Whole after the floor; below 10^7 that is at most seven digits, written out in full.
    const double magnitude = std::fabs(static_cast<double>(scaled));
    if (magnitude < 1e7) return sign + std::to_string(static_cast<long long>(magnitude));

    // Larger: the exact decimal digits, rounded half away from zero to 7 significant digits.
    char digits[64];
    std::snprintf(digits, sizeof digits, "%.0f", magnitude);
    std::string mantissa(digits, kSignificantDigits);
    int exponent = static_cast<int>(std::string_view(digits).size()) - 1;
    if (digits[kSignificantDigits] >= '5') {
        int i = kSignificantDigits - 1;
        while (i >= 0 && mantissa[i] == '9') mantissa[i--] = '0';
        if (i >= 0) {
            ++mantissa[i];
        } else {
            mantissa.insert(mantissa.begin(), '1');
            mantissa.pop_back();
            ++exponent;
        }
    }
    while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();
    std::string text = sign + mantissa.substr(0, 1);
    if (mantissa.size() > 1) text.append(".").append(mantissa, 1);
    char exponentText[8];
    std::snprintf(exponentText, sizeof exponentText, "E+%02d", exponent);
    return text + exponentText;
}

std::string PrefsManager::CheckText(std::string_view tag, int saltIndex, std::string_view valueText) {
    const platform::SettingsValues& settings = platform::Settings::Get();
    WarnOnceIfSecretsMissing(settings);
    const std::string& salt = settings.salts[static_cast<std::size_t>(saltIndex)];
    std::string text;
    text.reserve(tag.size() + settings.privateKey.size() + salt.size() + valueText.size() + 3);
    text.append(tag).append("_").append(settings.privateKey).append("_").append(salt).append("_").append(valueText);
    return text;
}

void PrefsManager::SaveEncryption(std::string_view key, std::string_view tag, std::string_view valueText) {
    const int saltCount = static_cast<int>(platform::Settings::Get().salts.size());
    const int saltIndex = platform::Random::Shared().RangeInt(0, saltCount);
    const std::string check = Md5(CheckText(tag, saltIndex, valueText));
    platform::PreferenceStore& store = Store();
    auto transaction = store.BeginWrite();
    store.SetString(Joined(key, SUFFIX_CHECK), check);
    store.SetInt(Joined(key, SUFFIX_USED_KEY), saltIndex);
}

bool PrefsManager::CheckEncryption(std::string_view key, std::string_view tag, std::string_view valueText) {
    platform::PreferenceStore& store = Store();
    const std::int32_t saltIndex = store.GetInt(Joined(key, SUFFIX_USED_KEY));
    const auto saltCount = static_cast<std::int32_t>(platform::Settings::Get().salts.size());
    if (saltIndex < 0 || saltIndex >= saltCount) return false;
    const std::string expected = Md5(CheckText(tag, saltIndex, valueText));
    // A digest that could not be made must never match a missing (empty) check text.
    if (expected.empty()) return false;
    return store.GetString(Joined(key, SUFFIX_CHECK)) == expected;
}

void PrefsManager::EncyptSetInt(std::string_view key, std::int32_t value) {
    platform::PreferenceStore& store = Store();
    // Value and check commit together, so a crash never leaves a value with a stale check.
    auto transaction = store.BeginWrite();
    store.SetInt(key, value);
    SaveEncryption(key, TAG_INT, IntValueText(value));
}

void PrefsManager::EncyptSetFloat(std::string_view key, float value) {
    platform::PreferenceStore& store = Store();
    auto transaction = store.BeginWrite();
    store.SetFloat(key, value);
    SaveEncryption(key, TAG_FLOAT, FloatValueText(value));
}

void PrefsManager::EncyptSetString(std::string_view key, std::string_view value) {
    platform::PreferenceStore& store = Store();
    auto transaction = store.BeginWrite();
    store.SetString(key, value);
    SaveEncryption(key, TAG_STRING, value);
}

std::int32_t PrefsManager::EncyptGetInt(std::string_view key, std::int32_t defaultValue) {
    platform::PreferenceStore& store = Store();
    // One snapshot for the value and its check, and one lock for the three reads.
    auto transaction = store.BeginRead();
    const std::int32_t value = store.GetInt(key);
    return CheckEncryption(key, TAG_INT, IntValueText(value)) ? value : defaultValue;
}

float PrefsManager::EncyptGetFloat(std::string_view key, float defaultValue) {
    platform::PreferenceStore& store = Store();
    auto transaction = store.BeginRead();
    const float value = store.GetFloat(key);
    return CheckEncryption(key, TAG_FLOAT, FloatValueText(value)) ? value : defaultValue;
}

std::string PrefsManager::EncyptGetString(std::string_view key, std::string_view defaultValue) {
    platform::PreferenceStore& store = Store();
    auto transaction = store.BeginRead();
    std::string value = store.GetString(key);
    if (CheckEncryption(key, TAG_STRING, value)) return value;
    return std::string(defaultValue);
}

bool PrefsManager::EncyptHasKey(std::string_view key) { return Store().HasKey(key); }

void PrefsManager::EncyptDeleteKey(std::string_view key) {
    platform::PreferenceStore& store = Store();
    auto transaction = store.BeginWrite();
    store.DeleteKey(key);
    store.DeleteKey(Joined(key, SUFFIX_CHECK));
    store.DeleteKey(Joined(key, SUFFIX_USED_KEY));
}

void PrefsManager::DataAllClear() { Store().DeleteAll(); }

// ---- Plain helpers -------------------------------------------------------------------------

std::int32_t PrefsManager::PlainInt(std::string_view key, std::int32_t defaultValue) {
    platform::PreferenceStore& store = Store();
    const std::int32_t value = store.GetInt(key);
    return value != 0 || store.HasKey(key) ? value : defaultValue;
}

bool PrefsManager::PlainBool(std::string_view key) { return Store().GetInt(key) == 1; }

void PrefsManager::SetPlainBool(std::string_view key, bool value) { Store().SetInt(key, value ? 1 : 0); }

std::string PrefsManager::PlainString(std::string_view key, std::string_view defaultValue) {
    platform::PreferenceStore& store = Store();
    std::string value = store.GetString(key);
    if (!value.empty() || store.HasKey(key)) return value;
    return std::string(defaultValue);
}

// ---- Protected records ---------------------------------------------------------------------

std::int32_t PrefsManager::INSTALL_APK_VERSION() { return EncyptGetInt(KEY_DB_nINSTALL_APK_VERSION, 0); }
void PrefsManager::INSTALL_APK_VERSION(std::int32_t value) { EncyptSetInt(KEY_DB_nINSTALL_APK_VERSION, value); }
std::int32_t PrefsManager::APK_VERSION_LEVEL() { return EncyptGetInt(KEY_DB_nAPK_VERSION_LEVEL, 0); }
void PrefsManager::APK_VERSION_LEVEL(std::int32_t value) { EncyptSetInt(KEY_DB_nAPK_VERSION_LEVEL, value); }
std::int32_t PrefsManager::DB_GOLD() { return EncyptGetInt(KEY_DB_nGOLD, 0); }
void PrefsManager::DB_GOLD(std::int32_t value) { EncyptSetInt(KEY_DB_nGOLD, value); }
std::int32_t PrefsManager::DB_LEVEL() { return EncyptGetInt(KEY_DB_nLEVEL, 1); }
void PrefsManager::DB_LEVEL(std::int32_t value) { EncyptSetInt(KEY_DB_nLEVEL, value); }
std::int32_t PrefsManager::DB_CHAR() { return EncyptGetInt(KEY_DB_nCHAR_MASK, 0); }
void PrefsManager::DB_CHAR(std::int32_t value) { EncyptSetInt(KEY_DB_nCHAR_MASK, value); }
std::int32_t PrefsManager::DB_WEEKLY_REWARD_WEEK() { return EncyptGetInt(KEY_DB_nWEEKLY_WEEK, 0); }
void PrefsManager::DB_WEEKLY_REWARD_WEEK(std::int32_t value) { EncyptSetInt(KEY_DB_nWEEKLY_WEEK, value); }
std::int32_t PrefsManager::DB_WEEKLY_REWARD_GOLD() { return EncyptGetInt(KEY_DB_nWEEKLY_GOLD, 0); }
void PrefsManager::DB_WEEKLY_REWARD_GOLD(std::int32_t value) { EncyptSetInt(KEY_DB_nWEEKLY_GOLD, value); }

bool PrefsManager::IsHaveChar(int nCharNo) {
    auto mask = static_cast<std::uint32_t>(EncyptGetInt(KEY_DB_nCHAR_MASK, 0));
    if (mask == 0) {
        EncyptSetInt(KEY_DB_nCHAR_MASK, 1);
        // Read back with default 1, so character 1 stays owned even when the write was lost.
        mask = static_cast<std::uint32_t>(EncyptGetInt(KEY_DB_nCHAR_MASK, 1));
    }
    return (mask & CharBit(nCharNo)) != 0;
}

void PrefsManager::SetHaveChar(int nCharNo) {
    const auto mask = static_cast<std::uint32_t>(EncyptGetInt(KEY_DB_nCHAR_MASK, 1));
    EncyptSetInt(KEY_DB_nCHAR_MASK, static_cast<std::int32_t>(mask | CharBit(nCharNo)));
}

std::int32_t PrefsManager::GetLevelBestScore(int nStageId) {
    return EncyptGetInt(StageKey(KEY_DB_nLEVEL_SCORE_, nStageId), kInitRankScore);
}
void PrefsManager::SetLevelBestScore(int nStageId, std::int32_t nScore) {
    EncyptSetInt(StageKey(KEY_DB_nLEVEL_SCORE_, nStageId), nScore);
}
std::int32_t PrefsManager::GetLevelBestStar(int nStageId) {
    return EncyptGetInt(StageKey(KEY_DB_nLEVEL_STAR_, nStageId), 0);
}
void PrefsManager::SetLevelBestStar(int nStageId, std::int32_t nStar) {
    EncyptSetInt(StageKey(KEY_DB_nLEVEL_STAR_, nStageId), nStar);
}

void PrefsManager::ClearLevelBestStar() {
    const TableManager* tables = TableManager::instance();
    auto transaction = Store().BeginWrite();
    for (int nLevel = 1; nLevel < GameSettings::MAX_LEVEL; ++nLevel) {
        if (const tbStage* stage = tables->GetTbStage(nLevel)) {
            EncyptDeleteKey(StageKey(KEY_DB_nLEVEL_STAR_, stage->nStageId));
        }
    }
}

// ---- Plain records -------------------------------------------------------------------------

std::string PrefsManager::CLIENT_USER_NAME() { return PlainString(KEY_CLIENT_USER_NAME, DEFAULT_USER_NAME); }
void PrefsManager::CLIENT_USER_NAME(std::string_view value) { Store().SetString(KEY_CLIENT_USER_NAME, value); }
std::int32_t PrefsManager::USER_EQUIP_CHAR() { return PlainInt(KEY_CLIENT_EQUIP_CHAR, 1); }
void PrefsManager::USER_EQUIP_CHAR(std::int32_t value) { Store().SetInt(KEY_CLIENT_EQUIP_CHAR, value); }
std::int32_t PrefsManager::LAST_LEVEL_STAGE() { return PlainInt(KEY_CLIENT_LAST_LEVEL_STAGE, 1); }
void PrefsManager::LAST_LEVEL_STAGE(std::int32_t value) { Store().SetInt(KEY_CLIENT_LAST_LEVEL_STAGE, value); }
std::int32_t PrefsManager::USER_TICKET() { return PlainInt(KEY_CLIENT_nTICKET_COUNT, DEFAULT_TICKET_COUNT); }
void PrefsManager::USER_TICKET(std::int32_t value) { Store().SetInt(KEY_CLIENT_nTICKET_COUNT, value); }
std::string PrefsManager::USER_TICKET_LAST_TIME() {
    return PlainString(KEY_CLIENT_sTICKET_LAST_TIME, DEFAULT_TICKET_LAST_TIME);
}
void PrefsManager::USER_TICKET_LAST_TIME(std::string_view value) {
    Store().SetString(KEY_CLIENT_sTICKET_LAST_TIME, value);
}
bool PrefsManager::CONFIRM_REVIEW() { return Store().HasKey(KEY_CLIENT_CONFIRM_REVIEW); }
void PrefsManager::CONFIRM_REVIEW(bool) { Store().SetInt(KEY_CLIENT_CONFIRM_REVIEW, 1); }
bool PrefsManager::MUTE_BGM() { return PlainBool(KEY_CLIENT_MUTE_BGM); }
void PrefsManager::MUTE_BGM(bool value) { SetPlainBool(KEY_CLIENT_MUTE_BGM, value); }
bool PrefsManager::MUTE_SOUND() { return PlainBool(KEY_CLIENT_MUTE_SOUND); }
void PrefsManager::MUTE_SOUND(bool value) { SetPlainBool(KEY_CLIENT_MUTE_SOUND, value); }
std::int32_t PrefsManager::ADS_POINT() { return PlainInt(KEY_CLIENT_FULLPAGE_AD, 0); }
void PrefsManager::ADS_POINT(std::int32_t value) { Store().SetInt(KEY_CLIENT_FULLPAGE_AD, value); }
std::int32_t PrefsManager::LEVEL_PLAY_TOTAL() { return PlainInt(KEY_CLIENT_LEVEL_TOTAL, 0); }
void PrefsManager::LEVEL_PLAY_TOTAL(std::int32_t value) { Store().SetInt(KEY_CLIENT_LEVEL_TOTAL, value); }
std::int32_t PrefsManager::LEVEL_PLAY_SUCCESS() { return PlainInt(KEY_CLIENT_LEVEL_SUCCESS, 0); }
void PrefsManager::LEVEL_PLAY_SUCCESS(std::int32_t value) { Store().SetInt(KEY_CLIENT_LEVEL_SUCCESS, value); }
bool PrefsManager::IS_ADMIN_LOG() { return PlainBool(KEY_CLIENT_ADMIN_LOG); }
void PrefsManager::IS_ADMIN_LOG(bool value) { SetPlainBool(KEY_CLIENT_ADMIN_LOG, value); }

bool PrefsManager::IsFirstLoginToday() {
    const std::string today = platform::Clock::Current().NowLocal().ToDateText();
    platform::PreferenceStore& store = Store();
    // A missing key reads "", which is never a date.
    if (store.GetString(KEY_CLIENT_LAST_LOGIN_DAY) == today) return false;
    store.SetString(KEY_CLIENT_LAST_LOGIN_DAY, today);
    return true;
}

bool PrefsManager::IS_FIRST_LOGIN() { return !Store().HasKey(KEY_DB_nLEVEL) && INSTALL_APK_VERSION() == 0; }

// ---- Reserved records ----------------------------------------------------------------------

std::int32_t PrefsManager::APK_VERSION_QUEST() { return EncyptGetInt(KEY_DB_nAPK_VERSION_QUEST, 0); }
void PrefsManager::APK_VERSION_QUEST(std::int32_t value) { EncyptSetInt(KEY_DB_nAPK_VERSION_QUEST, value); }
std::int32_t PrefsManager::DB_QUEST_STEP() { return EncyptGetInt(KEY_DB_nQUEST_STEP, 1); }
void PrefsManager::DB_QUEST_STEP(std::int32_t value) { EncyptSetInt(KEY_DB_nQUEST_STEP, value); }
std::int32_t PrefsManager::DB_QUEST_STEP_COUNT() { return EncyptGetInt(KEY_DB_nQUEST_STEP_COUNT, 0); }
void PrefsManager::DB_QUEST_STEP_COUNT(std::int32_t value) { EncyptSetInt(KEY_DB_nQUEST_STEP_COUNT, value); }
std::int32_t PrefsManager::QUEST_SUCCESS_COUNT() { return EncyptGetInt(KEY_DB_nQUEST_SUCCESS_COUNT, 0); }
void PrefsManager::QUEST_SUCCESS_COUNT(std::int32_t value) { EncyptSetInt(KEY_DB_nQUEST_SUCCESS_COUNT, value); }
std::string PrefsManager::QUEST_ALPHABET() { return EncyptGetString(KEY_DB_sQUEST_ALPHABET, ""); }
void PrefsManager::QUEST_ALPHABET(std::string_view value) { EncyptSetString(KEY_DB_sQUEST_ALPHABET, value); }
std::string PrefsManager::QUEST_INVEN() { return EncyptGetString(KEY_DB_sQUEST_INVEN, ""); }
void PrefsManager::QUEST_INVEN(std::string_view value) { EncyptSetString(KEY_DB_sQUEST_INVEN, value); }
std::int32_t PrefsManager::LEVEL_START_VERSION() { return PlainInt(KEY_CLIENT_LEVEL_START_VERSION, 0); }
void PrefsManager::LEVEL_START_VERSION(std::int32_t value) { Store().SetInt(KEY_CLIENT_LEVEL_START_VERSION, value); }
std::int32_t PrefsManager::LAST_MULTI_GRADE() { return PlainInt(KEY_CLIENT_LAST_MULTI_GRADE, 0); }
void PrefsManager::LAST_MULTI_GRADE(std::int32_t value) { Store().SetInt(KEY_CLIENT_LAST_MULTI_GRADE, value); }
bool PrefsManager::MULTI_USE_HP_ITEM() { return PlainBool(KEY_CLIENT_MULTI_USE_HP_ITEM); }
void PrefsManager::MULTI_USE_HP_ITEM(bool value) { SetPlainBool(KEY_CLIENT_MULTI_USE_HP_ITEM, value); }

std::int32_t PrefsManager::GetMultiRecord(int nGrade, int nPlayerCnt) {
    return EncyptGetInt(MultiRecordKey(nGrade, nPlayerCnt), 0);
}

void PrefsManager::SetMultiRecord(int nGrade, int nPlayerCnt, std::int32_t nValue) {
    EncyptSetInt(MultiRecordKey(nGrade, nPlayerCnt), nValue);
}

void PrefsManager::SetMultiRecordStart(int nGrade, int nPlayerCnt) {
    const auto word = static_cast<std::uint32_t>(GetMultiRecord(nGrade, nPlayerCnt));
    if ((word & kRecordTotalMask) == kRecordTotalMask) return;  // a full total would carry into the wins
    SetMultiRecord(nGrade, nPlayerCnt, static_cast<std::int32_t>(word + 1));
}

void PrefsManager::SetMultiRecordResult(int nGrade, int nPlayerCnt, bool bWin) {
    SetMultiRecord(nGrade, nPlayerCnt, GameSettings::MergeRecord(GetMultiRecord(nGrade, nPlayerCnt), bWin));
}
