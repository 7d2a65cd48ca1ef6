#pragma once
// Culture rules through ICU: the calendar's week numbering and the number texts the UI shows.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/time/DateTime.h"

namespace platform {

class Culture {
public:
    /// An ICU locale name such as "ko_KR", "de-DE" or "en"; a name ICU cannot use gives en_US
    /// with a warning.
    explicit Culture(std::string_view name);
    ~Culture();
    Culture(Culture&&) noexcept;
    Culture& operator=(Culture&&) noexcept;
    Culture(const Culture&) = delete;
    Culture& operator=(const Culture&) = delete;

    /// The culture the game formats with: the process locale until SetCurrent overrides it.
    /// Main loop only, like SetCurrent, which replaces the object a reference points to.
    static const Culture& Current();
    static void SetCurrent(std::string_view name);
    static void UseProcessLocale();
    /// LC_ALL, else LANG, without encoding and modifier ("ko_KR.UTF-8" -> "ko_KR");
    /// unset, "C" and "POSIX" give "en_US".
    static std::string ProcessLocaleName();

    /// ICU's canonical name, "ko_KR".
    const std::string& Name() const { return m_name; }
    /// Two capital letters ("KR"), or "" when the locale names no country.
    std::string CountryCode() const;

    /// The week of the year in this culture's calendar, first day of the week and minimal days
    /// in the first week. The days of a week that spans New Year share one number, so the last
    /// days of December can be week 1.
    int WeekOfYear(const DateTime& dateTime) const;
    /// The week of the year by one rule for every culture, so players of all languages share a
    /// week: weeks run Sunday to Saturday and week 1 is the one holding January 1 (its December
    /// days are week 1 too). Gives 1..53; a year whose December 31 is a Saturday has a week 53.
    static int SharedWeekOfYear(const DateTime& dateTime);

    /// Whole number with this culture's digit grouping: "1,234,567" in English.
    std::string FormatN0(std::int64_t value) const;
    /// Exactly two decimals, no grouping, ties away from zero; a result that rounds to zero has no
    /// sign: "12.35", "-0.50", "0.00".
    std::string FormatF2(double value) const;

    // The figures the player reads, one way each: every screen and board writes them through these.
    /// A score as the game keeps it, hundredths of a percent (7846), written "78.46" (F2 of the
    /// value in single precision over 100, as it has always been shown).
    std::string FormatScore(std::int64_t hundredths) const;
    /// A score as a percentage: FormatScore with this culture's percent sign ("78.46%", "78,46 %").
    std::string FormatPercent(std::int64_t hundredths) const;
    /// Gold, keys and other counts: FormatN0.
    std::string FormatGold(std::int64_t gold) const { return FormatN0(gold); }

    /// The ICU locale of an interface language's two-letter code ("de" -> "de_DE").
    static std::string LocaleOfLanguage(std::string_view iso);

private:
    struct Icu;
    /// Null when ICU has no calendar for the locale.
    static std::unique_ptr<Icu> MakeIcu(const char* localeName);

    std::string m_name;
    std::unique_ptr<Icu> m_icu;
};

}  // namespace platform
