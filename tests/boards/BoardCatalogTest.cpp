// The boards the service accepts and the values each can hold, from the game's real stage table.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "boards/BoardCatalog.h"
#include "boards/support/BoardsFixture.h"

namespace {

using boards_test::StageTable;

TEST(BoardCatalogTest, TheStageTableGivesEveryRankedStageAndTheTwoSumsBoards) {
    const auto catalog = boards::BoardCatalog::FromStageTable(StageTable());
    ASSERT_TRUE(catalog);
    // 40 levels, 7 weekly stages, boards 98 and 99, and the weeks' own 201..253 (201..206 among the stages)
    EXPECT_EQ(catalog->Size(), 96u);
    for (const char* id : {"Level_01", "Level_40", "Level_200", "Level_206", "Level_98", "Level_99"})
        EXPECT_NE(catalog->Find(id), nullptr) << id;
    EXPECT_EQ(catalog->Find("Level_00"), nullptr);
    EXPECT_EQ(catalog->Find("Level_1"), nullptr);
    EXPECT_EQ(catalog->Find("Level_01")->maxScore, 10'000);
    EXPECT_EQ(catalog->Find("Level_99")->maxScore, 47 * 10'000);
    EXPECT_FALSE(boards::BoardCatalog::FromStageTable("<Table/>"));
    EXPECT_FALSE(boards::BoardCatalog::FromStageTable("not xml"));
}

TEST(BoardCatalogTest, ABoardHoldsScoresInItsRangeWithALetterCountry) {
    const boards::BoardDefinition board{"Level_01", 10'000, false};
    struct Case {
        std::int64_t value;
        bool holds;
    };
    const Case cases[] = {
        {0, true},                        // score 0, country AA
        {10'000 * 1000LL + 825, true},    // the best score, ZZ
        {9'000'337, true},                // KR
        {10'001 * 1000LL, false},         // past the best score
        {-1, false},
        {9'000'026, false},               // second letter past Z
        {9'000'832, false},               // first letter past Z
        {9'000'999, false},
        {INT64_MAX, false},
    };
    for (const Case& c : cases) EXPECT_EQ(boards::BoardCatalog::Holds(board, c.value), c.holds) << c.value;
}

TEST(BoardCatalogTest, ABoardListNamesItsBoardsOrTheLineThatIsWrong) {
    const auto list = boards::BoardCatalog::FromList("# boards\nLevel_01 10000\nFastest 600 lower  # seconds\n\n");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->Size(), 2u);
    EXPECT_TRUE(list->Find("Fastest")->lowerIsBetter);
    EXPECT_FALSE(list->Find("Level_01")->lowerIsBetter);
    for (const char* bad : {"Level_01", "Level_01 -1", "Level_01 10 higher", "Lev/el 10", "Level_01 10 lower x", "#"})
        EXPECT_FALSE(boards::BoardCatalog::FromList(bad)) << bad;
}

}  // namespace
