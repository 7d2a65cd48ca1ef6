/*
 * Pins down the calendar arithmetic and text forms of DateTime. Tables of known dates are
 * converted between civil fields and Unix time in both directions, including dates before 1970 and
 * the first and last supported years. Further tests cover rejected fields, arithmetic across
 * calendar boundaries, and the refill text, which is written in one fixed form but parsed from
 * several. The last test joins writer and parser by sending times from a whole day through both.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/time/DateTime.h"

namespace {

using platform::DateTime;
using platform::DayOfWeek;

// An invalid date is reported with its fields and replaced by a default DateTime, so the test
// carries on to its other rows instead of ending in an exception.
DateTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int ms = 0) {
    const std::optional<DateTime> dateTime = DateTime::FromCivil(year, month, day, hour, minute, second, ms);
    EXPECT_TRUE(dateTime.has_value()) << year << '-' << month << '-' << day;
    return dateTime.value_or(DateTime());
}

// Rows before 1970 catch division that truncates toward zero. 28 December 1969 is day -4, or
// -345,600 seconds; counting weekdays from Thursday, -4 must wrap to 3, which gives Sunday. The
// day of the year depends on leap years: 7 March 2026 is 31 + 28 + 7 = 66, while 31 December 2024
// is 366.
TEST(DateTimeTest, CivilFieldsAndEpochSecondsAgree) {
    const struct {
        int year, month, day, hour, minute, second;
        std::int64_t unixSeconds;
        DayOfWeek weekDay;
        int dayOfYear;
    } rows[] = {
        {1970, 1, 1, 0, 0, 0, 0, DayOfWeek::Thursday, 1},
        {2026, 3, 7, 14, 5, 9, 1'772'892'309, DayOfWeek::Saturday, 66},
        {2000, 2, 29, 12, 34, 56, 951'827'696, DayOfWeek::Tuesday, 60},
        {2018, 4, 1, 10, 8, 11, 1'522'577'291, DayOfWeek::Sunday, 91},
        {1969, 12, 28, 0, 0, 0, -345'600, DayOfWeek::Sunday, 362},
        {1969, 12, 31, 23, 59, 59, -1, DayOfWeek::Wednesday, 365},
        {2024, 12, 31, 23, 59, 59, 1'735'689'599, DayOfWeek::Tuesday, 366},
        {1, 1, 1, 0, 0, 0, -62'135'596'800, DayOfWeek::Monday, 1},
        {9999, 12, 31, 23, 59, 59, 253'402'300'799, DayOfWeek::Friday, 365},
    };
    for (const auto& row : rows) {
        const DateTime fromCivil = At(row.year, row.month, row.day, row.hour, row.minute, row.second);
        EXPECT_EQ(fromCivil.ToUnixSeconds(), row.unixSeconds) << fromCivil;

        // The way back is checked field by field as well, since equality with fromCivil alone
        // would not show that the accessors split the value correctly.
        const DateTime fromSeconds = DateTime::FromUnixSeconds(row.unixSeconds);
        EXPECT_EQ(fromSeconds, fromCivil);
        EXPECT_EQ(fromSeconds.Year(), row.year);
        EXPECT_EQ(fromSeconds.Month(), row.month);
        EXPECT_EQ(fromSeconds.Day(), row.day);
        EXPECT_EQ(fromSeconds.Hour(), row.hour);
        EXPECT_EQ(fromSeconds.Minute(), row.minute);
        EXPECT_EQ(fromSeconds.Second(), row.second);
        EXPECT_EQ(fromSeconds.WeekDay(), row.weekDay) << fromSeconds;
        EXPECT_EQ(fromSeconds.DayOfYear(), row.dayOfYear) << fromSeconds;
    }
}

// Splitting must round down: -1 ms is second -1 plus 999 ms. Truncating toward zero would put it
// in second 0, on 1 January 1970.
TEST(DateTimeTest, MillisecondsBeforeTheEpochBelongToTheSecondBefore) {
    const DateTime justBefore = DateTime::FromUnixMilliseconds(-1);
    EXPECT_EQ(justBefore.ToIsoText(), "1969-12-31 23:59:59.999");
    EXPECT_EQ(justBefore.ToUnixSeconds(), -1);
    EXPECT_EQ(justBefore.Date(), At(1969, 12, 31));
}

// Each row breaks a single field, just past its limit or just below it, so no other field can be
// the cause of the rejection. Years run from 1 to 9999, and 1900 has no 29 February because a
// century year is a leap year only when 400 divides it.
TEST(DateTimeTest, RejectsFieldsOutsideTheCalendar) {
    const struct {
        int year, month, day, hour, minute, second, ms;
    } rows[] = {
        {2025, 2, 29, 0, 0, 0, 0},   {1900, 2, 29, 0, 0, 0, 0}, {2026, 4, 31, 0, 0, 0, 0},
        {2026, 13, 1, 0, 0, 0, 0},   {2026, 0, 1, 0, 0, 0, 0},  {2026, 1, 0, 0, 0, 0, 0},
        {2026, 1, 1, 24, 0, 0, 0},   {2026, 1, 1, 0, 60, 0, 0}, {2026, 1, 1, 0, 0, 60, 0},
        {2026, 1, 1, 0, 0, 0, 1000}, {0, 1, 1, 0, 0, 0, 0},     {10000, 1, 1, 0, 0, 0, 0},
    };
    for (const auto& r : rows) {
        EXPECT_FALSE(
            DateTime::FromCivil(r.year, r.month, r.day, r.hour, r.minute, r.second, r.ms).has_value())
            << r.year << '-' << r.month << '-' << r.day << ' ' << r.hour << ':' << r.minute << ':'
            << r.second;
    }
    // The counterpart to 1900: 400 divides 2000, so the day exists.
    EXPECT_TRUE(DateTime::FromCivil(2000, 2, 29).has_value());
}

// Fractions of a second are rounded to whole milliseconds, not cut off: 0.0015 s is 1.5 ms and
// becomes 2.
TEST(DateTimeTest, ArithmeticCrossesDayMonthAndYearEnds) {
    EXPECT_EQ(At(2024, 2, 28, 23, 59, 30).AddSeconds(45), At(2024, 2, 29, 0, 0, 15));
    EXPECT_EQ(At(2026, 12, 31, 23, 55).AddSeconds(300), At(2027, 1, 1));
    EXPECT_EQ(At(2026, 3, 1).AddSeconds(-1), At(2026, 2, 28, 23, 59, 59));
    EXPECT_EQ(At(2026, 3, 1).AddSeconds(0.0015), At(2026, 3, 1, 0, 0, 0, 2));
    EXPECT_EQ(At(2026, 3, 7, 14, 5, 9).AddDays(7), At(2026, 3, 14, 14, 5, 9));

    const DateTime refill = At(2026, 3, 7, 14, 5, 9);
    // Differences are signed and keep the fraction: 12 minutes and 500 ms is 720.5 seconds,
    // negative when the argument is the later time.
    EXPECT_DOUBLE_EQ(At(2026, 3, 7, 14, 17, 9, 500).TotalSecondsSince(refill), 720.5);
    EXPECT_DOUBLE_EQ(refill.TotalSecondsSince(At(2026, 3, 7, 14, 17, 9, 500)), -720.5);
    EXPECT_EQ(At(2026, 3, 8).MillisecondsSince(At(2026, 3, 7)), 86'400'000);

    EXPECT_LT(refill, refill.AddMilliseconds(1));
    EXPECT_GT(refill, refill.AddSeconds(-86'400 * 365.0));
    EXPECT_EQ(refill.Date(), At(2026, 3, 7));
}

// Hours 0 and 12 are both written as 12 and differ only in AM or PM, while 14 becomes 02.
// Milliseconds are dropped, not rounded, so 23:59:59.999 stays on 31 December instead of moving
// into the next year.
TEST(DateTimeTest, RefillTextUsesTheTwelveHourClock) {
    const struct {
        DateTime dateTime;
        const char* text;
    } rows[] = {
        {At(2018, 4, 1, 10, 8, 11), "04/01/2018 10:08:11 AM"},
        {At(2026, 3, 7, 14, 5, 9), "03/07/2026 02:05:09 PM"},
        {At(2026, 3, 7, 0, 5, 9), "03/07/2026 12:05:09 AM"},
        {At(2026, 3, 7, 12, 0, 0), "03/07/2026 12:00:00 PM"},
        {At(2026, 12, 31, 23, 59, 59, 999), "12/31/2026 11:59:59 PM"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(row.dateTime.ToRefillText(), row.text);
    }
    EXPECT_EQ(At(2026, 3, 7, 23, 59).ToDateText(), "2026-03-07");
}

// Without an AM or PM mark the hour is read on the 24-hour clock; with one, 12 AM is hour 0 and 12
// PM is hour 12. Leading zeros, the case of the mark and extra white space make no difference.
TEST(DateTimeTest, ParsesTheRefillTextForms) {
    const struct {
        const char* text;
        DateTime expected;
    } rows[] = {
        {"04/01/2018 10:08:11 AM", At(2018, 4, 1, 10, 8, 11)},
        {"4/1/2018 10:08:11 AM", At(2018, 4, 1, 10, 8, 11)},
        {"3/7/2026 2:05:09 PM", At(2026, 3, 7, 14, 5, 9)},
        {"3/7/2026 2:5:9 PM", At(2026, 3, 7, 14, 5, 9)},
        {"12/31/2026 12:00:00 AM", At(2026, 12, 31, 0, 0, 0)},
        {"12/31/2026 12:30:00 PM", At(2026, 12, 31, 12, 30, 0)},
        {"03/07/2026 02:05:09 pm", At(2026, 3, 7, 14, 5, 9)},
        {"  03/07/2026  02:05:09  PM\n", At(2026, 3, 7, 14, 5, 9)},
        {"03/07/2026 14:05:09", At(2026, 3, 7, 14, 5, 9)},
        {"3/7/2026 0:00:00", At(2026, 3, 7, 0, 0, 0)},
        {"2/29/2024 23:59:59", At(2024, 2, 29, 23, 59, 59)},
    };
    for (const auto& row : rows) {
        // Comparing optionals lets a failed parse show up as an ordinary mismatch, with no empty
        // optional being read.
        EXPECT_EQ(DateTime::ParseRefillText(row.text), std::optional<DateTime>(row.expected)) << row.text;
    }
}

// The parser takes the whole text or nothing: a bad field, a missing part or trailing characters
// give nullopt, not a partly filled time. The mark must be set off by white space, so 10:00:00AM
// fails.
TEST(DateTimeTest, RejectsOtherText) {
    const char* const rows[] = {
        "",
        "garbage",
        "13/01/2026 10:00:00 AM",   // month 13
        "02/30/2026 10:00:00 AM",   // no such day
        "02/29/2026 10:00:00",      // not a leap year
        "03/07/2026 13:05:09 PM",   // 12-hour clock stops at 12
        "03/07/2026 00:05:09 AM",   // and starts at 1
        "03/07/2026 24:00:00",      // 24-hour clock stops at 23
        "03/07/2026 10:00:60 AM",   // no leap seconds
        "03/07/26 10:00:00 AM",     // two-digit year
        "003/07/2026 10:00:00 AM",  // three-digit month
        "2026-03-07 10:00:00",      // another date order
        "03/07/2026 10:00 AM",      // seconds missing
        "03/07/2026",               // time missing
        "03/07/2026 10:00:00 XM",
        "03/07/2026 10:00:00 AMX",
        "03/07/2026 10:00:00AM",
        "03/07/2026T10:00:00",
        "03/07/2026 10:00:00.500 AM",
    };
    for (const char* text : rows) {
        EXPECT_EQ(DateTime::ParseRefillText(text), std::nullopt) << text;
    }
}

// The step is a whole number of seconds because the text carries no milliseconds; a fraction would
// be lost on the way and the comparison would fail.
TEST(DateTimeTest, RefillTextRoundTripsEveryTimeOfDay) {
    // Steps of 7 minutes 13 seconds visit every hour of both halves of the day, and both ends.
    for (DateTime t = At(2026, 3, 7); t < At(2026, 3, 8); t = t.AddSeconds(433)) {
        EXPECT_EQ(DateTime::ParseRefillText(t.ToRefillText()), std::optional<DateTime>(t))
            << t.ToRefillText();
    }
    // The loop's last stop is 199 * 433 = 86,167 seconds, or 23:56:07, so the final second of the
    // day needs its own check.
    const DateTime lastSecond = At(2026, 3, 7, 23, 59, 59);
    EXPECT_EQ(DateTime::ParseRefillText(lastSecond.ToRefillText()), std::optional<DateTime>(lastSecond));
}

}  // namespace
