#include <gtest/gtest.h>

#include "base/Define.h"
#include "data/TableManager.h"
#include "engine/core/Log.h"
#include "base/MsgBox.h"
#include "services/GameSettings.h"
#include "support/Harness.h"

namespace {

class GameSettingsTest : public ::testing::Test {
protected:
    GameSettingsTest() {
        TableManager::instance()->LoadDataAll();
        settings.InitGameSettings();
    }
    ~GameSettingsTest() override { GameSettings::WEEK_OF_YEAR = 0; }
    Harness harness;
    GameSettings& settings = *GameSettings::instance();
};

TEST_F(GameSettingsTest, StartValuesAfterInit) {
    EXPECT_EQ(settings.STAGE_NO, 1);
    EXPECT_EQ(settings.GAME_MODE, GameMode::Level);
    EXPECT_EQ(GameSettings::BET_GRADE, 0);
    EXPECT_EQ(GameSettings::REWARD, (std::array<int, 3>{0, 0, 0}));  // weekly ranks pay nothing
    EXPECT_FLOAT_EQ(GameSettings::INIT_WATCHDOG, 999.99f);
    EXPECT_FLOAT_EQ(GameSettings::DEAD_WATCHDOG, 998.99f);
    EXPECT_EQ(settings.MULTI_MATCH_ROOM(), "WexlorV6L1");
}

TEST_F(GameSettingsTest, StageNumberSelectsItsRecord) {
    settings.SetStageNo(7);
    ASSERT_NE(settings.pSTAGE, nullptr);
    EXPECT_EQ(settings.pSTAGE->nLevel, 7);
    EXPECT_EQ(settings.STAGE_ID, settings.pSTAGE->nStageId);

    // The test stage has no row of its own and plays with level 1's.
    settings.SetStageNo(0);
    EXPECT_EQ(settings.STAGE_NO, 0);
    ASSERT_NE(settings.pSTAGE, nullptr);
    EXPECT_EQ(settings.pSTAGE->nLevel, 1);
    EXPECT_EQ(settings.STAGE_ID, TableManager::instance()->GetTbStage(1)->nStageId);

    // An unknown number leaves no record; only a developer build shows a box.
    settings.SetStageNo(99);
    EXPECT_EQ(settings.pSTAGE, nullptr);
    EXPECT_EQ(MsgBox::instance()->IsBoxVisible(), Define::READONLY_IS_ADMIN);
}

TEST_F(GameSettingsTest, MaxStageAtLevelForty) {
    settings.STAGE_NO = 39;
    EXPECT_FALSE(settings.IS_MAX_STAGE());
    settings.STAGE_NO = 40;
    EXPECT_TRUE(settings.IS_MAX_STAGE());
}

TEST_F(GameSettingsTest, WeeklyStageAndBoardNumbers) {
    struct Case {
        int week, stage, lastBoard;
    };
    for (const Case c : {Case{13, 206, 212}, Case{14, 200, 213}, Case{1, 201, 252}, Case{30, 202, 229}}) {
        SCOPED_TRACE(c.week);
        GameSettings::WEEK_OF_YEAR = c.week;
        settings.SetWeeklyCurStageNo();
        EXPECT_EQ(settings.STAGE_NO, c.stage);
        EXPECT_NE(settings.pSTAGE, nullptr);
        EXPECT_EQ(GameSettings::GetWeeklyLastRankNo(), c.lastBoard);
        EXPECT_EQ(GameSettings::GetWeeklyCurRankNo(), 200);
    }
}

TEST(MatchRecordTest, SplitAndMerge) {
    int total = 0, win = 0, draw = 0;
    GameSettings::SplitRecord(5 + (1 << 11) + (1 << 21), total, win, draw);
    EXPECT_EQ(total, 5);
    EXPECT_EQ(win, 1);
    EXPECT_EQ(draw, 1);

    const int v = 37 + (3 << 11) + (2 << 21);
    EXPECT_EQ(GameSettings::MergeRecord(v, true), v + 2048);
    EXPECT_EQ(GameSettings::MergeRecord(v, false), v + 2097152);
    EXPECT_EQ(GameSettings::MergeRecord(v, true) & 0x7FF, 37);

    // A full win count stays full instead of spilling into the draws.
    const int fullWins = (0x3FF << 11) | 4;
    GameSettings::SplitRecord(GameSettings::MergeRecord(fullWins, true), total, win, draw);
    EXPECT_EQ(win, 0x3FF);
    EXPECT_EQ(draw, 0);
    EXPECT_EQ(total, 4);
}

}  // namespace
