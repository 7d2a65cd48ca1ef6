/*
 * Feeds stage and character tables to the TableManager singleton and checks what its getters then
 * return and what was logged. Rows come from three places: XML strings built by Row and Blocks and
 * passed to ParseXml, files written to a TempDir, and fixture or packaged files read through
 * LoadData or LoadDataAll. The manager is shared state, so a Harness has to be built before it is
 * filled. A LogCapture must likewise exist before the load whose messages a test checks. One test
 * skips the manager and calls SplitBlock on bare tbStage objects.
 */
#include <gtest/gtest.h>

#include "data/TableManager.h"
#include "engine/core/Log.h"
#include "fixtures/Fixtures.h"
#include "platform/Resources.h"
#include "support/Harness.h"

namespace {

// One captured line holding every one of the texts.
bool OneLineHasAll(const engine::LogCapture& log, std::initializer_list<std::string_view> texts) {
    // The texts may stand in any order within a line, but may not be spread over several lines.
    // This ties a file name, row and attribute to the same message, which separate Contains calls
    // would not prove. An empty log gives false.
    for (const engine::LogLine& line : log.Lines()) {
        bool all = true;
        for (const std::string_view text : texts) all = all && line.text.find(text) != std::string::npos;
        if (all) return true;
    }
    return false;
}

// The attributes are pasted in unescaped, so callers supply complete name="value" pairs, including
// the quotes.
std::string Row(const std::string& attrs) { return "<Object " + attrs + "/>"; }

// All four attributes are always written. A block left out is therefore an empty string rather
// than a missing attribute, and it reads as strip 0.
std::string Blocks(const std::string& b1, const std::string& b2 = "", const std::string& b3 = "",
                   const std::string& b4 = "") {
    return "szBlock1=\"" + b1 + "\" szBlock2=\"" + b2 + "\" szBlock3=\"" + b3 + "\" szBlock4=\"" + b4 + "\"";
}

class TableManagerTest : public ::testing::Test {
protected:
    // Members are initialised in declaration order, so the harness must stay above the reference
    // that calls instance().
    Harness harness;
    TableManager& tables = *TableManager::instance();

    // The extra Group level puts the rows one step deeper than in tests that place them directly
    // under Table, so both depths are covered.
    void ParseStages(const std::string& rows) {
        tables.ParseXml("<Table><Group>" + rows + "</Group></Table>", TableManager::eType_Xml::eStage);
    }
};

TEST_F(TableManagerTest, ReadsRecordsAtAnyDepthWithTheirValues) {
    ParseStages(Row("nLevel=\"1\" nStageId=\"1001\" " + Blocks("3", "", "4", "") +
                    " nPosX=\"30\" nWidth=\"55\" nBallId1=\"23\" fBallSize1=\"1.25\" nBallId2=\"0\""
                    " fBallGap=\"1.4\" fWind=\"0.5\" nRankNo=\"7\"") +
                Row("nLevel=\"2\" nStageId=\"1002\" " + Blocks("12_G3_S5_B7", "3_G0_G1") + " nBallId1=\"11\" nBallId2=\"12\""));
    const tbStage* one = tables.GetTbStage(1);
    ASSERT_NE(one, nullptr);
    // The two empty blocks keep their places as 0 and the later strip is not moved up.
    EXPECT_EQ(one->nBlocks, (std::array<int, 4>{3, 0, 4, 0}));
    EXPECT_EQ(one->nPosX, 30);
    EXPECT_EQ(one->nWidth, 55);
    EXPECT_EQ(one->sBall[0].nId, 23);
    EXPECT_FLOAT_EQ(one->sBall[0].fSize, 1.25f);
    // nBallId2 is present but 0, and an id of 0 does not count as a ball.
    EXPECT_EQ(one->nBallCnt, 1);
    EXPECT_FLOAT_EQ(one->fWindForce, 0.5f);
    EXPECT_EQ(tables.GetTbStageRankNo(1), 7);

    const tbStage* two = tables.GetTbStage(2);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->nBallCnt, 2);
    EXPECT_FLOAT_EQ(two->fBallGap, 0.0f);  // absent decimal reads 0, not the start value
    // A tile key is strip * 10 + tile number, so 12_G3 gives 12 * 10 + 3 = 123. G, S and B tiles
    // go to lists 0, 1 and 2. The lists gather the tiles of all blocks in block order, which is
    // why 30 and 31 from block 2 follow 123.
    EXPECT_EQ(two->nMatTileList[0], (std::vector<int>{123, 30, 31}));
    EXPECT_EQ(two->nMatTileList[1], (std::vector<int>{125}));
    EXPECT_EQ(two->nMatTileList[2], (std::vector<int>{127}));

