/*
 * These tests pin down how Culture picks a locale from the environment, writes numbers, scores and
 * gold, and numbers weeks. Most cases are tables: each row builds its own Culture from a name and
 * compares one result, so those rows do not depend on the current culture. The others change
 * process-wide state, namely LC_ALL, LANG and the current culture, and the fixture puts that back
 * after each test. Week numbers come in two forms, one following a culture's calendar and one
 * shared by all players whatever their language.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "platform/time/Culture.h"

namespace {

using platform::Culture;
using platform::DateTime;

// The result is unwrapped without a check, so pass only dates that exist.
DateTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    return DateTime::FromCivil(year, month, day, hour, minute, second).value();
}

// Sets or clears the locale variables for one test and restores them, with the current culture.
class CultureTest : public ::testing::Test {
protected:
    // An unset variable is kept as nullopt, so that TearDown can remove it again instead of
    // leaving it set.
    void SetUp() override {
        for (const char* name : kVariables) {
            const char* value = std::getenv(name);
            // The text is copied because the pointer from getenv may stop being valid once a test
            // calls setenv on the same name.
            m_saved.push_back(value != nullptr ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    void TearDown() override {
        // Values are matched to names by index, which relies on SetUp having pushed one entry per
        // name in the order of kVariables.
        for (std::size_t i = 0; i < std::size(kVariables); ++i) SetVariable(kVariables[i], m_saved[i]);
        // This has to follow the loop: the culture is taken from the variables, so calling it
        // earlier would keep the test's locale for the next test.
        Culture::UseProcessLocale();
    }
    static void SetVariable(const char* name, const std::optional<std::string>& value) {
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }

    static constexpr const char* kVariables[] = {"LC_ALL", "LANG"};
    std::vector<std::optional<std::string>> m_saved;
};

// LC_ALL wins over LANG, and the encoding and modifier are cut off: de_DE.UTF-8@euro beside a
// Korean LANG gives de_DE. C and POSIX count as a choice of en_US, so C.UTF-8 in LC_ALL does not
// fall through to ko_KR in LANG.
TEST_F(CultureTest, TakesTheProcessLocale) {
    const struct {
        std::optional<std::string> lcAll, lang;
        const char* expected;
    } rows[] = {
        {std::nullopt, "ko_KR.UTF-8", "ko_KR"}, {"de_DE.UTF-8@euro", "ko_KR.UTF-8", "de_DE"},
        {"", "ja_JP.UTF-8", "ja_JP"},           {"fr_FR@euro", std::nullopt, "fr_FR"},
        {std::nullopt, "C", "en_US"},           {"C.UTF-8", "ko_KR.UTF-8", "en_US"},
        {"POSIX", std::nullopt, "en_US"},       {std::nullopt, std::nullopt, "en_US"},
    };
    for (const auto& row : rows) {
        SetVariable("LC_ALL", row.lcAll);
        SetVariable("LANG", row.lang);
        EXPECT_EQ(Culture::ProcessLocaleName(), row.expected)
            << row.lcAll.value_or("-") << " " << row.lang.value_or("-");
    }

    SetVariable("LC_ALL", "ko_KR.UTF-8");
    Culture::UseProcessLocale();
    EXPECT_EQ(Culture::Current().Name(), "ko_KR");
    EXPECT_EQ(Culture::Current().CountryCode(), "KR");
}

// A hyphenated name is accepted and reported with an underscore, so de-DE becomes de_DE.
TEST_F(CultureTest, SetCurrentOverridesTheProcessLocale) {
    SetVariable("LC_ALL", "en_US.UTF-8");
    Culture::SetCurrent("de-DE");
    EXPECT_EQ(Culture::Current().Name(), "de_DE");
    EXPECT_EQ(Culture::Current().FormatN0(1234567), "1.234.567");

    // The capture must exist before the call whose message it checks. The name passed is refused,
    // and the culture becomes en_US instead of staying at de_DE.
    engine::LogCapture capture;
    Culture::SetCurrent("");
    EXPECT_EQ(Culture::Current().Name(), "en_US");
    EXPECT_TRUE(capture.Contains("cannot use locale"));
}

// A script part is not mistaken for the country: zh_Hant_TW gives TW.
TEST_F(CultureTest, CountryCodeIsEmptyWithoutACountry) {
    const struct {
        const char* name;
        const char* country;
    } rows[] = {{"ko_KR", "KR"},      {"en_US", "US"}, {"pt-BR", "BR"},
                {"zh_Hant_TW", "TW"}, {"ja", ""},      {"en", ""}};
    for (const auto& row : rows) {
        EXPECT_EQ(Culture(row.name).CountryCode(), row.country) << row.name;
    }
}

// The largest 64-bit value must keep its final 807, which a detour through double would round to
// 808. Hindi groups three digits and then pairs, so 1234567 becomes 12,34,567.
TEST_F(CultureTest, GroupsWholeNumbersByTheCulture) {
    const struct {
        const char* culture;
        std::int64_t value;
        const char* text;
    } rows[] = {
        {"en_US", 0, "0"},
        {"en_US", 999, "999"},
        {"en_US", 1234, "1,234"},
        {"en_US", 1234567, "1,234,567"},
        {"en_US", -1234567, "-1,234,567"},
        {"en_US", std::numeric_limits<std::int64_t>::max(), "9,223,372,036,854,775,807"},
        {"ko_KR", 12345, "12,345"},
        {"de_DE", 1234567, "1.234.567"},
        {"es_ES", 1234, "1.234"},  // four digits grouped too, as "N0" does
        {"hi_IN", 1234567, "12,34,567"},
        {"fr_FR", 1234567, "1\u00a0234\u00a0567"},  // the font has no narrow no-break space
    };
    for (const auto& row : rows) {
        EXPECT_EQ(Culture(row.culture).FormatN0(row.value), row.text) << row.culture << " " << row.value;
    }
}

// 0.125 is exact in binary, so it is a real tie; rounding half to even would give 0.12. A negative
// value that rounds to zero loses its sign, and 99.999 carries into 100.00.
TEST_F(CultureTest, FormatsTwoFixedDecimals) {
    const struct {
        const char* culture;
        double value;
        const char* text;
    } rows[] = {
        {"en_US", 12.3456, "12.35"},
        {"en_US", 12.3449, "12.34"},
        {"en_US", 0.125, "0.13"},  // an exact tie rounds away from zero
        {"en_US", -0.125, "-0.13"},
        {"en_US", 0.0, "0.00"},
        {"en_US", -0.001, "0.00"},
        {"en_US", 1234.5, "1234.50"},  // no grouping
        {"en_US", static_cast<double>(1234 / 100.0f), "12.34"},
        {"en_US", 100.0, "100.00"},
        {"de_DE", 12.3456, "12,35"},
        {"ko_KR", 99.999, "100.00"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(Culture(row.culture).FormatF2(row.value), row.text) << row.culture << " " << row.value;
    }
}

// The figures the player reads, in each interface language: a score (stored as hundredths), the
// same score as a percentage, and gold.
TEST_F(CultureTest, WritesEveryFigureTheWayTheLanguageDoes) {
    // One integer feeds all three columns: 7846 is 78.46 as a score but 7,846 as gold. Scores pad
    // small values, so 5 gives 0,05 in German, and German and French put a no-break space before
    // the percent sign.
    const struct {
        const char* language;
        std::int64_t value;
        const char* score;
        const char* percent;
        const char* gold;
    } rows[] = {
        {"en", 7846, "78.46", "78.46%", "7,846"},
        {"en", 0, "0.00", "0.00%", "0"},
        {"en", 10000, "100.00", "100.00%", "10,000"},
        {"en", 123456, "1234.56", "1234.56%", "123,456"},  // a sum of scores: no grouping
        {"ko", 7846, "78.46", "78.46%", "7,846"},
        {"ja", 7846, "78.46", "78.46%", "7,846"},
        {"de", 7846, "78,46", "78,46\u00a0%", "7.846"},
        {"de", 5, "0,05", "0,05\u00a0%", "5"},
        {"fr", 7846, "78,46", "78,46\u00a0%", "7\u00a0846"},
        {"fr", 1234567, "12345,67", "12345,67\u00a0%", "1\u00a0234\u00a0567"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.language) + " " + std::to_string(row.value));
        const Culture culture(Culture::LocaleOfLanguage(row.language));
        EXPECT_EQ(culture.FormatScore(row.value), row.score);
        EXPECT_EQ(culture.FormatPercent(row.value), row.percent);
        EXPECT_EQ(culture.FormatGold(row.value), row.gold);
    }
}

TEST_F(CultureTest, EachInterfaceLanguageHasItsCountrysLocale) {
    // The second check makes sure a Culture can really be built under the mapped name.
    const std::pair<const char*, const char*> rows[] = {
        {"en", "en_US"}, {"ko", "ko_KR"}, {"ja", "ja_JP"}, {"de", "de_DE"}, {"fr", "fr_FR"}};
    for (const auto& [iso, locale] : rows) {
        EXPECT_EQ(Culture::LocaleOfLanguage(iso), locale);
        EXPECT_EQ(Culture(Culture::LocaleOfLanguage(iso)).Name(), locale);
    }
}

// 1 January 2026 is a Thursday. In en_US, week 2 starts on Sunday 4 January, and nine weeks later
// 8 March opens week 11; in de_DE that Sunday still closes week 10. Friday 1 January 2021 belongs
// to week 53 of 2020 under the ISO rule.
TEST_F(CultureTest, NumbersWeeksByTheCultureRules) {
    // en_US and ko_KR: weeks start on Sunday and week 1 holds 1 January. de_DE: ISO weeks,
    // starting on Monday, week 1 holds the first Thursday.
    const struct {
        const char* culture;
        DateTime dateTime;
        int week;
    } rows[] = {
        {"en_US", At(2026, 1, 1), 1},
        {"en_US", At(2026, 1, 3, 23, 59, 59), 1},
        {"en_US", At(2026, 1, 4), 2},
        {"en_US", At(2026, 3, 7, 23, 59, 59), 10},
        {"en_US", At(2026, 3, 8), 11},
        {"en_US", At(2025, 12, 31), 1},  // the week that holds New Year is week 1 throughout
        {"en_US", At(2025, 12, 27), 52},
        {"ko_KR", At(2026, 3, 8), 11},
        {"de_DE", At(2026, 1, 1), 1},
        {"de_DE", At(2026, 3, 8), 10},
        {"de_DE", At(2026, 3, 9), 11},
        {"de_DE", At(2021, 1, 1), 53},
        {"de_DE", At(2024, 12, 30), 1},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(Culture(row.culture).WeekOfYear(row.dateTime), row.week)
            << row.culture << " " << row.dateTime;
    }
}

}  // namespace

namespace {

TEST_F(CultureTest, SharedWeeksAreTheSameInEveryCulture) {
    // Saturday 2 January 2027: week 53 of 2026 in de_DE's calendar, week 1 in en_US's.
    const DateTime saturday = At(2027, 1, 2, 17, 33);
    // The date must be one on which the two calendars disagree, or the loop below would prove
    // nothing.
    ASSERT_NE(Culture("de_DE").WeekOfYear(saturday), Culture("en_US").WeekOfYear(saturday));
    for (const char* language : {"de", "en"}) {
        Culture::SetCurrent(Culture::LocaleOfLanguage(language));
        EXPECT_EQ(Culture::SharedWeekOfYear(saturday), 1) << language;
        EXPECT_EQ(Culture::SharedWeekOfYear(At(2027, 1, 3)), 2) << language;
    }
    Culture::UseProcessLocale();
}

// 1 January 2022 is a Saturday, so week 1 ends that day and week 2 starts on the 2nd. Sunday 25
// December comes 51 weeks later and opens week 53. In 2026 the week from 27 December contains the
// next New Year, so it is already week 1.
TEST_F(CultureTest, SharedWeeksRunSundayToSaturdayFromTheWeekOfJanuaryFirst) {
    const struct {
        DateTime dateTime;
        int week;
    } rows[] = {
        {At(2026, 1, 1), 1},       {At(2025, 12, 28), 1},  // the December days of week 1
        {At(2026, 1, 3, 23, 59, 59), 1}, {At(2026, 1, 4), 2},
        {At(2026, 12, 26), 52},    {At(2026, 12, 27), 1},
        {At(2022, 12, 25), 53},    {At(2022, 12, 31, 23, 59), 53},  // 31 December on a Saturday
        {At(2023, 1, 1), 1},       {At(2028, 12, 30), 53},  // a leap year ending on a Sunday
    };
    for (const auto& row : rows) {
        EXPECT_EQ(Culture::SharedWeekOfYear(row.dateTime), row.week) << row.dateTime;
        // The culture rule that matches this one where it is defined.
        EXPECT_EQ(Culture("en_US").WeekOfYear(row.dateTime), row.week) << row.dateTime;
    }
}

}  // namespace
