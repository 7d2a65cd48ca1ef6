/*
 * Prepares ICU number formatters and a calendar once per culture, then answers each query from
 * them. Construction resolves the locale name and turns to en_US when ICU cannot serve it; a
 * formatting call that fails later still returns plain digits. The current culture lives in one
 * process-wide slot, filled from the environment on first read and replaced whole by SetCurrent.
 * The shared week number and the language table are static and use no ICU state, so they give the
 * same answer under every culture.
 */
#include "platform/time/Culture.h"

#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/measunit.h>
#include <unicode/numberformatter.h>
#include <unicode/timezone.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "engine/core/Log.h"

namespace platform {

struct Culture::Icu {
    icu::Locale locale;
    icu::number::LocalizedNumberFormatter n0;
    icu::number::LocalizedNumberFormatter f2;
    icu::number::LocalizedNumberFormatter percent;
    // Calendars change when set, so each query works on its own copy of this one.
    std::unique_ptr<icu::Calendar> calendar;
};

namespace {

constexpr const char* kFallbackName = "en_US";

// French groups digits with a narrow no-break space, which the interface font lacks; a full
// no-break space keeps the figure whole and readable.
std::string ToUtf8(const icu::UnicodeString& text) {
    // Works on a copy because findAndReplace edits in place and the caller's text is const.
    icu::UnicodeString shown(text);
    shown.findAndReplace(icu::UnicodeString(static_cast<UChar32>(0x202F)),
                         icu::UnicodeString(static_cast<UChar32>(0x00A0)));
    std::string utf8;
    shown.toUTF8String(utf8);
    return utf8;
}

// An empty slot means no culture has been chosen yet; Current() fills it on the first read, so no
// locale work happens during static initialization.
std::unique_ptr<Culture>& CurrentSlot() {
    static std::unique_ptr<Culture> current;
    return current;
}

// Scores have always been divided in single precision; the same digits show everywhere.
double ScoreValue(std::int64_t hundredths) {
    // 7846 becomes the float nearest 78.46, about 78.459999, which still rounds to "78.46". A
    // float holds whole numbers exactly only up to 16777216, so hundredths above that may lose
    // their last digit.
    return static_cast<double>(static_cast<float>(hundredths) / 100.0f);
}

// If ICU fails, printf writes the figure and the suffix stands in for the culture's percent sign:
// 78.46 with "%" gives "78.46%".
std::string FormatTwoDecimals(const icu::number::LocalizedNumberFormatter& format, double value,
                              const char* suffix) {
    UErrorCode status = U_ZERO_ERROR;
    // ICU calls do nothing once status holds an error, so the single check below covers both
    // formatDouble and toString.
    const icu::UnicodeString text = format.formatDouble(value, status).toString(status);
    if (U_SUCCESS(status)) return ToUtf8(text);
    char fallback[64];
    std::snprintf(fallback, sizeof fallback, "%.2f%s", value, suffix);
    return fallback;
}

}  // namespace

std::unique_ptr<Culture::Icu> Culture::MakeIcu(const char* localeName) {
    const icu::Locale locale(localeName);
    // An empty name is refused like a bogus one, which sends the constructor to its fallback.
    if (*localeName == '\0' || locale.isBogus()) return nullptr;
    UErrorCode status = U_ZERO_ERROR;
    // Civil date-times carry no zone, so the calendar reads them as GMT and never sees DST.
    std::unique_ptr<icu::Calendar> calendar(
        icu::Calendar::createInstance(*icu::TimeZone::getGMT(), locale, status));
    if (U_FAILURE(status) || calendar == nullptr) return nullptr;

    using icu::number::NumberFormatter;
    using icu::number::Precision;
    auto icu = std::make_unique<Icu>();
    icu->locale = locale;
    // Aligned grouping separates thousands even in locales that normally leave four-digit numbers
    // whole, such as Polish.
    icu->n0 = NumberFormatter::withLocale(locale)
                  .precision(Precision::integer())
                  .grouping(UNUM_GROUPING_ON_ALIGNED);
    // ICU rounds ties to even by default, which would turn 0.125 into "0.12"; half-up gives
    // "0.13". The sign setting drops the minus from -0.004, which shows as "0.00".
    icu->f2 = NumberFormatter::withLocale(locale)
                  .precision(Precision::fixedFraction(2))
                  .grouping(UNUM_GROUPING_OFF)
                  .roundingMode(UNUM_ROUND_HALFUP)
                  .sign(UNUM_SIGN_NEGATIVE);
    // unit() returns a new formatter and leaves f2 as it was. The percent unit adds the sign
    // without multiplying by 100, so 78.46 stays 78.46.
    icu->percent = icu->f2.unit(icu::MeasureUnit::getPercent());
    icu->calendar = std::move(calendar);
    return icu;
}

// The view need not end in a zero byte, so it is copied into a string before ICU reads it.
Culture::Culture(std::string_view name) : m_icu(MakeIcu(std::string(name).c_str())) {
    if (m_icu == nullptr) {
        engine::Log::Warning("culture: cannot use locale \"", name, "\", using ", kFallbackName);
        m_icu = MakeIcu(kFallbackName);
    }
    // Taken from the locale in use, so after a fallback the name reads en_US, not the name asked
    // for.
    m_name = m_icu->locale.getName();
}

// Defaulted here because unique_ptr needs the complete Icu type to destroy it, and the header only
// declares it.
Culture::~Culture() = default;
Culture::Culture(Culture&&) noexcept = default;
Culture& Culture::operator=(Culture&&) noexcept = default;

const Culture& Culture::Current() {
    std::unique_ptr<Culture>& current = CurrentSlot();
    if (current == nullptr) current = std::make_unique<Culture>(ProcessLocaleName());
    return *current;
}

void Culture::SetCurrent(std::string_view name) {
    CurrentSlot() = std::make_unique<Culture>(name);
}

void Culture::UseProcessLocale() {
    SetCurrent(ProcessLocaleName());
}

std::string Culture::ProcessLocaleName() {
    std::string name;
    // The first non-empty variable wins, even if it then proves to be "C": LC_ALL=C with
    // LANG=ko_KR gives en_US.
    for (const char* variable : {"LC_ALL", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            name = value;
            break;
        }
    }
    // Cut before the comparison, so "C.UTF-8" is also recognized as "C".
    name = name.substr(0, name.find_first_of(".@"));
    if (name.empty() || name == "C" || name == "POSIX") return kFallbackName;
    return name;
}

std::string Culture::CountryCode() const {
    return m_icu->locale.getCountry();
}

int Culture::WeekOfYear(const DateTime& dateTime) const {
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::Calendar> calendar(m_icu->calendar->clone());
    calendar->setTime(static_cast<UDate>(dateTime.ToUnixMilliseconds()), status);
    const int week = calendar->get(UCAL_WEEK_OF_YEAR, status);
    if (U_FAILURE(status)) {
        engine::Log::Error("culture: no week of year for ", dateTime, " (", u_errorName(status), ")");
        // No real week has the number 0, so callers can tell a failure from a result.
        return 0;
    }
    return week;
}

int Culture::SharedWeekOfYear(const DateTime& dateTime) {
    // Sunday counts as 0, so this steps back to the week's own Sunday. Thursday 2026-12-31 gives
    // Sunday 2026-12-27, whose Saturday is 2027-01-02; the first Sunday for 2027 is that same day,
    // so the result is week 1.
    const DateTime sunday = dateTime.Date().AddDays(-static_cast<int>(dateTime.WeekDay()));
    // A week belongs to the year its Saturday is in: the week holding January 1 is that year's first.
    const int year = sunday.AddDays(6).Year();
    const DateTime january1 = *DateTime::FromCivil(year, 1, 1);
    const DateTime firstSunday = january1.AddDays(-static_cast<int>(january1.WeekDay()));
    constexpr std::int64_t kWeekMs = 7LL * 24 * 3600 * 1000;
    // Both dates are Sundays at midnight, so the division leaves no remainder. For 2022-12-31 they
    // lie 364 days apart: 52 weeks, plus 1, is week 53.
    return static_cast<int>(sunday.MillisecondsSince(firstSunday) / kWeekMs) + 1;
}

std::string Culture::FormatN0(std::int64_t value) const {
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString text = m_icu->n0.formatInt(value, status).toString(status);
    return U_SUCCESS(status) ? ToUtf8(text) : std::to_string(value);
}

std::string Culture::FormatF2(double value) const {
    return FormatTwoDecimals(m_icu->f2, value, "");
}

std::string Culture::FormatScore(std::int64_t hundredths) const {
    return FormatF2(ScoreValue(hundredths));
}

std::string Culture::FormatPercent(std::int64_t hundredths) const {
    return FormatTwoDecimals(m_icu->percent, ScoreValue(hundredths), "%");
}

std::string Culture::LocaleOfLanguage(std::string_view iso) {
    static constexpr std::pair<std::string_view, const char*> kLocales[] = {
        {"en", "en_US"}, {"ko", "ko_KR"}, {"ja", "ja_JP"}, {"de", "de_DE"}, {"fr", "fr_FR"}};
    for (const auto& [code, locale] : kLocales) {
        if (code == iso) return locale;
    }
    // A code outside the table is passed on unchanged, so "es" becomes the locale name "es". The
    // match is case-sensitive.
    return std::string(iso);
}

}  // namespace platform
