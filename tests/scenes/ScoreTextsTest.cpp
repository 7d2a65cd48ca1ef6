// One score, written the same way wherever the player meets it: on the result panel (as a
// percentage), in the level header of the next try, and in a board's row, in the way the chosen
// language writes figures.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/UILabel.h"
#include "persistence/PrefsManager.h"
#include "play/PlayFixture.h"
#include "services/gRankManager.h"

namespace {

TEST(ScoreTextsTest, OneScoreReadsAlikeOnTheResultTheHeaderAndTheBoards) {
    const struct {
        const char* language;
        const char* percent;
        const char* score;
    } rows[] = {{"English", "60.00%", "60.00"},
                {"German", "60,00\u00a0%", "60,00"},
                {"French", "60,00\u00a0%", "60,00"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.language);
        PlayFixture play({.language = row.language});
        // A goal 2 units wide: a ball resting 1 unit off its centre scores 60.
        play.AddStage(970, "01", "", "", "", "nPosX=\"50\" nWidth=\"100\" nBallId1=\"11\" fBallSize1=\"1\"");
        ASSERT_TRUE(play.Play(970));
        ASSERT_TRUE(play.RunToPlay());
        play.Scene().GoalPass(StageManager::instance()->transGoal->position().x + 1);
        ASSERT_TRUE(play.harness.RunUntil([&] { return !play.Scene().m_bStopBtnsClick; }, 600));
        EXPECT_EQ(play.Scene().m_Success.labelScore->text(), row.percent);

        const int stored = PrefsManager::GetLevelBestScore(9970);
        ASSERT_EQ(stored, 6000);
        EXPECT_EQ(gRankManager::GetScoreString(stored, RankType::Score), row.score);  // a board's row
        ASSERT_TRUE(play.Play(970));
        EXPECT_EQ(play.Scene().m_Level.labelBestScore->text(), row.score);  // the next try's header
    }
}

}  // namespace
