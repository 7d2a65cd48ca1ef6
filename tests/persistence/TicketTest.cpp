// The key widget over the real store and the harness's manual clock: its texts each second, and
// its routine's life.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/SceneManager.h"
#include "persistence/DataManager.h"
#include "persistence/PrefsManager.h"
#include "persistence/Ticket.h"
#include "platform/store/PreferenceStore.h"
#include "scenes/ui/CurrencyWidgets.h"
#include "support/Harness.h"

namespace {

constexpr int kFramesPerSecond = 16;

class TicketTest : public ::testing::Test {
protected:
    TicketTest() {
        engine::SceneManager::Register("WidgetScreen", [] {});
        harness.Load("WidgetScreen");
        EXPECT_TRUE(raw.Open(harness.DataFolder()));
    }
    ~TicketTest() override {
        raw.Close();
        PrefsManager::CloseStore();
    }

    /// Keys as the store holds them, the interval begun some seconds before the clock's 09:00.
    void SeedKeys(int count, int secondsBeforeNine) {
        raw.SetInt("DB_TICKET_COUNT", count);
        raw.SetString("DB_TICKET_LAST_TIME", platform::DateTime::FromCivil(2026, 3, 2, 9, 0, 0)
                                                 ->AddSeconds(-secondsBeforeNine)
                                                 .ToRefillText());
    }
    Ticket& Build() {
        Ticket& ticket = *BuildTicketWidget(nullptr, {});
        harness.RunFrame();  // its first refresh
        return ticket;
    }
    /// One second of the clock and of the frame loop.
    void Second() {
        harness.Clock().Advance(1);
        harness.RunFrames(kFramesPerSecond);
    }
    static std::string Texts(const Ticket& ticket) {
        return ticket.labeKeyCount->text() + " " + ticket.labeRemainTime->text();
    }

    Harness harness{HarnessOptions{.frameLength = 1.0 / kFramesPerSecond}};
    platform::PreferenceStore raw;
};

// "max" is the English row of the string table, which the harness's start-up reads.
TEST_F(TicketTest, RemainingTimeIsMinutesAndSecondsOrMax) {
    const std::pair<int, const char*> rows[] = {{-1, "max"},   {300, "05:00"}, {299, "04:59"},  {60, "01:00"},
                                                {59, "00:59"}, {0, "00:00"},   {6000, "100:00"}};
    for (const auto& [seconds, text] : rows) EXPECT_EQ(Ticket::RemainText(seconds), text) << seconds;
}

TEST_F(TicketTest, FullKeysReadMax) {
    SeedKeys(7, 0);
    const Ticket& ticket = Build();
    EXPECT_EQ(Texts(ticket), "x7 max");
}

TEST_F(TicketTest, TheCountdownMovesOnOnceASecondAndTheDueKeyArrives) {
    SeedKeys(6, 1);
    Ticket& ticket = Build();
    EXPECT_EQ(Texts(ticket), "x6 04:59");

    // Within a second nothing is asked again, however the clock moves.
    harness.Clock().Advance(0.5);
    harness.RunFrames(kFramesPerSecond / 2);
    EXPECT_EQ(Texts(ticket), "x6 04:59");
    harness.Clock().Advance(0.5);
    harness.RunFrames(kFramesPerSecond / 2);
    EXPECT_EQ(Texts(ticket), "x6 04:58");
    Second();
    EXPECT_EQ(Texts(ticket), "x6 04:57");

    harness.Clock().Advance(296);
    harness.RunFrames(kFramesPerSecond);
    EXPECT_EQ(Texts(ticket), "x6 00:01");
    // The refresh that brings the key shows the full count at once.
    Second();
    EXPECT_EQ(DataManager::instance()->TICKET(), 7);
    EXPECT_EQ(Texts(ticket), "x7 max");
}

TEST_F(TicketTest, ANewPlayersFilledKeysShowFromTheFirstFrame) {
    // Nothing stored: five keys and a refill time years back, so the first check fills them.
    const Ticket& ticket = Build();
    EXPECT_EQ(Texts(ticket), "x7 max");
}

TEST_F(TicketTest, ASpentKeyStartsTheCountdownAtFiveMinutes) {
    SeedKeys(7, 0);
    Ticket& ticket = Build();
    ASSERT_TRUE(DataManager::instance()->ConsumeTicket());
    Second();
    EXPECT_EQ(Texts(ticket), "x6 04:59");
}

TEST_F(TicketTest, DisablingStopsTheUpdatesForGood) {
    SeedKeys(3, 0);
    Ticket& ticket = Build();
    EXPECT_EQ(Texts(ticket), "x3 05:00");
    ticket.SetEnabled(false);
    Second();
    Second();
    EXPECT_EQ(Texts(ticket), "x3 05:00");
    ticket.SetEnabled(true);
    Second();
    Second();
    EXPECT_EQ(Texts(ticket), "x3 05:00");

    // A new widget counts again.
    const Ticket& next = Build();
    EXPECT_EQ(Texts(next), "x3 04:56");
}

TEST_F(TicketTest, HiddenFromTheStartItNeverCounts) {
    SeedKeys(3, 0);
    Ticket& ticket = *BuildTicketWidget(nullptr, {.active = false});
    Second();
    EXPECT_EQ(ticket.labeRemainTime->text(), "");
    ticket.GetObject()->SetActive(true);
    Second();
    EXPECT_EQ(Texts(ticket), "x3 04:58");
}

}  // namespace
