/*
 * Checks the player data service against a real preference store: gold, level, equipped character,
 * name, and the keys that refill over time. The fixture plants stored values, creates a
 * DataManager over them, moves the harness clock by hand, then compares what the service answers
 * with what the store holds. A second store handle reads and writes beside PrefsManager, so a test
 * can tell a cached value from a saved one. Key refills are worked out when GetTicketTime2Refill
 * is called, so tests make that call before expecting a new count. The later tests hold locks on
 * the store file and follow what happens to changes made meanwhile.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/Define.h"
#include "lobby/LoginManager.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "base/MsgBox.h"
#include "persistence/DataManager.h"
#include "persistence/PrefsManager.h"
#include "platform/store/PreferenceStore.h"
#include "platform/store/StoreLock.h"
#include "support/Harness.h"

namespace {

class DataManagerTest : public ::testing::Test {
protected:
    DataManagerTest() { EXPECT_TRUE(raw.Open(harness.DataFolder())); }
    // The body of a destructor runs before the members are destroyed, so both store handles are
    // closed while the harness that supplied their folder still exists.
    ~DataManagerTest() override {
        raw.Close();
        PrefsManager::CloseStore();
    }

    /// A new player data service over what the store holds now, as at the start of a run.
    DataManager& Create() {
        // Calling this again within one test stands for a restart: the new component has to take
        // its values from the store, not from the earlier one.
        return *engine::CreateObject("DataManager")->AddComponent<DataManager>();
    }
    /// The harness clock starts at 2026-03-02 09:00:00; this is that moment plus some seconds.
    static std::string At(int secondsAfterNine) {
        // Negative offsets give times before the start: At(-60) is 08:59:00. The text has the same
        // form as the stored refill time, so it can be both seeded and compared.
        return platform::DateTime::FromCivil(2026, 3, 2, 9, 0, 0)->AddSeconds(secondsAfterNine).ToRefillText();
    }
    // Writes past PrefsManager, so counts outside the range and text that is no date reach the
    // store exactly as given.
    void SeedKeys(int count, const std::string& refillText) {
        raw.SetInt("DB_TICKET_COUNT", count);
        raw.SetString("DB_TICKET_LAST_TIME", refillText);
    }
    std::string StoreFile() const { return harness.DataFolder() + "/" + platform::PreferenceStore::kFileName; }
    /// A player well into the game, as the store holds it.
    void SeedProgress() {
        // Gold goes through PrefsManager because a value changed behind its back reads as 0, as
        // the tampering test shows.
        PrefsManager::INSTALL_APK_VERSION(10100);
        PrefsManager::DB_GOLD(1234);
        PrefsManager::DB_LEVEL(5);
        PrefsManager::USER_EQUIP_CHAR(3);
        PrefsManager::CLIENT_USER_NAME("Mina");
        SeedKeys(2, At(-60));
    }

    // Must stay declared before the raw handle: members are built in this order, and the
    // constructor needs the harness's folder.
    Harness harness;
    platform::PreferenceStore raw;
};

TEST_F(DataManagerTest, FreshInstall) {
    DataManager& data = Create();
    EXPECT_EQ(data.GOLD(), 0);
    EXPECT_EQ(data.LEVEL(), 1);
    EXPECT_EQ(data.EQUIP_CHAR(), 1);
    EXPECT_EQ(data.GOOGLE_USER_NAME(), "Player");
    EXPECT_EQ(data.TICKET(), 5);
    EXPECT_EQ(data.COUNTRY_CODE(), "Empty");
    EXPECT_EQ(data.GOOGLE_USER_ID(), "");

    // The default refill time lies years back: the first check fills the keys and says so.
    EXPECT_EQ(data.GetTicketTime2Refill(), -1);
    // Reading the count grants nothing, which is why it was still 5 above. The refill check adds
    // the missing two, stops at the maximum of 7 however many intervals have passed, and stamps
    // the current time. An answer of -1 means the keys are full.
    EXPECT_EQ(data.TICKET(), 7);
    EXPECT_EQ(raw.GetString("DB_TICKET_LAST_TIME"), "03/02/2026 09:00:00 AM");
    EXPECT_EQ(data.GetTicketTime2Refill(), -1);
}

TEST_F(DataManagerTest, CountryCodeComesFromTheLocaleBeforeTheFirstFrame) {
    DataManager& data = Create();
    EXPECT_EQ(data.COUNTRY_CODE(), "Empty");
    // Creation alone leaves the placeholder; the country is filled in once a frame runs.
    harness.RunFrame();
    EXPECT_EQ(data.COUNTRY_CODE(), "US");
}

// Stands outside the fixture because it needs a harness with other options, and so has to close
// the store itself.
TEST(DataManagerCountryTest, ALocaleWithoutCountryLeavesEmpty) {
    Harness harness(HarnessOptions{.country = ""});
    DataManager& data = *engine::CreateObject("DataManager")->AddComponent<DataManager>();
    harness.RunFrame();
    EXPECT_EQ(data.COUNTRY_CODE(), "Empty");
    PrefsManager::CloseStore();
}

TEST_F(DataManagerTest, ChangesAreWrittenThroughAtOnce) {
    DataManager& data = Create();
    data.GOLD(250);
    data.EQUIP_CHAR(4);
    data.GOOGLE_USER_NAME("Mina");
    EXPECT_EQ(PrefsManager::DB_GOLD(), 250);
    EXPECT_EQ(raw.GetInt("CLIENT_EQUIP_CHAR"), 4);
    // The equipped character is stored plain, with no companion check entry beside it.
    EXPECT_FALSE(raw.HasKey("CLIENT_EQUIP_CHAR_encryption_check"));
    EXPECT_EQ(raw.GetString("CLIENT_USER_NAME"), "Mina");

    // A new run reads them back.
    DataManager& next = Create();
    EXPECT_EQ(next.GOLD(), 250);
    EXPECT_EQ(next.EQUIP_CHAR(), 4);
    EXPECT_EQ(next.GOOGLE_USER_NAME(), "Mina");
}

TEST_F(DataManagerTest, LevelIsClampedBeforeItIsStored) {
    DataManager& data = Create();
    // Pairs of value set and value kept. The range is 1 to 41: 99 becomes 41, -5 becomes 1, and 17
    // passes unchanged. The cache and the store are both compared, so clamping just one of them
    // would fail.
    const std::pair<int, int> rows[] = {{0, 1}, {99, 41}, {-5, 1}, {41, 41}, {17, 17}};
    for (const auto& [value, stored] : rows) {
        data.LEVEL(value);
        EXPECT_EQ(data.LEVEL(), stored) << value;
        EXPECT_EQ(PrefsManager::DB_LEVEL(), stored) << value;
    }
}

TEST_F(DataManagerTest, TamperedGoldReadsZeroAndTheNextChangeRepairsIt) {
    PrefsManager::DB_GOLD(500);
    // Changes the number without PrefsManager knowing. The read then gives 0, neither the old 500
    // nor the planted 999999, and the gain of 30 is added to that 0 and stored as a valid value
    // again.
    raw.SetInt("DB_GOLD", 999999);
    DataManager& data = Create();
    EXPECT_EQ(data.GOLD(), 0);
    data.IncreaseGold(30);
    EXPECT_EQ(PrefsManager::DB_GOLD(), 30);
}

TEST_F(DataManagerTest, GoldChangesRaiseTheirSignedAmountAfterTheChange) {
    DataManager& data = Create();
    std::vector<std::pair<int, int>> events;  // amount, gold seen by the handler
    // The handler reads the balance while the event is being raised, which shows whether the
    // change was made before the announcement. The subscription is declared after the vector it
    // fills, so it is destroyed first.
    engine::Subscription subscription =
        DataManager::ActionUpdateGold.Subscribe([&](int amount) { events.emplace_back(amount, data.GOLD()); });

    data.IncreaseGold(99);
    EXPECT_FALSE(data.ConsumeGold(100));
    EXPECT_EQ(data.GOLD(), 99);
    EXPECT_EQ(MsgBox::instance()->StatusText(), "Not enough gold.");
    EXPECT_FLOAT_EQ(MsgBox::instance()->ElapseTime(), 1.5f);
    EXPECT_EQ(events.size(), 1u);  // nothing raised for the refusal

    data.IncreaseGold(1);
    EXPECT_TRUE(data.ConsumeGold(100));
    EXPECT_EQ(data.GOLD(), 0);
    EXPECT_EQ(PrefsManager::DB_GOLD(), 0);
    // Traced: 0 + 99 gives {99, 99}, the refused spend adds no entry, 99 + 1 gives {1, 100}, and
    // spending 100 gives {-100, 0}.
    EXPECT_EQ(events, (std::vector<std::pair<int, int>>{{99, 99}, {1, 100}, {-100, 0}}));
}

TEST_F(DataManagerTest, GoldStopsAtTheTopOfItsRange) {
    DataManager& data = Create();
    std::vector<int> events;
    engine::Subscription subscription = DataManager::ActionUpdateGold.Subscribe([&](int n) { events.push_back(n); });
    data.GOLD(std::numeric_limits<int>::max() - 10);
    data.IncreaseGold(100);
    EXPECT_EQ(data.GOLD(), std::numeric_limits<int>::max());
    EXPECT_EQ(PrefsManager::DB_GOLD(), std::numeric_limits<int>::max());
    // The event carries what was really added: from 10 below the maximum, a gain of 100 reports
    // 10. Setting the balance directly raised no event, or there would be two entries.
    EXPECT_EQ(events, std::vector<int>{10});
}

TEST_F(DataManagerTest, SpendingFromFullRestartsTheInterval) {
    SeedKeys(7, At(-3 * 3600));
    DataManager& data = Create();
    EXPECT_EQ(data.GetTicketTime2Refill(), -1);
    harness.Clock().Advance(3600);  // 10:00:00

    engine::LogCapture log;
    // Spending from full stamps the current time. Without that, the hour since 9:00 would already
    // count as twelve intervals and the spent key would come straight back.
    EXPECT_TRUE(data.ConsumeTicket());
    EXPECT_EQ(data.TICKET(), 6);
    // The logged count is the one before the spend, 7, while the service already answers 6.
    EXPECT_TRUE(log.Contains("> Ticket ConSume  : 03/02/2026 10:00:00 AM 7"));
    EXPECT_EQ(raw.GetString("DB_TICKET_LAST_TIME"), "03/02/2026 10:00:00 AM");
    EXPECT_EQ(data.GetTicketTime2Refill(), 300);
    harness.Clock().Advance(61);
    EXPECT_EQ(data.GetTicketTime2Refill(), 239);
    // 61 + 238.5 makes 299.5 seconds elapsed. The elapsed time is what gets cut, to 299, leaving
    // 1; cutting the remaining 0.5 would have given 0.
    harness.Clock().Advance(238.5);
    EXPECT_EQ(data.GetTicketTime2Refill(), 1);  // whole seconds, cut towards zero
    EXPECT_EQ(data.TICKET(), 6);

    harness.Clock().Advance(0.5);  // five minutes: the key that fills them is answered as full
    EXPECT_EQ(data.GetTicketTime2Refill(), -1);
    EXPECT_EQ(data.TICKET(), 7);
    EXPECT_EQ(raw.GetString("DB_TICKET_LAST_TIME"), "03/02/2026 10:05:00 AM");
    harness.Clock().Advance(600);
    EXPECT_EQ(data.GetTicketTime2Refill(), -1);
    EXPECT_EQ(data.TICKET(), 7);
}

TEST_F(DataManagerTest, SpendingBelowFullKeepsTheInterval) {
    SeedKeys(5, At(-120));
    DataManager& data = Create();
    // 120 of the 300 seconds have passed, so 180 remain. The spend goes from 5 to 4, not from
    // full, so the stored time stays and the wait is not lengthened.
    EXPECT_EQ(data.GetTicketTime2Refill(), 180);
    EXPECT_TRUE(data.ConsumeTicket());
    EXPECT_EQ(data.TICKET(), 4);
    EXPECT_EQ(data.GetTicketTime2Refill(), 180);
    EXPECT_EQ(raw.GetString("DB_TICKET_LAST_TIME"), At(-120));
}

TEST_F(DataManagerTest, WholeIntervalsBecomeKeysAndTheRestIsDropped) {
    SeedKeys(3, At(-12 * 60));
    DataManager& data = Create();
    // Twelve minutes are 720 seconds: two whole intervals of 300 turn 3 keys into 5. The 120
    // seconds left over are lost because the stored time becomes now, so the answer is 300 and not
    // 180.
    EXPECT_EQ(data.GetTicketTime2Refill(), 300);  // the next interval starts now
    EXPECT_EQ(data.TICKET(), 5);
    EXPECT_EQ(raw.GetString("DB_TICKET_LAST_TIME"), At(0));
}

TEST_F(DataManagerTest, TheLastKeyAndItsReturnAreAnnounced) {
    SeedKeys(1, At(0));
    DataManager& data = Create();
    std::vector<std::pair<bool, int>> events;  // has keys, count seen by the handler
    engine::Subscription subscription =
        DataManager::ActionUpdateTicket.Subscribe([&](bool has) { events.emplace_back(has, data.TICKET()); });

    EXPECT_TRUE(data.ConsumeTicket());
    EXPECT_EQ(data.TICKET(), 0);
    // With no key left the call answers false and raises nothing, so the list still holds the
    // single entry from the last key.
    EXPECT_FALSE(data.ConsumeTicket());
    EXPECT_EQ(events, (std::vector<std::pair<bool, int>>{{false, 0}}));

    harness.Clock().Advance(300);
    EXPECT_EQ(data.GetTicketTime2Refill(), 300);
    EXPECT_EQ(data.TICKET(), 1);
    // "Available" is raised before the count leaves 0.
    EXPECT_EQ(events, (std::vector<std::pair<bool, int>>{{false, 0}, {true, 0}}));

    // The announcement belongs to leaving 0, so going from 1 to 4 is silent, and so is adding
    // nothing.
    data.IncreaseTicket(3);  // from 1: no announcement
    data.IncreaseTicket(0);
    EXPECT_EQ(data.TICKET(), 4);
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(DataManagerTest, StoredKeyCountIsCorrectedAtCreation) {
    const std::pair<int, int> rows[] = {{9, 7}, {-3, 0}, {4, 4}, {7, 7}, {0, 0}};
    for (const auto& [stored, corrected] : rows) {
        SeedKeys(stored, At(0));
        DataManager& data = Create();
        // The store is read before the service is asked, which shows that creation itself writes
        // the corrected count back: 9 becomes 7 and -3 becomes 0.
        EXPECT_EQ(raw.GetInt("DB_TICKET_COUNT"), corrected) << stored;
        EXPECT_EQ(data.TICKET(), corrected) << stored;
    }
}

TEST_F(DataManagerTest, StoredRefillTimeAtCreation) {
    // Each row starts with 5 keys at 09:00:00. The 8:55:00 row is exactly one interval back, so it
    // earns a key and begins a new 300 seconds; 150 seconds back earns none and leaves 150.
    const struct {
        const char* what;
        std::string text;
        int keysAfter;
        int secondsLeft;
    } rows[] = {
        {"3 minutes ahead: counts from now", At(180), 5, 300},
        {"unreadable: counts from now", "soon", 5, 300},
        {"without leading zeros", "3/2/2026 8:55:00 AM", 6, 300},
        {"2.5 minutes back", At(-150), 5, 150},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        SeedKeys(5, row.text);
        DataManager& data = Create();
        EXPECT_EQ(data.GetTicketTime2Refill(), row.secondsLeft);
        EXPECT_EQ(data.TICKET(), row.keysAfter);
        // The stored time moves when a key is earned. Without one, even unreadable text stays in
        // the store as it was.
        if (row.keysAfter == 5) {
            EXPECT_EQ(raw.GetString("DB_TICKET_LAST_TIME"), row.text);  // not rewritten
        }
    }
}

TEST_F(DataManagerTest, RefillTimeAheadOfTheClockGivesTheNextKeyFiveMinutesAfterCreation) {
    SeedKeys(5, At(180));
    engine::LogCapture log;
    DataManager& data = Create();
    // A time ahead of the clock parses correctly, so it must not be reported as unreadable,
    // although both cases count from creation. Counting from the stored 09:03:00 would bring the
    // key at 09:08:00; here it comes at 09:05:00.
    EXPECT_FALSE(log.Contains("unreadable"));
    harness.Clock().Advance(299);
    EXPECT_EQ(data.GetTicketTime2Refill(), 1);
    harness.Clock().Advance(1);
    EXPECT_EQ(data.GetTicketTime2Refill(), 300);
    EXPECT_EQ(data.TICKET(), 6);
}

TEST_F(DataManagerTest, UnreadableRefillTimeIsLoggedAndKeepsTheKeys) {
    SeedKeys(2, "13/45/2026 99:00:00 XM");
    engine::LogCapture log;
    DataManager& data = Create();
    EXPECT_TRUE(log.Contains("# Ticket refill time unreadable : \"13/45/2026 99:00:00 XM\""));
    EXPECT_EQ(data.TICKET(), 2);
    harness.Clock().Advance(300);
    EXPECT_EQ(data.GetTicketTime2Refill(), 300);
    EXPECT_EQ(data.TICKET(), 3);
    EXPECT_EQ(raw.GetString("DB_TICKET_LAST_TIME"), At(300));  // repaired by the first new key
}

TEST_F(DataManagerTest, ClockTurnedBackWhileRunningNeverWaitsLongerThanOneInterval) {
    SeedKeys(5, At(0));
    DataManager& data = Create();
    harness.Clock().Advance(-3600);
    // The stored time now lies an hour ahead, and plain subtraction would give a wait of 3900
    // seconds. The query restarts the count at 08:00:00 instead, so the next key arrives at
    // 08:05:00.
    EXPECT_EQ(data.GetTicketTime2Refill(), 300);
    harness.Clock().Advance(300);
    EXPECT_EQ(data.GetTicketTime2Refill(), 300);
    EXPECT_EQ(data.TICKET(), 6);
}

TEST_F(DataManagerTest, ChangesALockedStoreCannotTakeShowWhatWillBeStoredAndAreStoredInOrderLater) {
    SeedProgress();
    DataManager& data = Create();
    ASSERT_EQ(data.GOLD(), 1234);
    ASSERT_EQ(data.LEVEL(), 5);
    std::vector<int> events;
    engine::Subscription subscription = DataManager::ActionUpdateGold.Subscribe([&](int n) { events.push_back(n); });
    std::vector<bool> saving;
    engine::Subscription saveState = PrefsManager::ActionSaveState.Subscribe([&](bool works) { saving.push_back(works); });
    // This kind of lock stops writes but still lets the raw handle read, so the test can see the
    // old values in the file while the service already shows the new ones.
    auto lock = std::make_unique<StoreLock>(StoreFile(), StoreLock::Kind::Write);

    data.IncreaseGold(100);
    EXPECT_EQ(data.GOLD(), 1334);
    EXPECT_TRUE(data.ConsumeGold(34));
    EXPECT_EQ(data.GOLD(), 1300);
    data.LEVEL(6);
    EXPECT_EQ(data.LEVEL(), 6);
    data.EQUIP_CHAR(4);
    EXPECT_EQ(data.EQUIP_CHAR(), 4);
    data.GOOGLE_USER_NAME("Someone");
    EXPECT_EQ(data.GOOGLE_USER_NAME(), "Someone");
    EXPECT_TRUE(data.ConsumeTicket());
    EXPECT_EQ(data.TICKET(), 1);
    EXPECT_EQ(events, (std::vector<int>{100, -34}));
    // Nothing reached the file yet, and the player was told once.
    EXPECT_EQ(raw.GetInt("DB_GOLD"), 1234);
    EXPECT_EQ(raw.GetInt("DB_TICKET_COUNT"), 2);
    EXPECT_FALSE(PrefsManager::SavingWorks());
    EXPECT_EQ(saving, (std::vector<bool>{false}));

    // The retry waits for its interval; then everything is stored, in order.
    harness.RunFrames(2);
    EXPECT_GT(PrefsManager::PendingGroups(), 0u);
    lock.reset();
    // The lock is released before the clock reaches the retry time, so the retry made during the
    // next frames can succeed.
    harness.Clock().Advance(PrefsManager::kStoreRetrySeconds);
    harness.RunFrames(2);
    EXPECT_EQ(PrefsManager::PendingGroups(), 0u);
    EXPECT_EQ(saving, (std::vector<bool>{false, true}));
    EXPECT_EQ(raw.GetInt("DB_GOLD"), 1300);
    EXPECT_EQ(PrefsManager::DB_LEVEL(), 6);
    EXPECT_EQ(raw.GetInt("CLIENT_EQUIP_CHAR"), 4);
    EXPECT_EQ(raw.GetString("CLIENT_USER_NAME"), "Someone");
    EXPECT_EQ(raw.GetInt("DB_TICKET_COUNT"), 1);
    EXPECT_EQ(data.GOLD(), 1300);
}

TEST_F(DataManagerTest, DeletingAllDataLeavesNoOldValueInTheCaches) {
    SeedProgress();
    DataManager& data = Create();
    ASSERT_EQ(data.GOLD(), 1234);
    ASSERT_EQ(data.LEVEL(), 5);
    ASSERT_TRUE(PrefsManager::DataAllClear());
    EXPECT_EQ(data.GOLD(), 0);
    EXPECT_EQ(data.LEVEL(), 1);
    EXPECT_EQ(data.EQUIP_CHAR(), 1);
    EXPECT_EQ(data.GOOGLE_USER_NAME(), PrefsManager::DEFAULT_USER_NAME);
    // A change after the deletion starts from the deleted state, not from the old cache.
    data.IncreaseGold(10);
    // The same service object lives on through the deletion. Had it kept its old balance, this
    // gain would have stored 1244.
    EXPECT_EQ(raw.GetInt("DB_GOLD"), 10);
}

TEST_F(DataManagerTest, ARunThatStartsWithTheStoreLockedNeverOverwritesTheProgress) {
    SeedProgress();
    // Both handles are closed so that the next access has to open the store while the lock is
    // held. The busy timeout of 0 makes that attempt give up at once instead of waiting.
    PrefsManager::CloseStore();
    raw.Close();
    PrefsManager::SetBusyTimeout(0);
    auto lock = std::make_unique<StoreLock>(StoreFile(), StoreLock::Kind::Whole);
    engine::LogCapture log;

    // The start of a run: first-start check, then the player data service and its key refill.
    engine::CreateObject("LoginManager")->AddComponent<LoginManager>();
    DataManager& data = Create();
    EXPECT_EQ(data.GOLD(), 0);
    EXPECT_EQ(data.LEVEL(), 1);
    EXPECT_EQ(data.TICKET(), 5);
    EXPECT_EQ(data.GetTicketTime2Refill(), 300);
    // These changes are made on default values. They are neither saved nor queued, since writing
    // them later would replace the real progress.
    data.IncreaseGold(50);
    data.LEVEL(2);
    data.EQUIP_CHAR(2);
    EXPECT_TRUE(log.Contains("cannot open the store"));
    EXPECT_TRUE(log.Contains("playing on defaults"));
    lock.reset();

    // Once the lock is gone, the next try after the interval reads the real progress.
    harness.Clock().Advance(PrefsManager::kStoreRetrySeconds);
    // No frame runs here: reading the value is enough to try the store again once the interval has
    // passed.
    EXPECT_EQ(data.GOLD(), 1234);
    EXPECT_EQ(data.LEVEL(), 5);
    EXPECT_EQ(data.EQUIP_CHAR(), 3);
    EXPECT_EQ(data.GOOGLE_USER_NAME(), "Mina");
    EXPECT_EQ(data.TICKET(), 2);
    // The stored time is 08:59:00, so 60 seconds had gone at the start and the clock has since
    // moved by the retry interval.
    EXPECT_EQ(data.GetTicketTime2Refill(), 300 - 60 - PrefsManager::kStoreRetrySeconds);
    EXPECT_TRUE(log.Contains("opened on a later try"));
    data.IncreaseGold(50);

    ASSERT_TRUE(raw.Open(harness.DataFolder()));
    EXPECT_EQ(PrefsManager::INSTALL_APK_VERSION(), 10100);
    // 1234 + 50 = 1284: the gain made after the store opened counts, the one made on defaults does
    // not. The unchanged install version above shows that the first-start check did not take the
    // locked store for a new install.
    EXPECT_EQ(PrefsManager::DB_GOLD(), 1284);
    EXPECT_EQ(PrefsManager::DB_LEVEL(), 5);
    EXPECT_EQ(raw.GetInt("CLIENT_EQUIP_CHAR"), 3);
    EXPECT_EQ(raw.GetInt("DB_TICKET_COUNT"), 2);
    EXPECT_EQ(raw.GetString("DB_TICKET_LAST_TIME"), At(-60));
}

}  // namespace
