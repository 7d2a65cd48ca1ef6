/*
 * Proves the protected store: a value is kept in plain form beside an MD5 check and the index of
 * the salt used for it, and a value that does not match its check reads as the caller's default.
 * Tests write through PrefsManager, then inspect or damage the file through raw or SQLite directly
 * and read again. Another group makes the file refuse, lock or fail to open, and follows what is
 * kept in memory, what is refused and what is logged. The last part fixes the exact text that ints
 * and floats contribute to the check, since changing it would invalidate entries already stored.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "persistence/PrefsManager.h"
#include "platform/Settings.h"
#include "platform/device/Device.h"
#include "platform/store/PreferenceStore.h"
#include "platform/store/StoreLock.h"
#include "support/Harness.h"
#include "support/TempDir.h"

namespace {

// As std::string, these can be appended to a string literal with +.
const std::string kCheck(PrefsManager::SUFFIX_CHECK);
const std::string kUsedKey(PrefsManager::SUFFIX_USED_KEY);

// The game's store plus a second connection to the same file, as an outside editor would have.
class ProtectedStoreTest : public ::testing::Test {
protected:
    // A fatal assertion cannot be used in a constructor, so a failed open is only reported here.
    ProtectedStoreTest() { EXPECT_TRUE(raw.Open(harness.DataFolder())); }
    ~ProtectedStoreTest() override {
        // The game's store is static and outlives the fixture, so it is closed here, before
        // harness is destroyed.
        raw.Close();
        PrefsManager::CloseStore();
    }

    // Counts rows of every kind, including checks and salt indexes, over a read-only connection of
    // its own. It returns -1 if the file cannot be opened or queried, so a test expecting 0 does
    // not pass on a store it failed to read.
    int RowCount() {
        sqlite3* db = nullptr;
        int count = -1;
        const std::string file = harness.DataFolder() + "/" + platform::PreferenceStore::kFileName;
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* statement = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT count(*) FROM prefs", -1, &statement, nullptr) == SQLITE_OK &&
                sqlite3_step(statement) == SQLITE_ROW) {
                count = sqlite3_column_int(statement, 0);
            }
            // Comes before the close, because sqlite3_close refuses a connection that still has a
            // statement. Finalizing null, after a failed prepare, does nothing.
            sqlite3_finalize(statement);
        }
        // Needed after a failed open too, since SQLite usually hands out a handle even then.
        sqlite3_close(db);
        return count;
    }

    // Comes before raw so that it is built first and destroyed last.
    Harness harness;
    platform::PreferenceStore raw;
};

// An MD5 of our own over libcrypto, so the check format is proven without the game's digest code.
std::string IndependentMd5(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(text.data(), text.size(), digest, &size, EVP_md5(), nullptr);
    std::string hex;
    // Two hex digits and the terminating zero. The padding in %02x keeps a byte such as 0x0c at
    // two digits, so 16 bytes always give 32 characters.
    char pair[3];
    for (unsigned int i = 0; i < size; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        hex += pair;
    }
    return hex;
}

// Covers the getters with and without an explicit default. The row count at the end shows that a
// default is only returned, never stored on the way.
TEST_F(ProtectedStoreTest, FreshInstallReadsDefaultsAndReadsWriteNothing) {
    EXPECT_EQ(PrefsManager::EncyptGetInt("DB_GOLD"), 0);
    EXPECT_EQ(PrefsManager::EncyptGetInt("DB_GOLD", 77), 77);
    EXPECT_FLOAT_EQ(PrefsManager::EncyptGetFloat("DB_F"), 0.0f);
    EXPECT_FLOAT_EQ(PrefsManager::EncyptGetFloat("DB_F", 2.5f), 2.5f);
    EXPECT_EQ(PrefsManager::EncyptGetString("DB_S"), "");
    EXPECT_EQ(PrefsManager::EncyptGetString("DB_S", "none"), "none");
    EXPECT_FALSE(PrefsManager::EncyptHasKey("DB_GOLD"));
    EXPECT_EQ(RowCount(), 0);
}

TEST_F(ProtectedStoreTest, EveryKindReadsBackAndAStoredZeroBeatsTheDefault) {
    // The zero and the empty text are read back below with defaults of 1 and "x", so a getter that
    // mistook them for missing would be caught.
    PrefsManager::EncyptSetInt("DB_ZERO", 0);
    PrefsManager::EncyptSetInt("DB_NEG", -7);
    PrefsManager::EncyptSetInt("DB_MAX", std::numeric_limits<std::int32_t>::max());
    PrefsManager::EncyptSetFloat("DB_F", 1.5f);
    PrefsManager::EncyptSetFloat("DB_SMALL", -0.0004f);
    PrefsManager::EncyptSetString("DB_S", "Zoë 가");
    PrefsManager::EncyptSetString("DB_EMPTY", "");

    EXPECT_EQ(PrefsManager::EncyptGetInt("DB_ZERO", 1), 0);
    EXPECT_EQ(PrefsManager::EncyptGetInt("DB_NEG", 1), -7);
    EXPECT_EQ(PrefsManager::EncyptGetInt("DB_MAX", 1), std::numeric_limits<std::int32_t>::max());
    // Exact comparison is intended: the float itself is stored, and the shorter text is used only
    // for the check.
    EXPECT_EQ(PrefsManager::EncyptGetFloat("DB_F", 9.0f), 1.5f);
    EXPECT_EQ(PrefsManager::EncyptGetFloat("DB_SMALL", 9.0f), -0.0004f);
    EXPECT_EQ(PrefsManager::EncyptGetString("DB_S", "x"), "Zoë 가");
    EXPECT_EQ(PrefsManager::EncyptGetString("DB_EMPTY", "x"), "");

    // The value is stored plainly, next to a check text and a salt index.
    EXPECT_EQ(raw.GetInt("DB_NEG"), -7);
    EXPECT_EQ(raw.GetString("DB_S"), "Zoë 가");
    const std::string check = raw.GetString("DB_NEG" + kCheck);
    EXPECT_EQ(check.size(), 32u);
    EXPECT_EQ(check.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_TRUE(raw.HasKey("DB_NEG" + kUsedKey));
    EXPECT_GE(raw.GetInt("DB_NEG" + kUsedKey), 0);
    // The index selects one of five salts, so the valid range is 0 to 4.
    EXPECT_LT(raw.GetInt("DB_NEG" + kUsedKey), 5);
}

// Rebuilds each check from the settings file alone. For the gold entry the hashed text is int_,
// the secret, _, the chosen salt and _1234. A change to the order, the separators or a tag makes
// every entry already stored fail its check.
TEST_F(ProtectedStoreTest, CheckTextIsMd5OfTagSecretSaltAndValueFromTheSettingsFile) {
    std::ifstream file(Harness::PackagedResources() + "/settings.json");
    // The last argument turns exceptions off: broken JSON gives a discarded value, which the
    // is_object assertion then reports.
    const nlohmann::json settings = nlohmann::json::parse(file, nullptr, false);
    ASSERT_TRUE(settings.is_object());
    const std::string secret = settings.at("private_key").get<std::string>();
    const std::vector<std::string> salts = settings.at("salts").get<std::vector<std::string>>();
    ASSERT_EQ(secret.size(), 16u);
    ASSERT_EQ(salts.size(), 5u);

    PrefsManager::EncyptSetInt("DB_GOLD", 1234);
    PrefsManager::EncyptSetFloat("DB_SPEED", 12345.678f);
    PrefsManager::EncyptSetString("DB_NAME", "Ann");
    const struct {
        const char* key;
        const char* tag;
        const char* valueText;
    } rows[] = {{"DB_GOLD", "int", "1234"}, {"DB_SPEED", "float", "1.234568E+07"}, {"DB_NAME", "string", "Ann"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.key);
        const int salt = raw.GetInt(std::string(row.key) + kUsedKey);
        // Fatal, because the index is about to be used on the salts vector.
        ASSERT_GE(salt, 0);
        ASSERT_LT(salt, 5);
        const std::string text = std::string(row.tag) + "_" + secret + "_" + salts[salt] + "_" + row.valueText;
        EXPECT_EQ(raw.GetString(std::string(row.key) + kCheck), IndependentMd5(text));
    }
}

TEST_F(ProtectedStoreTest, SaltsAreDrawnAnewAtEveryWrite) {
    std::vector<bool> seen(5, false);
    // Sixty writes make a miss very unlikely: with even draws, a given salt stays unused with
    // probability 0.8^60, and one of the five does in about 1 run in 130000.
    for (int i = 0; i < 60; ++i) {
        PrefsManager::EncyptSetInt("DB_GOLD", 10);
        seen[raw.GetInt("DB_GOLD" + kUsedKey)] = true;
        // The value has to pass whichever salt was drawn.
        ASSERT_EQ(PrefsManager::EncyptGetInt("DB_GOLD", -1), 10);
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 5);
}

TEST_F(ProtectedStoreTest, EditedEntriesReadAsDefaultAndStayAsTheyAre) {
    // Each row breaks one part of a valid entry from outside the game.
    const struct {
        // Names the row in a failure message, through SCOPED_TRACE.
        const char* what;
        std::function<void(platform::PreferenceStore&)> edit;
    } rows[] = {
        {"value changed", [](auto& s) { s.SetInt("DB_GOLD", 99999); }},
        {"value rewritten as text", [](auto& s) { s.SetString("DB_GOLD", "500"); }},
        {"check deleted", [](auto& s) { s.DeleteKey("DB_GOLD" + kCheck); }},
        {"check in capitals", [](auto& s) {
             // Hex digits in capitals denote the same digest, yet the entry is rejected: the check
             // is compared as text, case included.
             std::string check = s.GetString("DB_GOLD" + kCheck);
             for (char& c : check) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
             s.SetString("DB_GOLD" + kCheck, check);
         }},
        {"salt index moved", [](auto& s) { s.SetInt("DB_GOLD" + kUsedKey, (s.GetInt("DB_GOLD" + kUsedKey) + 1) % 5); }},
        {"salt index 5", [](auto& s) { s.SetInt("DB_GOLD" + kUsedKey, 5); }},
        {"salt index -1", [](auto& s) { s.SetInt("DB_GOLD" + kUsedKey, -1); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Starts each row from a valid entry, so the damage of one row does not carry over to the
        // next.
        PrefsManager::EncyptSetInt("DB_GOLD", 500);
        row.edit(raw);
        // Taken after the edit, so it holds the damaged state that the read has to leave alone.
        const std::string checkBefore = raw.GetString("DB_GOLD" + kCheck);
        EXPECT_EQ(PrefsManager::EncyptGetInt("DB_GOLD", 3), 3);
        // Presence is a separate question from validity: the key still exists although its check
        // fails.
        EXPECT_TRUE(PrefsManager::EncyptHasKey("DB_GOLD"));
        EXPECT_EQ(raw.GetString("DB_GOLD" + kCheck), checkBefore);  // a read repairs nothing
    }
    // The next write replaces all three entries.
    PrefsManager::EncyptSetInt("DB_GOLD", 42);
    EXPECT_EQ(PrefsManager::EncyptGetInt("DB_GOLD", 3), 42);
}

// The value, check and salt index have to change together or not at all. If 999 were stored
// without its new check, the player would read a default and lose the old 500 as well.
TEST_F(ProtectedStoreTest, AWriteThatFailsHalfwayLeavesTheOldEntryWhole) {
    PrefsManager::EncyptSetInt("DB_GOLD", 500);
    // The file refuses salt index writes from now on, so the third of the three writes fails.
    sqlite3* db = nullptr;
    const std::string file = harness.DataFolder() + "/" + platform::PreferenceStore::kFileName;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // Triggers are part of the database file, so they also bind the game's own connection. Both
    // INSERT and UPDATE are covered because the salt index row already exists and a write may
    // reach it either way.
    const char* refuse =
        "CREATE TRIGGER refuse_insert BEFORE INSERT ON prefs WHEN NEW.key LIKE '%used_key'"
        " BEGIN SELECT RAISE(ABORT, 'refused'); END;"
        "CREATE TRIGGER refuse_update BEFORE UPDATE ON prefs WHEN NEW.key LIKE '%used_key'"
        " BEGIN SELECT RAISE(ABORT, 'refused'); END;";
    EXPECT_EQ(sqlite3_exec(db, refuse, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    engine::LogCapture log;
    // True means that the value is accepted, not that it is in the file.
    EXPECT_TRUE(PrefsManager::EncyptSetInt("DB_GOLD", 999));  // kept, to be stored later
    EXPECT_TRUE(log.Contains("refused"));
    // Nothing of it reached the file: the old entry is whole and passes its check there.
    EXPECT_EQ(raw.GetInt("DB_GOLD"), 500);
    // Rebuilds the check for 500 with the salt index now in the file, which proves that the check
    // and the index are both still the old ones.
    EXPECT_EQ(raw.GetString("DB_GOLD" + kCheck), IndependentMd5("int_" + platform::Settings::Get().privateKey + "_" +
                                                               platform::Settings::Get().salts[static_cast<std::size_t>(
                                                                   raw.GetInt("DB_GOLD" + kUsedKey))] +
                                                               "_500"));
    // The game reads the waiting 999 while the file still holds 500, so play goes on with the new
    // value.
    EXPECT_EQ(PrefsManager::EncyptGetInt("DB_GOLD", -1), 999);
    // The three entries of one value wait as a single group.
    EXPECT_EQ(PrefsManager::PendingGroups(), 1u);

    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "DROP TRIGGER refuse_insert; DROP TRIGGER refuse_update", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    // With the triggers gone, the waiting group is written and the file catches up.
    EXPECT_TRUE(PrefsManager::StorePending());
    EXPECT_EQ(raw.GetInt("DB_GOLD"), 999);
    EXPECT_EQ(PrefsManager::EncyptGetInt("DB_GOLD", -1), 999);
}

// The stored check covers the string tag with the text 5. Reading the same digits as an int hashes
// them under the int tag, which gives another digest.
TEST_F(ProtectedStoreTest, TheTagIsPartOfTheCheck) {
    PrefsManager::EncyptSetString("DB_TEXT", "5");
    raw.SetInt("DB_TEXT", 5);  // same text under the int tag
    EXPECT_EQ(PrefsManager::EncyptGetInt("DB_TEXT", -1), -1);
    // CheckEncryption takes the tag and value text from its caller and tests them against the
    // stored check, so the int now in the store does not matter to it.
    EXPECT_TRUE(PrefsManager::CheckEncryption("DB_TEXT", "string", "5"));
    EXPECT_FALSE(PrefsManager::CheckEncryption("DB_TEXT", "int", "5"));
}

TEST_F(ProtectedStoreTest, CopiedCheckPassesOnlyForTheSameValue) {
    PrefsManager::EncyptSetInt("DB_GOLD", 10);
    PrefsManager::EncyptSetInt("DB_WEEKLY_GOLD", 50000);
    // The salt index has to travel with the check, because the check can only be recomputed with
    // the salt it was made from.
    const auto copyCheck = [&] {
        raw.SetString("DB_WEEKLY_GOLD" + kCheck, raw.GetString("DB_GOLD" + kCheck));
        raw.SetInt("DB_WEEKLY_GOLD" + kUsedKey, raw.GetInt("DB_GOLD" + kUsedKey));
    };
    copyCheck();
    // The copied check belongs to 10 and the entry holds 50000, so it fails.
    EXPECT_EQ(PrefsManager::EncyptGetInt("DB_WEEKLY_GOLD", -1), -1);

    // The key is not part of the check text: the same tag and value pass anywhere.
    PrefsManager::EncyptSetInt("DB_WEEKLY_GOLD", 10);
    // Written anew so that both entries hold 10; their salts may differ, but the copy brings the
    // matching index along.
    PrefsManager::EncyptSetInt("DB_GOLD", 10);
    copyCheck();
    EXPECT_EQ(PrefsManager::EncyptGetInt("DB_WEEKLY_GOLD", -1), 10);
}

// The secrets are looked up at each read, not remembered from the write, so the same entry fails
// and passes again as the settings change.
TEST_F(ProtectedStoreTest, EntriesWrittenUnderOtherSecretsReadAsDefault) {
    PrefsManager::EncyptSetInt("DB_GOLD", 800);
    // A copy, not a reference, so that it still holds the first values after Set.
    const platform::SettingsValues original = platform::Settings::Get();
    platform::SettingsValues other = original;
    // All salts are altered, because any of them may have been drawn for the entry.
    for (std::string& salt : other.salts) salt += "x";
    platform::Settings::Set(other);
    EXPECT_EQ(PrefsManager::EncyptGetInt("DB_GOLD", -1), -1);
    platform::Settings::Set(original);
    // The failed read left the entry untouched, so it is valid again under its own secrets.
    EXPECT_EQ(PrefsManager::EncyptGetInt("DB_GOLD", -1), 800);
}

TEST_F(ProtectedStoreTest, DeletingRemovesAllThreeEntries) {
    PrefsManager::EncyptSetInt("DB_GOLD", 5);
    PrefsManager::EncyptSetInt("DB_LEVEL", 9);
    // A plain record, there to show that DataAllClear empties the whole store and not just the
    // protected entries.
    raw.SetInt("CLIENT_EQUIP_CHAR", 3);
    PrefsManager::EncyptDeleteKey("DB_GOLD");
    // The first element is spelled as std::string so that all three have one type; the loop could
    // not deduce the list otherwise.
    for (const std::string& key : {std::string("DB_GOLD"), "DB_GOLD" + kCheck, "DB_GOLD" + kUsedKey}) {
        EXPECT_FALSE(raw.HasKey(key)) << key;
    }
    EXPECT_EQ(PrefsManager::EncyptGetInt("DB_GOLD", 4), 4);
    EXPECT_EQ(PrefsManager::EncyptGetInt("DB_LEVEL", 1), 9);
    PrefsManager::EncyptDeleteKey("DB_NEVER_WRITTEN");  // missing keys are skipped

    PrefsManager::DataAllClear();
    EXPECT_EQ(RowCount(), 0);
    EXPECT_EQ(PrefsManager::EncyptGetInt("DB_LEVEL", 1), 1);
}

// Path of the store the game has open, so a lock taken on it meets the game's own writes.
std::string StoreFile(const Harness& harness) {
    return harness.DataFolder() + "/" + platform::PreferenceStore::kFileName;
}

TEST_F(ProtectedStoreTest, AWriteThatMeetsAnotherWritersLockIsKeptWholeAndStoredOnceTheLockGoes) {
    PrefsManager::EncyptSetInt("DB_GOLD", 500);
    // This kind stops writers only: raw still reads the old value below while the lock is held.
    StoreLock lock(StoreFile(harness), StoreLock::Kind::Write);
    engine::LogCapture log;
    EXPECT_TRUE(PrefsManager::EncyptSetInt("DB_GOLD", 987654321));
    // One statement met the lock; the value, check and salt index never went one by one.
    EXPECT_EQ(log.Count("database is locked"), 1);
    EXPECT_TRUE(log.Contains("\"DB_GOLD\" not stored yet"));
    EXPECT_FALSE(log.Contains("987654321"));  // the key, never the value (longer than any path's numbers)
    EXPECT_EQ(raw.GetInt("DB_GOLD"), 500);
    EXPECT_EQ(PrefsManager::EncyptGetInt("DB_GOLD", -1), 987654321);
    // False while something still waits; the value stays queued for the next try.
    EXPECT_FALSE(PrefsManager::StorePending());
    lock.Release();

    EXPECT_TRUE(PrefsManager::StorePending());
    EXPECT_EQ(PrefsManager::PendingGroups(), 0u);
    EXPECT_EQ(raw.GetInt("DB_GOLD"), 987654321);
    EXPECT_EQ(PrefsManager::EncyptGetInt("DB_GOLD", -1), 987654321);
}

// A store that could not be read gives defaults, and a game acting on them could overwrite real
// progress. Here the version reads 0 although 10100 is stored, so the write of 10107 must not go
// through until the game has had a chance to read again.
TEST_F(ProtectedStoreTest, AStoreLockedAtStartIsTriedAgainAndItsFirstWriteIsRefused) {
    PrefsManager::EncyptSetInt("DB_INSTALL_APK_VERSION", 10100);
    // Both connections are closed so that the lock can take the whole file and the game has to
    // open its store anew.
    PrefsManager::CloseStore();
    raw.Close();
    // Without a wait for the lock, the open fails at once and the test stays fast.
    PrefsManager::SetBusyTimeout(0);
    StoreLock lock(StoreFile(harness), StoreLock::Kind::Whole);
    engine::LogCapture log;
    // The first-start check, as a run that cannot read its store sees it.
    EXPECT_EQ(PrefsManager::INSTALL_APK_VERSION(), 0);
    // Generation 0 means that no store is open; it becomes nonzero once one has opened.
    EXPECT_EQ(PrefsManager::StoreGeneration(), 0u);
    EXPECT_FALSE(PrefsManager::INSTALL_APK_VERSION(10107));
    EXPECT_TRUE(log.Contains("cannot open the store"));
    lock.Release();

    // Not before the retry interval has passed on the game's clock.
    EXPECT_FALSE(PrefsManager::INSTALL_APK_VERSION(10107));
    EXPECT_EQ(PrefsManager::StoreGeneration(), 0u);
    harness.Clock().Advance(PrefsManager::kStoreRetrySeconds);
    // The write that finds the store open again was worked out from a default: refused.
    EXPECT_FALSE(PrefsManager::INSTALL_APK_VERSION(10107));
    EXPECT_TRUE(log.Contains("opened on a later try"));
    EXPECT_TRUE(log.Contains("\"DB_INSTALL_APK_VERSION\" not stored: the store opened only now"));
    EXPECT_NE(PrefsManager::StoreGeneration(), 0u);
    EXPECT_EQ(PrefsManager::INSTALL_APK_VERSION(), 10100);
    EXPECT_TRUE(PrefsManager::EncyptSetInt("DB_GOLD", 5));  // later writes go through
    // Only the first failure is logged, although several calls found no store.
    EXPECT_EQ(log.Count("cannot open the store"), 1);
}

TEST_F(ProtectedStoreTest, SecretsInTheDataFolderSettingsAreIgnored) {
    PrefsManager::EncyptSetInt("DB_GOLD", 1234);
    const platform::SettingsValues packaged = platform::Settings::Get();
    nlohmann::json stray = {{"private_key", "ZZZZZZZZZZZZZZZZ"},
                            {"salts", {"aaaaaaaa", "bbbbbbbbb", "cccccccc", "dddddddd", "eeeeeeeeeee"}},
                            {"support_mail", "help@elsewhere.example"}};
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before Load reads it.
    std::ofstream(harness.DataFolder() + "/settings.json") << stray.dump();

    engine::LogCapture log;
    // Values from the data folder override the packaged ones, except for the secret and the salts.
    // Taking those from there would make every stored entry fail its check.
    ASSERT_TRUE(platform::Settings::Load(Harness::PackagedResources(), harness.DataFolder()));
    EXPECT_EQ(platform::Settings::Get().privateKey, packaged.privateKey);
    EXPECT_EQ(platform::Settings::Get().salts, packaged.salts);
    EXPECT_EQ(platform::Settings::Get().supportMail, "help@elsewhere.example");  // other keys still apply
    EXPECT_TRUE(log.Contains("private_key and salts are build configuration"));
    EXPECT_FALSE(log.Contains("ZZZZ"));
    EXPECT_EQ(PrefsManager::EncyptGetInt("DB_GOLD", -1), 1234);
}

TEST_F(ProtectedStoreTest, ATamperedEntryIsLoggedByKeyOnlyAndReadsTheDefault) {
    PrefsManager::EncyptSetInt("DB_GOLD", 500);
    PrefsManager::EncyptSetInt("DB_LEVEL", 3);
    // Taken before the edit, to search the log for it later.
    const std::string check = raw.GetString("DB_GOLD" + kCheck);
    raw.SetInt("DB_GOLD", 987654321);
    engine::LogCapture log;
    EXPECT_EQ(PrefsManager::EncyptGetInt("DB_GOLD", 7), 7);
    EXPECT_EQ(PrefsManager::EncyptGetInt("DB_GOLD", 7), 7);
    EXPECT_EQ(PrefsManager::EncyptGetInt("DB_LEVEL", 1), 3);
    // A missing key also gives the default but must not be logged; the count below would be 2
    // otherwise.
    EXPECT_EQ(PrefsManager::EncyptGetInt("DB_NEVER_WRITTEN", 1), 1);  // a new player's, not an edit

    EXPECT_EQ(log.Count("fails its tamper check"), 1);  // once per key, not at every read
    EXPECT_TRUE(log.Contains("\"DB_GOLD\" fails its tamper check"));
    const platform::SettingsValues& settings = platform::Settings::Get();
    for (const std::string& secret : {std::string("987654321"), check, settings.privateKey, settings.salts[0],
                                      settings.salts[1], settings.salts[2], settings.salts[3], settings.salts[4]}) {
        EXPECT_FALSE(log.Contains(secret)) << "the log shows a value, check or secret";
    }
    // A fresh write makes it valid again; a later edit is reported again.
    PrefsManager::EncyptSetInt("DB_GOLD", 600);
    EXPECT_EQ(PrefsManager::EncyptGetInt("DB_GOLD", 7), 600);
    raw.SetInt("DB_GOLD", 1);
    EXPECT_EQ(PrefsManager::EncyptGetInt("DB_GOLD", 7), 7);
    EXPECT_EQ(log.Count("fails its tamper check"), 2);
}

// The product is formed in single precision: 0.7f * 1000 rounds to exactly 700. In double it would
// be 699.99998..., and the floor would give 699 and a different check.
TEST_F(ProtectedStoreTest, TheCheckOfAFloatUsesItsSinglePrecisionText) {
    PrefsManager::EncyptSetFloat("DB_F", 0.7f);
    const std::string& secret = platform::Settings::Get().privateKey;
    const std::string& salt = platform::Settings::Get().salts[static_cast<std::size_t>(raw.GetInt("DB_F" + kUsedKey))];
    EXPECT_EQ(raw.GetString("DB_F" + kCheck), IndependentMd5("float_" + secret + "_" + salt + "_700"));
    EXPECT_EQ(PrefsManager::EncyptGetFloat("DB_F", -1.0f), 0.7f);
}

TEST(ValueTextTest, IntsArePlainDecimal) {
    const std::pair<std::int32_t, const char*> rows[] = {
        {42, "42"}, {-7, "-7"}, {0, "0"}, {std::numeric_limits<std::int32_t>::min(), "-2147483648"}};
    for (const auto& [value, text] : rows) EXPECT_EQ(PrefsManager::IntValueText(value), text) << value;
}

// The value times 1000 is rounded down, not toward zero: 0.0004 gives 0.4 and then 0, while
// -0.0004 gives -0.4 and then -1. Results below 10000000 in size are written plainly; larger ones
// take the exponent form with at most seven digits. Negative zero loses its sign.
TEST(ValueTextTest, FloatsAreTheFloorOfAThousandfoldWithSevenDigits) {
    const std::pair<float, const char*> rows[] = {
        {1.5f, "1500"},
        {0.0004f, "0"},
        {-0.0004f, "-1"},
        {0.0f, "0"},
        {-0.0f, "0"},
        {0.001f, "1"},
        {-2.5f, "-2500"},
        {0.7f, "700"},                      // 699.99998... in double; the product is a float
        {0.3f, "300"},
        {-0.7f, "-700"},
        {9999.999f, "9999999"},             // the largest plain form
        {10000.0f, "1E+07"},                // trailing zeros dropped, two exponent digits
        {12345.678f, "1.234568E+07"},       // 12345678 rounded to seven digits
        {-12345.678f, "-1.234568E+07"},
        {12345.665f, "1.234567E+07"},       // 12345665: a tie rounds away from zero
        {16777.216f, "1.677722E+07"},
        {99999.992f, "9.999999E+07"},       // 99999992
        {1e30f, "1E+33"},                   // 9.99999994E+32 rounds up through every digit
        {std::numeric_limits<float>::infinity(), "Infinity"},
        {-std::numeric_limits<float>::infinity(), "-Infinity"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN"},
    };
    for (const auto& [value, text] : rows) EXPECT_EQ(PrefsManager::FloatValueText(value), text) << value;
}

// The check covers only the rounded text, but the float is stored in full, so values whose text
// drops digits come back exactly.
TEST_F(ProtectedStoreTest, FloatsThatRoundInTheirTextStillReadBack) {
    const float values[] = {12345.678f, 0.0004f, -0.0004f, 1e30f, -3.25e7f};
    for (const float value : values) {
        PrefsManager::EncyptSetFloat("DB_F", value);
        EXPECT_EQ(PrefsManager::EncyptGetFloat("DB_F", -99.0f), value) << value;
    }
    // Two floats with one text share a check: only the text is protected.
    PrefsManager::EncyptSetFloat("DB_F", 12345.678f);
    // Guards the example itself: if both literals became the same float, the read below would
    // prove nothing.
    ASSERT_NE(12345.6785f, 12345.678f);
    raw.SetFloat("DB_F", 12345.6785f);
    // The products are 12345678 and 12345679, and both round to 1.234568E+07, so the old check
    // still fits.
    EXPECT_EQ(PrefsManager::EncyptGetFloat("DB_F", -99.0f), 12345.6785f);
    raw.SetFloat("DB_F", 12346.0f);
    // 12346 gives 1.2346E+07, a different text, so the default is returned.
    EXPECT_EQ(PrefsManager::EncyptGetFloat("DB_F", -99.0f), -99.0f);
}

// Covers empty input as well. The last case has no fixed digest and is compared with the
// independent MD5 instead, to show that text outside ASCII is hashed by its bytes.
TEST(PrefsMd5Test, LowercaseHexOfTheUtf8Bytes) {
    const std::pair<const char*, const char*> rows[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},  // leading zero kept
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    };
    for (const auto& [text, digest] : rows) EXPECT_EQ(PrefsManager::Md5(text), digest) << text;
    EXPECT_EQ(PrefsManager::Md5("가"), IndependentMd5("가"));
}

TEST_F(ProtectedStoreTest, ValuesSurviveClosingAndReopeningTheStore) {
    PrefsManager::EncyptSetInt("DB_GOLD", 321);
    PrefsManager::EncyptSetString("DB_NAME", "Kim");
    PrefsManager::CloseStore();
    // No explicit open is needed: the first call after CloseStore opens the store again.
    EXPECT_EQ(PrefsManager::EncyptGetInt("DB_GOLD", -1), 321);
    EXPECT_EQ(PrefsManager::EncyptGetString("DB_NAME"), "Kim");
}

// The folder is compared with the current one as calls come in, so moving it switches stores
// without a CloseStore. The 5 written in the other folder leaves the 321 in the first one alone.
TEST_F(ProtectedStoreTest, TheStoreFollowsTheDataFolder) {
    PrefsManager::EncyptSetInt("DB_GOLD", 321);
    TempDir other;
    platform::Device::Init(other.Str());
    EXPECT_EQ(PrefsManager::EncyptGetInt("DB_GOLD", -1), -1);
    PrefsManager::EncyptSetInt("DB_GOLD", 5);
    EXPECT_TRUE(std::filesystem::exists(other.Path() / platform::PreferenceStore::kFileName));

    platform::Device::Init(harness.DataFolder());
    EXPECT_EQ(PrefsManager::EncyptGetInt("DB_GOLD", -1), 321);
    PrefsManager::CloseStore();  // before the other folder goes
}

TEST_F(ProtectedStoreTest, AStoreThatCannotOpenReadsDefaultsAndIgnoresWrites) {
    TempDir blocked;
    // A regular file used as a parent folder: nothing can be created below it, so the open is
    // bound to fail.
    const std::string file = blocked.Write("not-a-folder", "x");
    engine::LogCapture log;
    platform::Device::Init(file + "/data");
    PrefsManager::EncyptSetInt("DB_GOLD", 50);
    // The 50 is dropped, not held back for later as with a store that was open when it met a lock.
    EXPECT_EQ(PrefsManager::EncyptGetInt("DB_GOLD", 7), 7);
    EXPECT_FALSE(PrefsManager::EncyptHasKey("DB_GOLD"));
    EXPECT_TRUE(log.Contains("cannot open the store"));
    EXPECT_EQ(log.Count("cannot open the store"), 1);  // not again at every call
    // Points the game back to the fixture's folder before blocked is removed at the end of the
    // test.
    platform::Device::Init(harness.DataFolder());
}

}  // namespace