    // This lookup goes from stage id back to level, and 0 is the answer for an unknown id.
    EXPECT_EQ(tables.GetTbStageStageNo(1002), 2);
    EXPECT_EQ(tables.GetTbStageStageNo(9999), 0);
    EXPECT_EQ(tables.GetTbStageRankNo(77), 0);
    EXPECT_FALSE(tables.GetTbStageBlocks(77).has_value());
    ASSERT_EQ(tables.GetTbStages().size(), 2u);
    EXPECT_EQ(tables.GetTbStages()[1]->nLevel, 2);
}

TEST_F(TableManagerTest, BlankInABlockStringStopsTheFileButKeepsEarlierRows) {
    engine::LogCapture log;
    ParseStages(Row("nLevel=\"1\" " + Blocks("1")) + Row("nLevel=\"2\" " + Blocks("2", "3 _G0")) +
                Row("nLevel=\"3\" " + Blocks("3")));
    EXPECT_NE(tables.GetTbStage(1), nullptr);
    // Block 1 of this row was fine, but one bad block drops the whole row. Row 3 is valid and is
    // still missing, which shows that reading stops instead of skipping ahead.
    EXPECT_EQ(tables.GetTbStage(2), nullptr);
    EXPECT_EQ(tables.GetTbStage(3), nullptr);
    // The message holds a real line break inside one logged text, and it counts blocks from 1.
    EXPECT_TRUE(log.Contains("Invalid Stage Block\nLevel(2), Block(2)"));
}

