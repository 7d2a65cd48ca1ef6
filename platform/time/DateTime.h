#pragma once
// A civil date and time with millisecond resolution and no time zone: whether it is local or UTC
// is up to whoever made it (Clock::NowLocal or Clock::NowUtc).
#include <compare>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class DayOfWeek { Sunday = 0, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

class DateTime {
public:
    /// 1970-01-01 00:00:00.000.
    DateTime() = default;

    /// Nullopt unless the fields name a real moment of the Gregorian calendar in years 1..9999.
    static std::optional<DateTime> FromCivil(int year, int month, int day, int hour = 0, int minute = 0,
                                             int second = 0, int millisecond = 0);
    /// Counted from 1970-01-01 00:00:00 of the same clock (local or UTC).
    static DateTime FromUnixSeconds(std::int64_t seconds);
    static DateTime FromUnixMilliseconds(std::int64_t milliseconds);

    std::int64_t ToUnixSeconds() const;  // rounded down to the whole second
    std::int64_t ToUnixMilliseconds() const { return m_ms; }

    int Year() const;
    int Month() const;  // 1..12
    int Day() const;    // 1..31
    int Hour() const;   // 0..23
    int Minute() const;
    int Second() const;
    int Millisecond() const;
    DayOfWeek WeekDay() const;
    int DayOfYear() const;  // 1..366
    /// The same day at 00:00:00.000.
    DateTime Date() const;

    /// Fractions are rounded to the nearest millisecond; negative values go back.
    DateTime AddSeconds(double seconds) const;
    DateTime AddMilliseconds(std::int64_t milliseconds) const { return DateTime(m_ms + milliseconds); }
    DateTime AddDays(int days) const;

    /// Seconds from earlier to this, negative when earlier is in fact later.
    double TotalSecondsSince(const DateTime& earlier) const;
    std::int64_t MillisecondsSince(const DateTime& earlier) const { return m_ms - earlier.m_ms; }

    auto operator<=>(const DateTime&) const = default;

    /// "MM/dd/yyyy hh:mm:ss tt" on the 12-hour clock, English AM/PM whatever the culture:
    /// "03/07/2026 02:05:09 PM".
    std::string ToRefillText() const;
    /// Reads the refill text back. Month, day, hour, minute and second may have one or two digits;
    /// without AM/PM the hour is read on the 24-hour clock. Anything else gives nullopt.
    static std::optional<DateTime> ParseRefillText(std::string_view text);

    /// "yyyy-MM-dd".
    std::string ToDateText() const;
    /// "yyyy-MM-dd HH:mm:ss.fff", for logs and test output.
    std::string ToIsoText() const;

private:
    explicit DateTime(std::int64_t ms) : m_ms(ms) {}

    std::int64_t m_ms = 0;  // milliseconds since 1970-01-01 00:00:00.000 of this value's clock
};

std::ostream& operator<<(std::ostream& out, const DateTime& dateTime);

}  // namespace platform
