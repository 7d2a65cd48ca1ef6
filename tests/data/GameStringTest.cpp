/*
 * A text id is looked up in an XML table in the player's language, and the tests check both the
 * string returned and the line logged when something is missing. Most write a table into a
 * temporary folder, make that the resource root and ask a new GameString component. The component
 * loads at its first lookup or in its first frame, whichever comes first, and keeps the language
 * of that moment, so language and root have to be set before either. The last tests check the
 * shipped table, as plain XML and through the component, and follow one text into the message box.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <pugixml.hpp>
#include <set>
#include <string>
#include <vector>

#include "base/Global.h"
#include "data/GameString.h"
#include "engine/core/Log.h"
#include "fixtures/Fixtures.h"
#include "base/MsgBox.h"
#include "persistence/DataManager.h"
#include "platform/Resources.h"
#include "support/Harness.h"

using ::testing::AllOf;
using ::testing::HasSubstr;

namespace {

// The first captured line holding the text, or "" (so a failing expectation prints the log).
std::string LineWith(const engine::LogCapture& log, std::string_view text) {
    for (const engine::LogLine& line : log.Lines()) {
        if (line.text.find(text) != std::string::npos) return line.text;
    }
    return {};
}

class GameStringTest : public ::testing::Test {
protected:
    // Each test gets a fixture, and so a harness, of its own. It has booted by the time WithTable
    // runs, which then replaces the language and the resource root that the boot left.
    Harness harness;
    TempDir resources;

    // A fresh component reading the table as the resource "Table/tb_gamestring" in that language.
    GameString& WithTable(const std::string& xml, const std::string& language = "English") {
        Global::instance()->LANG_CODE = language;  // after Global has set it from the system
        // The full path is kept because log lines about the table are expected to name the file.
        path = resources.Write("Table/tb_gamestring.xml", xml);
        platform::Resources::SetRoot(resources.Str());
        // Adding the component does not read the table yet, so a test can still act before the
        // first load. The component belongs to the engine, and the reference is good only while
        // the harness lives.
        return *engine::CreateObject("Texts")->AddComponent<GameString>();
    }

    std::string path;
};

TEST_F(GameStringTest, ARowWithoutTheLanguageShowsTheEnglishTextAndSaysSo) {
    engine::LogCapture log;
    GameString& texts = WithTable(FixtureText("Table/tb_gamestring_partial.xml"), "German");
    EXPECT_EQ(texts.GetString(eString::EXIT_GAME), "Drücke noch einmal „Zurück“,\num das Spiel zu beenden.");
    EXPECT_EQ(texts.GetString(eString::NOT_ENOUGH_GOLD), "Not enough gold.");
    // Rows are counted from 1 in file order, so the message leads straight to the place in the
    // table.
    EXPECT_THAT(LineWith(log, "nID=\"301\""), AllOf(HasSubstr(path), HasSubstr("row 2"),
                                                    HasSubstr("no szMessage_German"), HasSubstr("English")));

    // Neither German nor English: no text, and the log names the row.
    EXPECT_EQ(texts.GetString(eString::REVIEW_THANK), "");
    EXPECT_THAT(LineWith(log, "nID=\"202\""), AllOf(HasSubstr(path), HasSubstr("row 3"),
                                                    HasSubstr("no szMessage_German nor szMessage_English")));
}

TEST_F(GameStringTest, FormOfTheTable) {
    engine::LogCapture log;
    GameString& texts = WithTable(FixtureText("Table/tb_gamestring_partial.xml"), "German");
    EXPECT_EQ(texts.GetString(eString::BUTTON_OK), "OK");  // the first of two rows with one id is kept
    EXPECT_THAT(LineWith(log, "duplicate text id 900"), AllOf(HasSubstr(path), HasSubstr("row 5")));
    // The row is still reachable although its id is missing, because a missing number reads as 0.
    EXPECT_EQ(texts.GetString(0), "keine Id");              // a row without an id is id 0
    EXPECT_EQ(texts.GetString(eString::BUTTON_RETRY), "");  // only elements named "Object" are rows
}

TEST_F(GameStringTest, BackslashNIsALineBreak) {
    struct Case {
        std::string written;  // as in the XML attribute
        std::string shown;
    };
    const std::vector<Case> cases{
        {R"(Tap the stars\nto rate)", "Tap the stars\nto rate"},
        {R"(\n\nthree\n)", "\n\nthree\n"},
        {R"(a\\nb)", "a\\\nb"},           // the pair is the backslash right before the n
        {R"(C:\new\x\)", "C:\new\\x\\"},  // other backslashes stay
        {"one&#10;two", "one\ntwo"},      // a line feed written as XML stays one
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        // A component keeps the table it has loaded, so each case needs a new one to see its own
        // row.
        GameString& texts =
            WithTable("<Table><Object nID=\"7\" szMessage_English=\"" + c.written + "\"/></Table>");
        EXPECT_EQ(texts.GetString(7), c.shown);
    }
}

TEST_F(GameStringTest, AnIdTheTableLacksGivesNoTextAndIsLoggedOnce) {
    GameString& texts = WithTable("<Table><Object nID=\"900\" szMessage_English=\"OK\"/></Table>");
    // The capture starts after the table is set up but before the first lookup, which is where the
    // loading happens.
    engine::LogCapture log;
    EXPECT_EQ(texts.GetString(eString::NEW_APK), "");
    EXPECT_EQ(texts.GetString(102), "");
    EXPECT_EQ(log.Count("no text for id 102"), 1);
    EXPECT_THAT(LineWith(log, "no text for id 102"), AllOf(HasSubstr(path), HasSubstr("English")));
}

TEST_F(GameStringTest, AMissingTableIsTriedAgainAtEveryLookup) {
    // WithTable is not used here because it would write the file that has to be missing at first.
    platform::Resources::SetRoot(resources.Str());
    GameString& texts = *engine::CreateObject("Texts")->AddComponent<GameString>();
    engine::LogCapture log;
    EXPECT_EQ(texts.GetString(eString::BUTTON_OK), "");
    EXPECT_EQ(texts.GetString(eString::BUTTON_OK), "");
    // Two lookups give two lines: a failed load is not remembered, unlike an id missing from a
    // loaded table, which is logged once.
    EXPECT_EQ(log.Count("Load Fail : Table/tb_gamestring"), 2);
    EXPECT_FALSE(texts.IsInitialized());

    resources.Write("Table/tb_gamestring.xml",
                    "<Table><Object nID=\"900\" szMessage_English=\"OK\"/></Table>");
    // The same component picks up the new file at its next lookup, without a restart or a new
    // object.
    EXPECT_EQ(texts.GetString(eString::BUTTON_OK), "OK");
    EXPECT_TRUE(texts.IsInitialized());
}

TEST_F(GameStringTest, BrokenTablesNameTheirFileAndKeepTheRowsBeforeTheFault) {
    {
        // Each half has its own capture, so the second cannot match a line of the first.
        engine::LogCapture log;
        GameString& texts = WithTable(FixtureText("Table/tb_gamestring_malformed.xml"), "German");
        EXPECT_EQ(texts.GetString(eString::BUTTON_CANCEL), "Abbrechen");
        EXPECT_THAT(LineWith(log, "not valid XML"), AllOf(HasSubstr(path), HasSubstr("line ")));
    }
    {
        // An id past 32 bits must not wrap onto another text.
        engine::LogCapture log;
        GameString& texts = WithTable(FixtureText("Table/tb_gamestring_overflow_id.xml"));
        EXPECT_EQ(texts.GetString(eString::NOT_ENOUGH_GOLD), "Not enough gold.");
        EXPECT_EQ(texts.GetString(302), "");
        // 4294967597 is 2^32 + 301, so cut down to 32 bits it would become 301, the id of the gold
        // text checked above.
        EXPECT_THAT(LineWith(log, "nID=\"4294967597\""),
                    AllOf(HasSubstr(path), HasSubstr("row 2"), HasSubstr("outside the range")));
    }
}

TEST_F(GameStringTest, ALookupBeforeTheFirstFrameLoadsAtOnceAndTheFirstLanguageStays) {
    GameString& texts = WithTable(FixtureText("Table/tb_gamestring_partial.xml"), "German");
    EXPECT_FALSE(texts.IsInitialized());
    EXPECT_EQ(texts.GetString(eString::EXIT_GAME), "Drücke noch einmal „Zurück“,\num das Spiel zu beenden.");
    Global::LANG_CODE = "English";  // as the developer panel may switch it
    // The frames give the component the chance to load in its first frame; it must not read the
    // table again in English after the early lookup.
    harness.RunFrames(2);
    EXPECT_EQ(texts.GetString(eString::EXIT_GAME), "Drücke noch einmal „Zurück“,\num das Spiel zu beenden.");
}

TEST_F(GameStringTest, TheFirstFrameLoadsTheTable) {
    GameString& texts = WithTable(FixtureText("Table/tb_gamestring_partial.xml"));
    // No text is asked for, so only the frame itself can have loaded the table.
    harness.RunFrame();
    EXPECT_TRUE(texts.IsInitialized());
}

// The shipped table, read as the file it is: every id of the enumeration, in every language.
TEST(GameStringTableTest, EveryIdHasATextInEveryLanguageAndNoOtherIdsAreListed) {
    // The file is read with pugixml directly, so the check does not depend on how GameString
    // treats gaps or duplicates.
    const std::string file = Harness::PackagedResources() + "/Table/tb_gamestring.xml";
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(file.c_str())) << file;
    std::map<int, pugi::xml_node> rows;
    for (const pugi::xpath_node& row : doc.select_nodes("//Object")) {
        const int id = row.node().attribute("nID").as_int();
        // emplace leaves the map as it is when the id is already there and reports false, which
        // exposes a duplicate.
        EXPECT_TRUE(rows.emplace(id, row.node()).second) << "two rows for id " << id;
    }
    std::set<int> known;
    for (const eString id : kEveryString) {
        known.insert(static_cast<int>(id));
        // The test stops here if the row is missing, because rows[...] below would insert an empty
        // one, which the last loop would then take for a real row.
        ASSERT_TRUE(rows.count(static_cast<int>(id))) << "no row for id " << static_cast<int>(id);
        for (const std::string& language : Global::LANGUAGE_CODES) {
            const pugi::xml_attribute text =
                rows[static_cast<int>(id)].attribute(("szMessage_" + language).c_str());
            // A missing attribute fails the first half, an empty value the second, whose first
            // character is then the end of the string.
            EXPECT_TRUE(text && *text.value()) << static_cast<int>(id) << " " << language;
        }
    }
    for (const auto& [id, row] : rows) EXPECT_TRUE(known.count(id)) << "id " << id << " is not in eString";
}

TEST(GameStringTableTest, TheShippedTableLoadsCleanlyInEveryLanguage) {
    for (const std::string& language : Global::LANGUAGE_CODES) {
        SCOPED_TRACE(language);
        Harness harness({.language = language});
        Global::instance();  // its own start-up lines are not the table's
        engine::LogCapture log;
        GameString& texts = *GameString::instance();
        // Loading by hand puts the table's lines into the capture without running a frame, which
        // might log other things.
        texts.LoadGameStringTable();
        for (const eString id : kEveryString) {
            const std::string text = texts.GetString(id);
            EXPECT_FALSE(text.empty()) << static_cast<int>(id);
            EXPECT_EQ(text.find('\\'), std::string::npos) << text;  // every break written as a pair
        }
        // The message after << is evaluated only when the check fails, so front() is never called
        // on an empty list.
        EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;
    }
}

// Texts the game shows from code come from the table in the player's language.
TEST(GameStringUseTest, NotEnoughGoldIsShownInThePlayersLanguage) {
    const std::vector<std::pair<std::string, std::string>> cases{{"Korean", "골드가 부족합니다."},
                                                                 {"Japanese", "ゴールドが足りません。"},
                                                                 {"French", "Pas assez d'or."}};
    for (const auto& [language, text] : cases) {
        SCOPED_TRACE(language);
        // A new harness is needed for each language, since the texts stay in the language in which
        // they were first loaded.
        Harness harness({.language = language});
        Global::instance()->CheckInitSetting();
        // A new player cannot pay even 1 gold, so this call is refused and puts the text into the
        // message box.
        EXPECT_FALSE(DataManager::instance()->ConsumeGold(1));
        EXPECT_EQ(MsgBox::instance()->StatusText(), text);
    }
}

}  // namespace