TEST(SplitBlockTest, TokensAndOddInput) {
    struct Case {
        std::string text;
        bool ok;
        // The strip expected in nBlocks even when the call fails. A blank or a bad strip number
        // leaves 0, while a bad token leaves the strip already stored, as in 4_X2.
        int strip;
        decltype(tbStage::nMatTileList) lists;
    };
    const std::vector<Case> cases{
        {"", true, 0, {}},
        {"05", true, 5, {}},
        {"3_G0_G1", true, 3, {{{30, 31}, {}, {}}}},
        {"12_G3_S5_B7", true, 12, {{{123}, {125}, {127}}}},
        {"4 _G1", false, 0, {}},
        {"4__Gq_S9", true, 4, {{{}, {49}, {}}}},  // empty and numberless tokens skipped
        // A token must name a material row: a letter without one, or no letter, is refused.
        {"4_X2", false, 4, {}},
        {"4_Q4_G1", false, 4, {}},
        {"4_7", false, 4, {}},
        {"99_G9", true, 99, {{{999}, {}, {}}}},      // the largest strip and tile numbers
        // Numbers past their field: refused before they can overflow the key.
        {"2_G2147483647", false, 2, {}},
        {"2_S10", false, 2, {}},
        {"214748365_G0", false, 0, {}},
        {"99999999999", false, 0, {}},
        {"100", false, 0, {}},
        {"-1_G0", false, 0, {}},
        {"3_B-1", false, 3, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A new stage for each case, because SplitBlock adds to the tile lists and earlier tiles
        // would otherwise remain.
        tbStage stage;
        // The index counts from 0, so 1 means the second block and the result lands in nBlocks[1].
        EXPECT_EQ(stage.SplitBlock(c.text, 1), c.ok);
        EXPECT_EQ(stage.nBlocks[1], c.strip);
        EXPECT_EQ(stage.nMatTileList, c.lists);
    }
}

TEST_F(TableManagerTest, MissingOrBrokenTablesLogAndStayUsable) {
    TempDir empty;
    engine::LogCapture log;
    platform::Resources::SetRoot(empty.Str());
    // With no file to read, LoadData returns false. A file that is found but broken returns true
    // further down, so the result does not tell whether every row was read.
    EXPECT_FALSE(tables.LoadData("tb_stage", TableManager::eType_Xml::eStage));
    EXPECT_TRUE(log.Contains("Load Fail : tb_stage"));
    EXPECT_EQ(tables.GetTbStage(1), nullptr);

    // A table cut off mid-file: a clear line, and the rows before the fault are kept.
    empty.Write("Table/tb_stage.xml", "<Table><Object nLevel=\"1\" " + Blocks("1") + "/><Object nLevel=\"2\" szBl");
    EXPECT_TRUE(tables.LoadData("tb_stage", TableManager::eType_Xml::eStage));
    EXPECT_TRUE(log.Contains("not valid XML"));
    EXPECT_NE(tables.GetTbStage(1), nullptr);
}

// Each file holds a good first row and then a row with a number its field cannot hold.
TEST(TableFileTest, NumbersOutsideTheirFieldStopTheFileAtThatRowAndNameIt) {
    struct Case {
        std::string table;
        TableManager::eType_Xml type;
        // The attribute exactly as written in the file, since the log line must quote it
        // unchanged. -2147483649 is one below the 32-bit minimum and 1e39 is above the float
        // maximum of about 3.4e38. 1e30 does fit a float, so that case shows the ball size has a
        // tighter limit of its own.
        std::string attribute;
    };
    const std::vector<Case> cases{
        {"tb_stage_overflow_strip", TableManager::eType_Xml::eStage, "szBlock1=\"214748365_G0\""},
        {"tb_stage_overflow_number", TableManager::eType_Xml::eStage, "nPosX=\"-2147483649\""},
        {"tb_stage_overflow_decimal", TableManager::eType_Xml::eStage, "fBallSize1=\"1e39\""},
        {"tb_stage_ball_too_big", TableManager::eType_Xml::eStage, "fBallSize1=\"1e30\""},
        {"tb_char_overflow", TableManager::eType_Xml::eChar, "nPrice=\"99999999999\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        Harness harness;  // empty tables for every file
        platform::Resources::SetRoot(FixtureRoot());
        TableManager& t = *TableManager::instance();
        engine::LogCapture log;
        ASSERT_TRUE(t.LoadData(c.table, c.type));
        // Rows are numbered from 1, so the row after the good first one is row 2.
        EXPECT_TRUE(OneLineHasAll(log, {c.table + ".xml", "row 2", c.attribute, "outside"}));
        if (c.type == TableManager::eType_Xml::eStage) {
            EXPECT_NE(t.GetTbStage(1), nullptr);
            EXPECT_EQ(t.GetTbStage(2), nullptr);
            // Level 3 is asked for as well, to tell stopping at the bad row from merely leaving it
            // out.
            EXPECT_EQ(t.GetTbStage(3), nullptr);
            EXPECT_EQ(t.GetTbStages().size(), 1u);
        } else {
            EXPECT_EQ(t.GetTbCharCount(), 1);
            EXPECT_NE(t.GetTbChar(1), nullptr);
        }
    }
}

TEST_F(TableManagerTest, MalformedTablesNameTheirFile) {
    platform::Resources::SetRoot(FixtureRoot());
    engine::LogCapture log;
    // Both loads return true despite the broken XML, and both write to the same capture. The full
    // fixture path in each check tells their messages apart.
    ASSERT_TRUE(tables.LoadData("tb_stage_malformed", TableManager::eType_Xml::eStage));
    ASSERT_TRUE(tables.LoadData("tb_char_malformed", TableManager::eType_Xml::eChar));
    EXPECT_TRUE(OneLineHasAll(log, {FixturePath("Table/tb_stage_malformed.xml"), "not valid XML", "line "}));
    EXPECT_TRUE(OneLineHasAll(log, {FixturePath("Table/tb_char_malformed.xml"), "not valid XML"}));
    EXPECT_NE(tables.GetTbStage(1), nullptr);  // the rows before the fault are kept
    EXPECT_NE(tables.GetTbChar(1), nullptr);
}

TEST_F(TableManagerTest, OddValuesAreReadAsBeforeButNamedWithFileRowAndAttribute) {
    engine::LogCapture log;
    // The third argument is the name that messages use for the source, as no file is opened here.
    tables.ParseXml("<Table>" + Row("nLevel=\"6\" nPosX=\"12px\" " + Blocks("1", "x7", "2_G")) + "</Table>",
                    TableManager::eType_Xml::eStage, "levels.xml");
    ASSERT_NE(tables.GetTbStage(6), nullptr);
    EXPECT_EQ(tables.GetTbStage(6)->nPosX, 12);
    // x7 has no leading number and reads as 0, while 2_G keeps strip 2 and loses only its
    // numberless token. Neither stops the row, unlike a blank or an unknown letter.
    EXPECT_EQ(tables.GetTbStage(6)->nBlocks, (std::array<int, 4>{1, 0, 2, 0}));
    EXPECT_TRUE(OneLineHasAll(log, {"levels.xml, row 1", "nPosX=\"12px\"", "not a whole number"}));
    EXPECT_TRUE(OneLineHasAll(log, {"levels.xml, row 1", "szBlock2=\"x7\"", "bad strip number"}));
    EXPECT_TRUE(OneLineHasAll(log, {"levels.xml, row 1", "szBlock3=\"2_G\"", "token skipped : G"}));
}

// A stage file that names a material the material table has no row for is refused at that row,
// with a line naming the file, the row, the block and the letter: the tiles cannot be given.
TEST_F(TableManagerTest, ABlockLetterWithoutAMaterialRowStopsTheFileAtThatRow) {
    TempDir root;
    root.Write("Table/tb_stage_unknown_material.xml",
               "<Table>\n" + Row("nLevel=\"1\" " + Blocks("3_G1_B2")) + "\n" +
                   Row("nLevel=\"2\" " + Blocks("4", "3_S1_Q4")) + "\n" + Row("nLevel=\"3\" " + Blocks("5")) +
                   "\n</Table>");
    platform::Resources::SetRoot(root.Str());
    engine::LogCapture log;
    ASSERT_TRUE(tables.LoadData("tb_stage_unknown_material", TableManager::eType_Xml::eStage));
    // The S1 token before Q4 is valid, yet the row is still refused. This line and the Invalid
    // Stage Block text checked next are both logged for the same fault.
    EXPECT_TRUE(OneLineHasAll(log, {"tb_stage_unknown_material.xml", "row 2", "szBlock2=\"3_S1_Q4\"",
                                    "no tile material row has the letter Q", "reading stops at this row"}));
    EXPECT_TRUE(log.Contains("Invalid Stage Block\nLevel(2), Block(2)"));
    ASSERT_NE(tables.GetTbStage(1), nullptr);
    // 3_G1 gives 3 * 10 + 1 = 31. The B2 tile of the same block belongs to list 2, so it is not
    // here.
    EXPECT_EQ(tables.GetTbStage(1)->nMatTileList[0], (std::vector<int>{31}));
    EXPECT_EQ(tables.GetTbStage(2), nullptr);
    EXPECT_EQ(tables.GetTbStage(3), nullptr);
}

TEST_F(TableManagerTest, DuplicateLevelKeepsTheFirstRow) {
    engine::LogCapture log;
    ParseStages(Row("nLevel=\"4\" nStageId=\"1\" " + Blocks("1")) + Row("nLevel=\"4\" nStageId=\"2\" " + Blocks("1")));
    // The stage id is what tells the two rows apart, as their level and blocks are equal.
    EXPECT_EQ(tables.GetTbStage(4)->nStageId, 1);
    EXPECT_EQ(tables.GetTbStages().size(), 1u);
    EXPECT_TRUE(log.Contains("duplicate"));
}

TEST_F(TableManagerTest, CharacterTableLookupsAndDefaults) {
    EXPECT_TRUE(tables.GetTbChars().empty());
    EXPECT_EQ(tables.GetTbCharCount(), 0);
    // An unknown id gives fallback values, not an error: price 999999, angle 35 and height 0.
    EXPECT_EQ(tables.GetTbCharPrice(5), 999999);
    EXPECT_EQ(tables.GetTbCharAngle(5), 35);
    EXPECT_FLOAT_EQ(tables.GetTbCharHeight(5), 0.0f);

    tables.ParseXml(
        "<Table><Object nID=\"1\" szName=\"Pip\" szImage=\"a\" nPrice=\"100\" bSell=\"2\" nAngle=\"40\" fHeight=\"1.5\"/>"
        "<Object nID=\"2\" szName=\"Bo\" szImage=\"b\" nPrice=\"50\"/></Table>",
        TableManager::eType_Xml::eChar);
    ASSERT_EQ(tables.GetTbCharCount(), 2);
    // bSell="2" counts as true, so a value other than 1 can set the flag, and an absent attribute
    // reads as false.
    EXPECT_TRUE(tables.GetTbChar(1)->bSell);
    EXPECT_FALSE(tables.GetTbChar(2)->bSell);
    // The list is not in file order: id 2 comes second in the XML but first here, and it has the
    // lower price, 50 against 100.
    EXPECT_EQ(tables.GetTbChars().front()->nId, 2);
    EXPECT_EQ(tables.GetTbCharAngle(1), 40);
    EXPECT_FLOAT_EQ(tables.GetTbCharHeight(1), 1.5f);
}

TEST_F(TableManagerTest, PackagedTablesLoad) {
    engine::LogCapture log;
    tables.LoadDataAll();
    EXPECT_FALSE(log.Contains("Load Fail"));
    for (int level = 1; level <= 40; ++level) {
        const tbStage* stage = tables.GetTbStage(level);
        // This has to be an ASSERT, because the next lines dereference the stage. The level is
        // streamed so that a failure names it.
        ASSERT_NE(stage, nullptr) << level;
        EXPECT_NE(stage->nBlocks[0], 0) << level;
        EXPECT_NE(stage->sBall[0].nId, 0) << level;
    }
    // These levels are only checked for being there, not for a first block or ball.
    for (int level = 200; level <= 206; ++level) EXPECT_NE(tables.GetTbStage(level), nullptr) << level;
    // A lower bound, so adding characters to the packaged table does not break the test.
    EXPECT_GE(tables.GetTbCharCount(), 8);
}

}  // namespace
