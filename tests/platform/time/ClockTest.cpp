#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "platform/time/Clock.h"

namespace {

using platform::Clock;
using platform::DateTime;
using platform::ManualClock;
using platform::SystemClock;

DateTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    return DateTime::FromCivil(year, month, day, hour, minute, second).value();
}

// Runs the body with TZ set, then puts the process zone back.
class ZoneScope {
public:
    explicit ZoneScope(const char* zone) {
        if (const char* old = std::getenv("TZ")) m_old = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ZoneScope() {
        if (m_old) {
            setenv("TZ", m_old->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    std::optional<std::string> m_old;
};

TEST(ClockTest, SystemClockFollowsTheWallClockAndZone) {
    const ZoneScope zone("KST-9");  // POSIX form of UTC+9, no zone database needed
    const SystemClock& clock = SystemClock::Instance();
    // Bracketed by reads of the same wall clock, so a slow machine widens the window instead of
    // failing the test. (std::time reads a coarser clock that can lag a few milliseconds behind.)
    const auto wallSeconds = [] {
        return std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    };
    const std::int64_t before = wallSeconds();
    const DateTime utc = clock.NowUtc();
    const DateTime local = clock.NowLocal();
    const std::int64_t after = wallSeconds();

    EXPECT_GE(utc.ToUnixSeconds(), before);
    EXPECT_LE(utc.ToUnixSeconds(), after);
    const double beyondZone = local.TotalSecondsSince(utc) - 9 * 3600.0;
    EXPECT_GE(beyondZone, 0.0);
    EXPECT_LE(beyondZone, static_cast<double>(after - before) + 1.0);
}

TEST(ClockTest, CurrentIsTheSystemClockUntilATestInstallsAnother) {
    EXPECT_EQ(&Clock::Current(), &SystemClock::Instance());

    ManualClock manual(At(2026, 3, 7, 14, 5, 9));
    const Clock* previous = Clock::SetCurrent(&manual);
    EXPECT_EQ(previous, &SystemClock::Instance());
    EXPECT_EQ(Clock::Current().NowLocal(), At(2026, 3, 7, 14, 5, 9));

    manual.Advance(300);
    EXPECT_EQ(Clock::Current().NowLocal(), At(2026, 3, 7, 14, 10, 9));

    EXPECT_EQ(Clock::SetCurrent(previous), &manual);
    EXPECT_EQ(&Clock::Current(), &SystemClock::Instance());
    EXPECT_EQ(Clock::SetCurrent(nullptr), &SystemClock::Instance());
    EXPECT_EQ(&Clock::Current(), &SystemClock::Instance());
}

TEST(ClockTest, ManualClockMovesOnlyWhenTold) {
    ManualClock clock(At(2026, 3, 7, 23, 59, 0), 9 * 3600);
    EXPECT_EQ(clock.NowUtc(), At(2026, 3, 7, 14, 59, 0));

    clock.Advance(60.25);
    EXPECT_EQ(clock.NowLocal(), At(2026, 3, 8).AddMilliseconds(250));
    clock.Advance(-3 * 60);  // the player turns the device clock back
    EXPECT_EQ(clock.NowLocal(), At(2026, 3, 7, 23, 57, 0).AddMilliseconds(250));

    clock.Set(At(2018, 4, 1, 10, 8, 11));
    clock.SetUtcOffset(-7 * 3600);
    EXPECT_EQ(clock.NowLocal(), At(2018, 4, 1, 10, 8, 11));
    EXPECT_EQ(clock.NowUtc(), At(2018, 4, 1, 17, 8, 11));
    EXPECT_EQ(clock.UtcOffset(), -7 * 3600);
}

}  // namespace
