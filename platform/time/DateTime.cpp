/*
 * Converts between a count of milliseconds from 1970-01-01 and calendar fields, and writes and
 * parses date texts. A DateTime holds just that count and no zone; the field getters recompute
 * their value from it, rounding down so that times before 1970 work too. DaysFromCivil and
 * CivilFromDays are inverses built on the same March-based years. FromCivil checks its ranges, and
 * the parser ends there, while the Unix and Add functions accept what they are given.
 */
#include "platform/time/DateTime.h"

#include <cmath>
#include <cstdio>
#include <ostream>

namespace platform {
namespace {

constexpr std::int64_t kMsPerSecond = 1000;
constexpr std::int64_t kMsPerDay = 86'400 * kMsPerSecond;

struct CivilDate {
    int year;
    int month;
    int day;
};

// C++ division cuts toward zero: -1 / 1000 is 0, but one millisecond before 1970 belongs to second
// -1. b must not be 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // month indexes the table, so it must already be 1..12.
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Days since 1970-01-01 of a proleptic Gregorian date, counted in 400-year eras that start on
// 1 March so the leap day falls at the end of each counted year.
std::int64_t DaysFromCivil(int year, int month, int day) {
    // January and February count as the end of the previous year.
    const std::int64_t y = month <= 2 ? year - 1 : year;
    const std::int64_t era = FloorDiv(y, 400);
    const std::int64_t yearOfEra = y - era * 400;
    // (153 * m + 2) / 5 is the number of days before month m, with March as 0: April gives 155 / 5
    // = 31, May 308 / 5 = 61.
    const std::int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // An era of 400 years has 146,097 days. For 1970-01-01 the era is 4 and dayOfEra 135,080, so
    // 584,388 + 135,080 - 719,468 = 0.
    return era * 146'097 + dayOfEra - 719'468;
}

CivilDate CivilFromDays(std::int64_t days) {
    const std::int64_t z = days + 719'468;
    const std::int64_t era = FloorDiv(z, 146'097);
    const std::int64_t dayOfEra = z - era * 146'097;
    // Leap days are taken out before dividing by 365, so a leap day stays in its own year: for
    // dayOfEra 1460 this is 1459 / 365 = 3, where 1460 / 365 would give 4.
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36'524 - dayOfEra / 146'096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Reverses the month formula: dayOfYear 31 gives 157 / 153 = 1, which is April, day 1. Months
    // 10 and 11 are January and February of the next calendar year, hence the added 1 below.
    const std::int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    const int month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    const int year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
    return {year, month, day};
}

// A small cursor over the refill text; every read either consumes what it wants or fails.
class TextReader {
public:
    explicit TextReader(std::string_view text) : m_text(text) {}

    // Stops at maxCount and leaves further digits unread, so "123/" read with a maximum of 2
    // yields 12 and the following Char('/') fails on the 3. The callers ask for at most four
    // digits, which cannot overflow an int.
    std::optional<int> Digits(std::size_t minCount, std::size_t maxCount) {
        std::size_t count = 0;
        int value = 0;
        while (count < maxCount && m_pos < m_text.size() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9') {
            value = value * 10 + (m_text[m_pos] - '0');
            ++m_pos;
            ++count;
        }
        if (count < minCount) return std::nullopt;
        return value;
    }
    bool Char(char c) {
        if (m_pos >= m_text.size() || m_text[m_pos] != c) return false;
        ++m_pos;
        return true;
    }
    bool Spaces() {
        const std::size_t start = m_pos;
        while (m_pos < m_text.size() && m_text[m_pos] == ' ') ++m_pos;
        return m_pos > start;
    }
    /// "AM" or "PM" in any letter case: 0 for AM, 12 for PM.
    std::optional<int> Meridiem() {
        if (m_pos + 2 > m_text.size()) return std::nullopt;
        // Clearing bit 0x20 makes an ASCII letter upper case: 'p' (0x70) becomes 'P' (0x50).
        const char first = static_cast<char>(m_text[m_pos] & ~0x20);
        const char second = static_cast<char>(m_text[m_pos + 1] & ~0x20);
        if (second != 'M' || (first != 'A' && first != 'P')) return std::nullopt;
        m_pos += 2;
        return first == 'P' ? 12 : 0;
    }
    bool AtEnd() const { return m_pos == m_text.size(); }

private:
    std::string_view m_text;
    std::size_t m_pos = 0;
};

std::string_view TrimSpaces(std::string_view text) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

std::optional<DateTime> DateTime::FromCivil(int year, int month, int day, int hour, int minute, int second,
                                            int millisecond) {
    if (year < 1 || year > 9999 || month < 1 || month > 12) return std::nullopt;
    // Runs after the month check, because DaysInMonth needs a valid month.
    if (day < 1 || day > DaysInMonth(year, month)) return std::nullopt;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return std::nullopt;
    if (millisecond < 0 || millisecond > 999) return std::nullopt;
    const std::int64_t seconds = static_cast<std::int64_t>(hour) * 3600 + minute * 60 + second;
    return DateTime(DaysFromCivil(year, month, day) * kMsPerDay + seconds * kMsPerSecond + millisecond);
}

DateTime DateTime::FromUnixSeconds(std::int64_t seconds) {
    return DateTime(seconds * kMsPerSecond);
}

DateTime DateTime::FromUnixMilliseconds(std::int64_t milliseconds) {
    return DateTime(milliseconds);
}

std::int64_t DateTime::ToUnixSeconds() const {
    return FloorDiv(m_ms, kMsPerSecond);
}

int DateTime::Year() const {
    return CivilFromDays(FloorDiv(m_ms, kMsPerDay)).year;
}

int DateTime::Month() const {
    return CivilFromDays(FloorDiv(m_ms, kMsPerDay)).month;
}

int DateTime::Day() const {
    return CivilFromDays(FloorDiv(m_ms, kMsPerDay)).day;
}

int DateTime::Hour() const {
    // Rounding the day down leaves a remainder of 0 to 86,399,999 ms, so the hour is 0..23 before
    // 1970 too.
    return static_cast<int>((m_ms - FloorDiv(m_ms, kMsPerDay) * kMsPerDay) / 3'600'000);
}

int DateTime::Minute() const {
    // The inner % can be negative: minute -1 gives -1 + 60 = 59, the last minute of 1969.
    return static_cast<int>(FloorDiv(m_ms, 60'000) % 60 + 60) % 60;
}

int DateTime::Second() const {
    return static_cast<int>(FloorDiv(m_ms, kMsPerSecond) % 60 + 60) % 60;
}

int DateTime::Millisecond() const {
    return static_cast<int>(m_ms - FloorDiv(m_ms, kMsPerSecond) * kMsPerSecond);
}

DayOfWeek DateTime::WeekDay() const {
    // 1970-01-01 was a Thursday.
    const std::int64_t days = FloorDiv(m_ms, kMsPerDay);
    // Day 0 gives 4, so the enum must count from Sunday as 0. The added 7 keeps earlier days in
    // range: day -5 gives -1 + 7 = 6, a Saturday.
    return static_cast<DayOfWeek>(((days + 4) % 7 + 7) % 7);
}

int DateTime::DayOfYear() const {
    const std::int64_t days = FloorDiv(m_ms, kMsPerDay);
    return static_cast<int>(days - DaysFromCivil(CivilFromDays(days).year, 1, 1)) + 1;
}

DateTime DateTime::Date() const {
    return DateTime(FloorDiv(m_ms, kMsPerDay) * kMsPerDay);
}

DateTime DateTime::AddSeconds(double seconds) const {
    // Rounds to the nearest millisecond: 0.0006 s adds 1 ms, where a plain cast would add none.
    return DateTime(m_ms + static_cast<std::int64_t>(std::llround(seconds * 1000.0)));
}

DateTime DateTime::AddDays(int days) const {
    // kMsPerDay is 64 bits wide, so the product is too. A day is always 24 hours here, as no zone
    // is involved.
    return DateTime(m_ms + days * kMsPerDay);
}

double DateTime::TotalSecondsSince(const DateTime& earlier) const {
    return static_cast<double>(m_ms - earlier.m_ms) / 1000.0;
}

std::string DateTime::ToRefillText() const {
    const int hour = Hour();
    // Hours 0 and 12 both show as 12: 00:05 is "12:05:00 AM" and 13:05 is "01:05:00 PM".
    const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
    char text[32];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d:%02d %s", Month(), Day(), Year(), hour12,
                  Minute(), Second(), hour < 12 ? "AM" : "PM");
    return text;
}

// Reads ToRefillText's form back, and also a 24-hour form without AM or PM. Month comes before
// day, and both may have a single digit. Only the shape is checked along the way.
std::optional<DateTime> DateTime::ParseRefillText(std::string_view text) {
    TextReader reader(TrimSpaces(text));
    const auto month = reader.Digits(1, 2);
    if (!month || !reader.Char('/')) return std::nullopt;
    const auto day = reader.Digits(1, 2);
    if (!day || !reader.Char('/')) return std::nullopt;
    const auto year = reader.Digits(4, 4);
    if (!year || !reader.Spaces()) return std::nullopt;
    auto hour = reader.Digits(1, 2);
    if (!hour || !reader.Char(':')) return std::nullopt;
    const auto minute = reader.Digits(1, 2);
    if (!minute || !reader.Char(':')) return std::nullopt;
    const auto second = reader.Digits(1, 2);
    if (!second) return std::nullopt;
    if (!reader.AtEnd()) {
        // The 12-hour form: hours 1..12, where 12 AM is midnight and 12 PM is noon.
        if (!reader.Spaces()) return std::nullopt;
        const auto meridiem = reader.Meridiem();
        if (!meridiem || !reader.AtEnd() || *hour < 1 || *hour > 12) return std::nullopt;
        // 12 AM gives 0 + 0, 12 PM gives 0 + 12, and 3 PM gives 3 + 12 = 15.
        hour = *hour % 12 + *meridiem;
    }
    // Impossible values that had the right shape, such as 02/30 or a 24-hour 25:00:00, are refused
    // here.
    return FromCivil(*year, *month, *day, *hour, *minute, *second);
}

std::string DateTime::ToDateText() const {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", Year(), Month(), Day());
    return text;
}

std::string DateTime::ToIsoText() const {
    char text[40];
    // Milliseconds are padded to three digits, so 7 ms reads ".007" and not ".7".
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", Year(), Month(), Day(), Hour(),
                  Minute(), Second(), Millisecond());
    return text;
}

std::ostream& operator<<(std::ostream& out, const DateTime& dateTime) {
    return out << dateTime.ToIsoText();
}

}  // namespace platform
