/*
 * Pins down how player records are kept: the key a record is stored under, its default, and
 * whether a check guards it against edits. The tables pair a key with lambdas that call the
 * record's getter and setter, and the first tests loop over them, so covering another simple
 * record takes one more row. Tests write through PrefsManager and look at the result through raw,
 * a second connection to the same store, or edit through raw and read back through PrefsManager.
 * The later tests cover records with logic of their own, such as the ownership mask, the login day
 * and the match counts.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/Define.h"
#include "data/TableManager.h"
#include "persistence/PrefsManager.h"
#include "platform/store/PreferenceStore.h"
#include "platform/time/DateTime.h"
#include "services/GameSettings.h"
#include "support/Harness.h"

namespace {

using P = PrefsManager;
const std::string kCheck(PrefsManager::SUFFIX_CHECK);
const std::string kUsedKey(PrefsManager::SUFFIX_USED_KEY);

// GoogleTest builds a new fixture object for each test, so no test may rely on records another one
// wrote.
class PlayerRecordsTest : public ::testing::Test {
protected:
    // EXPECT rather than ASSERT, because GoogleTest's fatal assertions cannot be used in a
    // constructor. A failed open is reported, but the test body still runs.
    PlayerRecordsTest() { EXPECT_TRUE(raw.Open(harness.DataFolder())); }
    // Both connections are closed in the body, while harness is still alive; members are destroyed
    // only after it.
    ~PlayerRecordsTest() override {
        raw.Close();
        PrefsManager::CloseStore();
    }

    // Changes the value alone and leaves the check and salt index behind, so a protected record no
    // longer matches its check. The key should already hold an int small enough that adding 1000
    // does not overflow.
    void Tamper(const std::string& key) { raw.SetInt(key, raw.GetInt(key) + 1000); }

    // Declared before raw because members are built in this order and destroyed in reverse: the
    // data folder is known before raw opens in it, and raw goes first.
    Harness harness;
    platform::PreferenceStore raw;
};

// One int record as the tests see it: how it looks in the store, and the calls that reach it.
struct IntRecord {
    const char* key;
    // True if a write also stores a check and a salt index beside the value. Such a record reads
    // as its default after an outside edit, while a plain one reads back whatever was put there.
    bool isProtected;
    // What read returns when the key is missing, and for a protected record also when its check
    // fails.
    std::int32_t defaultValue;
    std::function<std::int32_t()> read;
    std::function<void(std::int32_t)> write;
};

// The keys are spelled out here rather than taken from PrefsManager, so renaming one there makes a
// test fail instead of silently orphaning the values players already have. Records that take
// arguments are sampled with one fixed set: stage 1203 gives the suffix _1203, and the pair (1, 4)
// gives _14.
const IntRecord kIntRecords[] = {
    {"DB_INSTALL_APK_VERSION", true, 0, [] { return P::INSTALL_APK_VERSION(); }, [](int v) { P::INSTALL_APK_VERSION(v); }},
    {"DB_APK_VERSION_LEVEL", true, 0, [] { return P::APK_VERSION_LEVEL(); }, [](int v) { P::APK_VERSION_LEVEL(v); }},
    {"DB_GOLD", true, 0, [] { return P::DB_GOLD(); }, [](int v) { P::DB_GOLD(v); }},
    {"DB_LEVEL", true, 1, [] { return P::DB_LEVEL(); }, [](int v) { P::DB_LEVEL(v); }},
    {"DB_CHAR_MASK", true, 0, [] { return P::DB_CHAR(); }, [](int v) { P::DB_CHAR(v); }},
    {"DB_USER_LEVEL_SCORE_1203", true, 0, [] { return P::GetLevelBestScore(1203); },
     [](int v) { P::SetLevelBestScore(1203, v); }},
    {"DB_USER_LEVEL_STAR_1203", true, 0, [] { return P::GetLevelBestStar(1203); },
     [](int v) { P::SetLevelBestStar(1203, v); }},
    {"DB_WEEKLY_WEEK", true, 0, [] { return P::DB_WEEKLY_REWARD_WEEK(); }, [](int v) { P::DB_WEEKLY_REWARD_WEEK(v); }},
    {"DB_WEEKLY_GOLD", true, 0, [] { return P::DB_WEEKLY_REWARD_GOLD(); }, [](int v) { P::DB_WEEKLY_REWARD_GOLD(v); }},
    {"DB_APK_VERSION_QUEST", true, 0, [] { return P::APK_VERSION_QUEST(); }, [](int v) { P::APK_VERSION_QUEST(v); }},
    {"DB_QUEST_STEP", true, 1, [] { return P::DB_QUEST_STEP(); }, [](int v) { P::DB_QUEST_STEP(v); }},
    {"DB_QUEST_STEP_COUNT", true, 0, [] { return P::DB_QUEST_STEP_COUNT(); }, [](int v) { P::DB_QUEST_STEP_COUNT(v); }},
    {"DB_QUEST_SUCCESS_COUNT", true, 0, [] { return P::QUEST_SUCCESS_COUNT(); },
     [](int v) { P::QUEST_SUCCESS_COUNT(v); }},
    {"DB_MULTI_RECORD_14", true, 0, [] { return P::GetMultiRecord(1, 4); }, [](int v) { P::SetMultiRecord(1, 4, v); }},
    {"CLIENT_EQUIP_CHAR", false, 1, [] { return P::USER_EQUIP_CHAR(); }, [](int v) { P::USER_EQUIP_CHAR(v); }},
    {"CLIENT_LAST_LEVEL_STAGE", false, 1, [] { return P::LAST_LEVEL_STAGE(); }, [](int v) { P::LAST_LEVEL_STAGE(v); }},
    {"DB_TICKET_COUNT", false, 5, [] { return P::USER_TICKET(); }, [](int v) { P::USER_TICKET(v); }},
    {"CLIENT_FULLPAGE_AD", false, 0, [] { return P::ADS_POINT(); }, [](int v) { P::ADS_POINT(v); }},
    {"CLIENT_LEVEL_TOTAL", false, 0, [] { return P::LEVEL_PLAY_TOTAL(); }, [](int v) { P::LEVEL_PLAY_TOTAL(v); }},
    {"CLIENT_LEVEL_SUCCESS", false, 0, [] { return P::LEVEL_PLAY_SUCCESS(); }, [](int v) { P::LEVEL_PLAY_SUCCESS(v); }},
    {"CLIENT_LEVEL_START_VERSION", false, 0, [] { return P::LEVEL_START_VERSION(); },
     [](int v) { P::LEVEL_START_VERSION(v); }},
    {"CLIENT_LAST_MULTI_GRADE", false, 0, [] { return P::LAST_MULTI_GRADE(); }, [](int v) { P::LAST_MULTI_GRADE(v); }},
};

// The text counterpart of IntRecord, with the same meaning of isProtected.
struct TextRecord {
    const char* key;
    bool isProtected;
    // Compared by content, since the other side of the comparison is the std::string from read.
    const char* defaultValue;
    std::function<std::string()> read;
    std::function<void(const std::string&)> write;
};

const TextRecord kTextRecords[] = {
    {"CLIENT_USER_NAME", false, "Player", [] { return P::CLIENT_USER_NAME(); },
     [](const std::string& v) { P::CLIENT_USER_NAME(v); }},
    {"DB_TICKET_LAST_TIME", false, "04/01/2018 10:08:11 AM", [] { return P::USER_TICKET_LAST_TIME(); },
     [](const std::string& v) { P::USER_TICKET_LAST_TIME(v); }},
    {"DB_QUEST_ALPHABET", true, "", [] { return P::QUEST_ALPHABET(); },
     [](const std::string& v) { P::QUEST_ALPHABET(v); }},
    {"DB_QUEST_INVEN", true, "", [] { return P::QUEST_INVEN(); }, [](const std::string& v) { P::QUEST_INVEN(v); }},
};

// Has no protection flag or default because these records share both: they are plain, and false
// until written.
struct BoolRecord {
    const char* key;
    std::function<bool()> read;
    std::function<void(bool)> write;
};

const BoolRecord kBoolRecords[] = {
    {"CLIENT_MUTE_BGM", [] { return P::MUTE_BGM(); }, [](bool v) { P::MUTE_BGM(v); }},
    {"CLIENT_MUTE_SOUND", [] { return P::MUTE_SOUND(); }, [](bool v) { P::MUTE_SOUND(v); }},
    {"CLIENT_ADMIN_LOG", [] { return P::IS_ADMIN_LOG(); }, [](bool v) { P::IS_ADMIN_LOG(v); }},
    {"CLIENT_MULTI_USE_HP_ITEM", [] { return P::MULTI_USE_HP_ITEM(); }, [](bool v) { P::MULTI_USE_HP_ITEM(v); }},
};

// Runs on a store nothing has written to. The first-login question comes last, which also shows
// that reading all the defaults does not turn a new player into a returning one.
TEST_F(PlayerRecordsTest, FreshInstallGivesEveryDefault) {
    for (const IntRecord& record : kIntRecords) EXPECT_EQ(record.read(), record.defaultValue) << record.key;
    for (const TextRecord& record : kTextRecords) EXPECT_EQ(record.read(), record.defaultValue) << record.key;
    for (const BoolRecord& record : kBoolRecords) EXPECT_FALSE(record.read()) << record.key;
    EXPECT_FALSE(P::CONFIRM_REVIEW());
    EXPECT_TRUE(P::IS_FIRST_LOGIN());
}

TEST_F(PlayerRecordsTest, EachRecordHasItsKeyKindAndProtection) {
    // Counts up so that each row writes a number of its own, far from any default. The first row
    // writes 4001, which cannot be mistaken for a default of 0, 1 or 5 or for the previous row's
    // value.
    std::int32_t value = 4000;
    for (const IntRecord& record : kIntRecords) {
        SCOPED_TRACE(record.key);
        record.write(++value);
        EXPECT_EQ(record.read(), value);
        // Reading through the second connection proves the key name and that the value is stored
        // as it is, which a matching getter and setter alone would not show.
        EXPECT_EQ(raw.GetInt(record.key), value);
        EXPECT_EQ(raw.HasKey(record.key + kCheck), record.isProtected);
        EXPECT_EQ(raw.HasKey(record.key + kUsedKey), record.isProtected);
        // An edit outside the game shows only on protected records.
        raw.SetInt(record.key, value + 1);
        // For the first row the store now holds 4002 beside the check for 4001, so the read gives
        // the default 0. A plain record such as DB_TICKET_COUNT gives the edited number.
        EXPECT_EQ(record.read(), record.isProtected ? record.defaultValue : value + 1);
    }
    for (const TextRecord& record : kTextRecords) {
        SCOPED_TRACE(record.key);
        record.write("text of " + std::string(record.key));
        EXPECT_EQ(record.read(), "text of " + std::string(record.key));
        EXPECT_EQ(raw.GetString(record.key), "text of " + std::string(record.key));
        EXPECT_EQ(raw.HasKey(record.key + kCheck), record.isProtected);
    }
    for (const BoolRecord& record : kBoolRecords) {
        SCOPED_TRACE(record.key);
        record.write(true);
        EXPECT_TRUE(record.read());
        // Bools are stored as the ints 1 and 0.
        EXPECT_EQ(raw.GetInt(record.key), 1);
        EXPECT_FALSE(raw.HasKey(record.key + kCheck));
        record.write(false);
        EXPECT_FALSE(record.read());
        EXPECT_EQ(raw.GetInt(record.key), 0);
        raw.SetInt(record.key, 2);  // only a stored 1 is true
        EXPECT_FALSE(record.read());
    }
}

// Whether the default applies depends on the key being present, not on the value being zero or
// empty. These three have the defaults 5, 1 and "Player", so a getter that took 0 or "" for
// missing would fail here.
TEST_F(PlayerRecordsTest, PlainRecordsKeepAStoredZeroOrEmptyText) {
    P::USER_TICKET(0);
    P::USER_EQUIP_CHAR(0);
    P::CLIENT_USER_NAME("");
    EXPECT_EQ(P::USER_TICKET(), 0);
    EXPECT_EQ(P::USER_EQUIP_CHAR(), 0);
    EXPECT_EQ(P::CLIENT_USER_NAME(), "");
}

TEST_F(PlayerRecordsTest, ReviewFlagIsSetByAnyWrite) {
    // The argument is ignored: even false stores 1, so the flag cannot be taken back through this
    // setter.
    P::CONFIRM_REVIEW(false);
    EXPECT_TRUE(P::CONFIRM_REVIEW());
    EXPECT_EQ(raw.GetInt("CLIENT_CONFIRM_REVIEW"), 1);
}

// Character n owns bit n - 1 of the mask. Character 1 gives 1, adding character 2 gives 1 | 2 = 3,
// and character 32 takes the top bit.
TEST_F(PlayerRecordsTest, CharacterOwnershipMask) {
    EXPECT_FALSE(raw.HasKey("DB_CHAR_MASK"));
    EXPECT_TRUE(P::IsHaveChar(1));
    EXPECT_EQ(P::DB_CHAR(), 1);  // the first query stored the mask 1
    EXPECT_FALSE(P::IsHaveChar(2));
    P::SetHaveChar(2);
    EXPECT_TRUE(P::IsHaveChar(2));
    EXPECT_EQ(P::DB_CHAR(), 3);
    P::SetHaveChar(32);
    EXPECT_TRUE(P::IsHaveChar(32));
    // Bit 31 is the sign bit, so the stored int is negative here; the cast compares the bits
    // instead.
    EXPECT_EQ(static_cast<std::uint32_t>(P::DB_CHAR()), 0x80000003u);
    EXPECT_FALSE(P::IsHaveChar(31));

    // A mask whose check fails counts as character 1 only.
    Tamper("DB_CHAR_MASK");
    // The mask falls back to 1 before the new bit is added: 1 | 16 = 17. Characters 2 and 32 are
    // lost with the failed mask.
    P::SetHaveChar(5);
    EXPECT_EQ(P::DB_CHAR(), 17);
    EXPECT_TRUE(P::IsHaveChar(1));
    EXPECT_FALSE(P::IsHaveChar(2));
}

TEST_F(PlayerRecordsTest, ClearingStarsLeavesScoresAndStagesOutsideTheLevels) {
    // The stage table has to be loaded before GetTbStage can find the stages below.
    TableManager::instance()->LoadDataAll();
    const tbStage* weekly = TableManager::instance()->GetTbStage(200);
    std::vector<int> stageIds;
    // MAX_LEVEL itself is not included, so the levels run from 1 to MAX_LEVEL - 1.
    for (int nLevel = 1; nLevel < GameSettings::MAX_LEVEL; ++nLevel) {
        const tbStage* stage = TableManager::instance()->GetTbStage(nLevel);
        ASSERT_NE(stage, nullptr) << nLevel;
        stageIds.push_back(stage->nStageId);
        P::SetLevelBestStar(stage->nStageId, 3);
        P::SetLevelBestScore(stage->nStageId, 9000 + nLevel);
    }
    // Stage 200 may be absent from the table, in which case its part of the test is skipped.
    if (weekly) P::SetLevelBestStar(weekly->nStageId, 2);

    P::ClearLevelBestStar();
    for (std::size_t i = 0; i < stageIds.size(); ++i) {
        const int id = stageIds[i];
        EXPECT_EQ(P::GetLevelBestStar(id), 0) << id;
        // A missing check shows that the star entry was deleted, not overwritten with a protected
        // 0.
        EXPECT_FALSE(raw.HasKey("DB_USER_LEVEL_STAR_" + std::to_string(id) + kCheck)) << id;
        // Index i belongs to level i + 1, whose score was 9000 + (i + 1).
        EXPECT_EQ(P::GetLevelBestScore(id), 9001 + static_cast<int>(i)) << id;
    }
    if (weekly) {
        EXPECT_EQ(P::GetLevelBestStar(weekly->nStageId), 2);
    }
}

// The query also records the day, so asking twice on one day gives true and then false. The clock
// goes from 23:59:30 to 23:59:59, still the same day, and two seconds later passes midnight.
TEST_F(PlayerRecordsTest, FirstLoginOfTheDayAcrossMidnight) {
    harness.Clock().Set(*platform::DateTime::FromCivil(2026, 3, 2, 23, 59, 30));
    EXPECT_TRUE(P::IsFirstLoginToday());
    EXPECT_EQ(raw.GetString("CLIENT_LAST_LOGIN_DAY"), "2026-03-02");
    EXPECT_FALSE(P::IsFirstLoginToday());
    harness.Clock().Advance(29);
    EXPECT_FALSE(P::IsFirstLoginToday());

    harness.Clock().Advance(2);  // 00:00:01 on the next day
    EXPECT_TRUE(P::IsFirstLoginToday());
    EXPECT_EQ(raw.GetString("CLIENT_LAST_LOGIN_DAY"), "2026-03-03");
    EXPECT_FALSE(P::IsFirstLoginToday());

    raw.DeleteKey("CLIENT_LAST_LOGIN_DAY");
    EXPECT_TRUE(P::IsFirstLoginToday());

    // The clock turned back a day is another day too.
    harness.Clock().Advance(-86400);
    EXPECT_TRUE(P::IsFirstLoginToday());
}

// Each row sets a local time at half past the hour. At +9, 00:30 on the 3rd is 15:30 UTC on the
// 2nd; at -5, 23:30 on the 2nd is 04:30 UTC on the 3rd; at +14, 13:30 on the 3rd is 23:30 UTC on
// the 2nd. A day taken from UTC would be wrong in all three.
TEST_F(PlayerRecordsTest, TheLoginDayIsTheLocalDateWhereverUtcFalls) {
    const struct {
        int utcOffsetHours;
        int localDay, localHour;  // of March 2026
        const char* stored;
    } rows[] = {
        {9, 3, 0, "2026-03-03"},    // UTC is still the 2nd
        {-5, 2, 23, "2026-03-02"},  // UTC is already the 3rd
        {14, 3, 13, "2026-03-03"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.utcOffsetHours);
        // Forgets the previous row's day, so each row starts as a first login.
        raw.DeleteKey("CLIENT_LAST_LOGIN_DAY");
        harness.Clock().SetUtcOffset(row.utcOffsetHours * 3600);
        harness.Clock().Set(*platform::DateTime::FromCivil(2026, 3, row.localDay, row.localHour, 30, 0));
        EXPECT_TRUE(P::IsFirstLoginToday());
        EXPECT_EQ(raw.GetString("CLIENT_LAST_LOGIN_DAY"), row.stored);
        EXPECT_FALSE(P::IsFirstLoginToday());
    }
}

// Either record alone ends the first login, so the two are tried separately with the store cleared
// in between.
TEST_F(PlayerRecordsTest, FirstLoginNeedsNoLevelAndNoInstallVersion) {
    EXPECT_TRUE(P::IS_FIRST_LOGIN());
    P::INSTALL_APK_VERSION(Define::BUNDLE_VERSION);
    EXPECT_FALSE(P::IS_FIRST_LOGIN());

    P::DataAllClear();
    P::DB_LEVEL(3);
    // DB_LEVEL now reads as its default 1, the same as for a new player, so only the presence of
    // the key can tell them apart.
    Tamper("DB_LEVEL");  // a level key counts even when its check fails
    EXPECT_FALSE(P::IS_FIRST_LOGIN());
}

// The total grows at the start of a match and the result adds only to wins or others: two starts,
// one win and one other result give 2, 1 and 1.
TEST_F(PlayerRecordsTest, MatchRecordsCountGamesAndResults) {
    P::SetMultiRecordStart(1, 4);
    P::SetMultiRecordStart(1, 4);
    P::SetMultiRecordResult(1, 4, true);
    P::SetMultiRecordResult(1, 4, false);
    int total = 0, wins = 0, others = 0;
    GameSettings::SplitRecord(P::GetMultiRecord(1, 4), total, wins, others);
    EXPECT_EQ(total, 2);
    EXPECT_EQ(wins, 1);
    EXPECT_EQ(others, 1);
    EXPECT_TRUE(raw.HasKey("DB_MULTI_RECORD_14"));

    // Grade and room size are written side by side, so these two share a key.
    P::SetMultiRecord(11, 4, 77);
    EXPECT_EQ(P::GetMultiRecord(1, 14), 77);
    EXPECT_TRUE(raw.HasKey("DB_MULTI_RECORD_114"));

    // A full total stays full instead of carrying into the wins.
    P::SetMultiRecord(2, 2, 0x7FF);
    P::SetMultiRecordStart(2, 2);
    GameSettings::SplitRecord(P::GetMultiRecord(2, 2), total, wins, others);
    EXPECT_EQ(total, 0x7FF);
    EXPECT_EQ(wins, 0);
}

}  // namespace
