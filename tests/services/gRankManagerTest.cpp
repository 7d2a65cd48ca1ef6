/*
 * Checks how ranking boards are built, filled and submitted to, from single value conversions up
 * to real plays of a level. The first tests need no platform: they feed a small stage table or
 * plain numbers to the manager. The later ones run over local game services, where a request or a
 * submission is answered only as frames run, so each test signs in first, then asks, then runs
 * frames, then looks at the manager's rows, its status and the log. Values on the platform carry
 * score and country in one number, score times 1000 plus a country number, which is why stored
 * values and row scores differ.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/MsgBox.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "persistence/DataManager.h"
#include "persistence/PrefsManager.h"
#include "play/GameScene.h"
#include "play/StageManager.h"
#include "services/CommonManager.h"
#include "services/GameSettings.h"
#include "services/OnlineFixture.h"
#include "services/gRankManager.h"

using engine::LogCapture;

namespace {

// Letters count from A = 0 and the first weighs 32: U is 20 and S is 18, giving 658, the last
// three digits of a packed value.
constexpr int kUS = 20 * 32 + 18;  // the harness's country

// The stage id is 5000 plus the level, and level bests are stored under that id, so level 201 is
// found as 5201. A rank number of 0 gives the stage no board.
std::string Stage(int level, int rankNo) {
    return "<Object nLevel=\"" + std::to_string(level) + "\" nStageId=\"" + std::to_string(5000 + level) +
           "\" szBlock1=\"01\" nRankNo=\"" + std::to_string(rankNo) + "\"/>";
}

}  // namespace

// A board per rank number of the stage table, and the two lobby boards, which no stage owns.
TEST(gRankManagerBoardsTest, OneBoardPerRankNumberOfTheStageTableAndTheLobbyBoards) {
    Harness harness;
    // Boards follow the rank number and not the level: level 4 owns board 200, while level 2 has
    // rank number 0 and so leaves no board 2.
    TableManager::instance()->ParseXml(
        "<Table>" + Stage(1, 1) + Stage(2, 0) + Stage(3, 5) + Stage(4, 200) + "</Table>",
        TableManager::eType_Xml::eStage);
    // The name is set before InitRank, and the player's own row on each board is expected to carry
    // it even with no rank yet.
    DataManager::instance()->GOOGLE_USER_NAME("Mina");
    gRankManager& ranks = *gRankManager::instance();
    ranks.InitRank();

    const struct {
        int rankNo;
        RankType type;
    } boards[] = {{1, RankType::Score},
                  {5, RankType::Score},
                  {200, RankType::Score},
                  {gRankManager::QUEST_RANKNO, RankType::Percent},
                  {gRankManager::LEVEL_STAR_RANKNO, RankType::Percent}};
    for (const auto& b : boards) {
        SCOPED_TRACE(b.rankNo);
        EXPECT_TRUE(ranks.HasBoard(b.rankNo));
        EXPECT_EQ(ranks.GET_TYPE(b.rankNo), b.type);
        EXPECT_EQ(ranks.MY_RANK(b.rankNo).strName, "Mina");
        EXPECT_EQ(ranks.MY_RANK(b.rankNo).nRank, 0);
        EXPECT_EQ(ranks.BEST_SCORE(b.rankNo), gRankManager::INIT_RANK_SCORE);
        EXPECT_EQ(ranks.WORLD_SCORE(b.rankNo), gRankManager::INIT_RANK_SCORE);
        EXPECT_TRUE(ranks.IsEmptyRanks(b.rankNo));
    }
    EXPECT_FALSE(ranks.HasBoard(0));
    EXPECT_FALSE(ranks.HasBoard(2));
    EXPECT_EQ(gRankManager::BoardId(1), "Level_01");
    EXPECT_EQ(gRankManager::BoardId(5), "Level_05");
    EXPECT_EQ(gRankManager::BoardId(98), "Level_98");
    EXPECT_EQ(gRankManager::BoardId(200), "Level_200");
    // A board that does not exist reads as an empty one and refuses a page.
    EXPECT_TRUE(ranks.RANKS(97).empty());
    EXPECT_EQ(ranks.MY_RANK(97).nRank, 0);
    LogCapture log;
    // Refusal shows both ways: the call returns false, and the log names the board id made from
    // the rank number.
    EXPECT_FALSE(ranks.ReqRanking(97, 0));
    EXPECT_TRUE(log.Contains("Create Leaderboard Fail : Level_97"));
}

// Board 99 adds up the best of every level, board 98 the best of every weekly stage; a stage
// without a board still counts, and a stage's best counts on one of them only.
TEST(gRankManagerBoardsTest, TheLobbyBoardsAddUpTheStageBests) {
    Harness harness;
    // Levels 201 and 202 share rank number 200, yet each of their bests is counted separately on
    // board 98.
    TableManager::instance()->ParseXml(
        "<Table>" + Stage(1, 1) + Stage(2, 0) + Stage(3, 5) + Stage(201, 200) + Stage(202, 200) + "</Table>",
        TableManager::eType_Xml::eStage);
    const struct { int level, best; } bests[] = {{1, 7846}, {2, 1200}, {3, 10000}, {201, 6000}, {202, 2550}};
    for (const auto& b : bests) PrefsManager::SetLevelBestScore(5000 + b.level, b.best);
    // Sums run over the stages of the table, so a best stored for an id outside it must not change
    // either total.
    PrefsManager::SetLevelBestScore(9999, 5000);  // a stage the table no longer has
    // Level 2 has no board of its own but its 1200 counts: 7846 + 1200 + 10000 = 19046. The weekly
    // stages give 6000 + 2550 = 8550.
    EXPECT_EQ(gRankManager::LobbyBoardValue(gRankManager::LEVEL_STAR_RANKNO), 7846 + 1200 + 10000);
    EXPECT_EQ(gRankManager::LobbyBoardValue(gRankManager::QUEST_RANKNO), 6000 + 2550);
    // A rank number that is not a lobby board has no total, so it gives 0.
    EXPECT_EQ(gRankManager::LobbyBoardValue(1), 0);
    EXPECT_EQ(gRankManager::GetScoreString(7846 + 1200 + 10000, RankType::Percent), "190.46");
}

// KR is 10 * 32 + 17 = 337, and ZZ, the largest, is 25 * 32 + 25 = 825, which still fits in three
// decimal digits. Any other code packs as 0, the same number as AA, so it reads back as AA.
TEST(gRankManagerPackingTest, OnlyTwoCapitalLettersCarryACountry) {
    Harness harness;
    const struct {
        const char* code;
        int number;
        const char* readBack;
    } cases[] = {{"KR", 337, "KR"},  {"kr", 0, "AA"}, {"K1", 0, "AA"},   {"KOR", 0, "AA"},
                 {"Empty", 0, "AA"}, {"", 0, "AA"},   {"ZZ", 825, "ZZ"}, {"AA", 0, "AA"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // MergeScore_3 without a country takes the one held by DataManager, so the code has to be
        // set before packing.
        DataManager::instance()->COUNTRY_CODE(c.code);
        const std::int64_t packed = gRankManager::MergeScore_3(6000);
        EXPECT_EQ(packed, 6000 * 1000 + c.number);
        std::string country;
        std::int64_t score = -1;
        ASSERT_TRUE(gRankManager::SplitScore_3(packed, country, score));
        EXPECT_EQ(score, 6000);
        EXPECT_EQ(country, c.readBack);
    }
}

TEST(gRankManagerPackingTest, EveryCodeAndScoreComesBackAndNegativeValuesAreRefused) {
    // The largest score is close to the limit: 9'000'000'000'000'000 * 1000 + 825 still fits a
    // signed 64-bit value, whose maximum is about 9.22e18.
    for (const std::int64_t score : {std::int64_t{0}, std::int64_t{1}, std::int64_t{999}, std::int64_t{10000},
                                     std::int64_t{123456789}, std::int64_t{9'000'000'000'000'000}}) {
        for (char a = 'A'; a <= 'Z'; ++a) {
            for (char b = 'A'; b <= 'Z'; ++b) {
                const std::string code{a, b};
                std::string country;
                std::int64_t back = -1;
                ASSERT_TRUE(
                    gRankManager::SplitScore_3(gRankManager::MergeScore_3(score, code), country, back));
                ASSERT_EQ(back, score) << code;
                ASSERT_EQ(country, code) << score;
            }
        }
    }
    LogCapture log;
    // Both outputs start with recognisable values, so the checks below can tell that a refused
    // split wrote to neither.
    std::string country = "KR";
    std::int64_t score = 7;
    EXPECT_FALSE(gRankManager::SplitScore_3(-1000, country, score));
    EXPECT_EQ(country, "KR");
    EXPECT_EQ(score, 7);
    EXPECT_TRUE(log.Contains("> SplitScore Invalid CountryNo : -1000"));
}

TEST(gRankManagerTextTest, EveryTypeReadsAsItsDisplaySays) {
    // Star packs three numbers at bits 32, 24 and 16. The low 16 bits are filled with ones to show
    // that they do not reach the text.
    const std::int64_t star =
        (std::int64_t{12} << 32) | (std::int64_t{3} << 24) | (std::int64_t{0} << 16) | 0xFFFF;
    // The dash depends on the type: 0 is a dash for Score and Percent but a plain 0 for Distance,
    // and 99999 is one for Point. Zorvik keeps its second number in the low four bits, so (37 <<
    // 4) | 5 reads as 37 and 5. A type outside the list prints the bare number.
    const struct {
        std::int64_t value;
        RankType type;
        const char* text;
    } cases[] = {{99999, RankType::Point, "-"},
                 {12345, RankType::Point, "123.45"},
                 {1234, RankType::Point, "12.34"},
                 {0, RankType::Star, " -    -    - "},
                 {star, RankType::Star, "12    3    0"},
                 {42, RankType::Distance, "42"},
                 {0, RankType::Distance, "0"},
                 {0, RankType::Score, "-"},
                 {999999999, RankType::Score, "-"},
                 {7846, RankType::Score, "78.46"},  // a board holds the score times 100
                 {999999999, RankType::Zorvik, "-"},
                 {(37 << 4) | 5, RankType::Zorvik, " 37     5"},
                 {0, RankType::Percent, "-"},
                 {5050, RankType::Percent, "50.50"},
                 {77, static_cast<RankType>(9), "77"}};
    for (const auto& c : cases) {
        EXPECT_EQ(gRankManager::GetScoreString(c.value, c.type), c.text)
            << c.value << " as " << static_cast<int>(c.type);
    }
}

// ---- Pages from the local services --------------------------------------------------------

TEST(gRankManagerPagesTest, AShortPageEndsTheBoardAndAFullOneDoesNot) {
    // Seven rivals against a page of 25 rows: the page comes back short, and that marks the end of
    // the board.
    OnlineFixture online({.rivalRows = 7, .boardIds = {"Level_01"}});
    ASSERT_TRUE(online.SignIn());
    gRankManager& ranks = *gRankManager::instance();
    LogCapture log;
    ASSERT_TRUE(online.LoadPage(1, 0));
    EXPECT_TRUE(log.Contains("> Request Load Ranking[1] : startRank(0), Count(25)"));
    EXPECT_TRUE(log.Contains("> Loaded Scores[1] : Cnt(7)"));
    EXPECT_EQ(ranks.eLOADED_STATUS(), gRankManager::eLoadStatus::Loaded);
    EXPECT_TRUE(ranks.IsMaxDowned(0));
    EXPECT_EQ(ranks.LoadCount(), 7);
    ASSERT_EQ(ranks.RANKS(1).size(), 7u);
    // Rows carry the rank, the rival's name and the score and country split from the value.
    const auto top = online.services->CreateLeaderboard("Level_01", 7);
    platform::online::ScorePage raw;
    // The same rows are fetched straight from the services, past the manager, to compare with what
    // it stored. The answer arrives with the next frame.
    top->LoadTopScores([&](const platform::online::ScorePage& page) { raw = page; });
    online.harness.RunFrame();
    ASSERT_TRUE(raw.scores);
    for (const platform::online::ScoreRecord& record : *raw.scores) {
        const cUser& row = ranks.RANKS(1).at(record.rank);
        EXPECT_EQ(row.strName, record.displayName);
        // Dividing by 1000 drops the country digits; packing score and country again has to give
        // the exact stored value.
        EXPECT_EQ(row.nScore, record.value / 1000);
        EXPECT_EQ(gRankManager::MergeScore_3(row.nScore, row.strCountry), record.value);
    }
    EXPECT_EQ(ranks.WORLD_SCORE(1), ranks.RANKS(1).at(1).nScore);

    // In the developer view the page is dumped as one message, a row a line.
    Global::IS_ADMIN_VIEW = true;
    // The first load has already logged its own lines, so the log is emptied before the dump is
    // counted.
    log.Clear();
    ASSERT_TRUE(online.LoadPage(1, 0));
    const cUser& first = ranks.RANKS(1).at(1);
    char line[128];
    std::snprintf(line, sizeof line, "\n    1 %-20s %4lld %s %lld\n", first.strName.c_str(),
                  static_cast<long long>(first.nScore), first.strCountry.c_str(),
                  static_cast<long long>(gRankManager::MergeScore_3(first.nScore, first.strCountry)));
    EXPECT_EQ(log.Count("> Leaderboard : Level_01\n"), 1);
    EXPECT_TRUE(log.Contains(line)) << line;
}

TEST(gRankManagerPagesTest, PagesFollowTheCursorAndASecondTopPageReplacesOnlyItsRanks) {
    // Sixty rivals make pages of 25, 25 and 10; once the player has a row as well, the last page
    // holds 11.
    OnlineFixture online({.rivalRows = 60, .boardIds = {"Level_05"}});
    ASSERT_TRUE(online.SignIn());
    gRankManager& ranks = *gRankManager::instance();
    ASSERT_TRUE(online.LoadPage(5, 0));
    EXPECT_FALSE(ranks.IsMaxDowned(0));
    EXPECT_EQ(ranks.LoadCount(), 25);
    ASSERT_TRUE(online.LoadPage(5, 25));
    EXPECT_EQ(ranks.RANKS(5).size(), 50u);
    EXPECT_TRUE(ranks.RANKS(5).contains(26));
    EXPECT_TRUE(ranks.RANKS(5).contains(50));
    // Names at ranks 1 and 26 are noted before the submission, to tell later which rows were
    // replaced and which were kept.
    const std::string was26 = ranks.RANKS(5).at(26).strName;
    const std::string was1 = ranks.RANKS(5).at(1).strName;

    // The player goes to the top; the next top page moves everyone of ranks 1..25 down by one.
    online.Submit(5, 5'000'000);
    // The best is already updated by the accepted submission, before another page is loaded.
    EXPECT_EQ(ranks.BEST_SCORE(5), 5'000'000);
    ASSERT_TRUE(online.LoadPage(5, 0));
    // This is a reference to the manager's own rows, so the checks after the next loads see the
    // new pages through it.
    const auto& rows = ranks.RANKS(5);
    EXPECT_EQ(rows.at(1).strName, "Tester");
    EXPECT_EQ(rows.at(1).nScore, 5'000'000);
    EXPECT_EQ(rows.at(1).strCountry, "US");
    EXPECT_EQ(rows.at(2).strName, was1);
    // The rival who was 25th is now 26th on the platform, but the new top page ends at rank 25, so
    // the old row stays at 26 until the second page is loaded again.
    EXPECT_EQ(rows.at(26).strName, was26);  // kept from the earlier page
    EXPECT_EQ(rows.size(), 50u);
    // The top page brings the player's own row.
    EXPECT_EQ(ranks.MY_RANK(5).nRank, 1);
    EXPECT_EQ(ranks.MY_RANK(5).strCountry, "US");
    EXPECT_EQ(ranks.MY_RANK(5).strName, "Tester");

    ASSERT_TRUE(online.LoadPage(5, 25));  // the top page put the cursor back after rank 25
    EXPECT_NE(rows.at(26).strName, was26);
    ASSERT_TRUE(online.LoadPage(5, 50));
    // Sixty rivals and the player make 61 ranks. This page holds 51 to 61, 11 rows, fewer than 25,
    // so the board has ended.
    EXPECT_TRUE(rows.contains(61));
    EXPECT_TRUE(ranks.IsMaxDowned(0));
    EXPECT_EQ(ranks.LoadCount(), 11);
}

TEST(gRankManagerPagesTest, OneRequestAtATimeAndAFailedPageLeavesTheRequestStanding) {
    // A folder is put where the services expect their store file, before they open it, so sign-in
    // works but no scores can be read.
    OnlineFixture online({.boardIds = {"Level_01"}, .prepare = [](const std::string& folder) {
                              std::filesystem::create_directories(std::filesystem::path(folder) /
                                                                  "boards.db");  // never opens
                          }});
    ASSERT_TRUE(online.SignIn());
    gRankManager& ranks = *gRankManager::instance();
    LogCapture log;
    // ReqRanking is called directly because LoadPage resets the status to None first, and the
    // second request would then not meet the standing one.
    ASSERT_TRUE(ranks.ReqRanking(1, 0));
    EXPECT_FALSE(ranks.ReqRanking(1, 0));
    EXPECT_EQ(log.Count("> Request Load Ranking["), 1);
    online.harness.RunFrames(3);
    EXPECT_TRUE(log.Contains("> Loaded ScoreList NULL[1] : "));
    EXPECT_FALSE(log.Contains("> MyScore NULL"));
    EXPECT_EQ(ranks.eLOADED_STATUS(), gRankManager::eLoadStatus::Request);
    EXPECT_TRUE(ranks.RANKS(1).empty());
}

TEST(gRankManagerPagesTest, ABoardThePlatformDoesNotKnowIsRefusedWithTheRequestStanding) {
    OnlineFixture online({.boardIds = {"Level_01"}});
    ASSERT_TRUE(online.SignIn());
    gRankManager& ranks = *gRankManager::instance();
    LogCapture log;
    EXPECT_FALSE(ranks.ReqRanking(2, 0));
    EXPECT_TRUE(log.Contains("Create Leaderboard Fail : Level_02"));
    // The status is already Request when the board turns out to be unknown, and the refusal does
    // not take it back. LoadPage sets None before asking for this reason among others.
    EXPECT_EQ(ranks.eLOADED_STATUS(), gRankManager::eLoadStatus::Request);
}

// ---- Submissions ---------------------------------------------------------------------------

TEST(gRankManagerSubmitTest, AnAcceptedScoreReloadsTheNextBoardOpenedOnce) {
    OnlineFixture online({.rivalRows = 3, .boardIds = {"Level_01", "Level_05"}});
    ASSERT_TRUE(online.SignIn());
    gRankManager& ranks = *gRankManager::instance();
    // Both boards get rows first. An empty board would ask for a download by itself and hide the
    // effect of the submission.
    ASSERT_TRUE(online.LoadPage(1, 0));
    ASSERT_TRUE(online.LoadPage(5, 0));
    EXPECT_FALSE(ranks.IsNeedDownload(1));

    LogCapture log;
    online.Submit(5, 6000);
    EXPECT_TRUE(log.Contains("> Submit Score[5] : 6000"));
    EXPECT_TRUE(ranks.SUBMIT_BEST());
    EXPECT_EQ(ranks.BEST_SCORE(5), 6000);
    EXPECT_EQ(ranks.MY_RANK(5).nRank, 0);  // the rank comes with the next top page
    const auto stored = online.services->PlayerRecord("Level_05");
    ASSERT_TRUE(stored);
    // The platform holds the packed value, 6000 * 1000 + 658 = 6000658, while the manager's best
    // is the bare 6000.
    EXPECT_EQ(stored->value, 6000 * 1000 + kUS);
    // One flag for all boards: the next board asked about reloads, the one after only if empty.
    EXPECT_TRUE(ranks.IsNeedDownload(1));
    // Asking uses up the flag, so the order of these three calls matters: the first takes it, and
    // the other two find loaded boards and no flag.
    EXPECT_FALSE(ranks.IsNeedDownload(5));
    EXPECT_FALSE(ranks.IsNeedDownload(1));
}

TEST(gRankManagerSubmitTest, ScoresAreDroppedSignedOutInAdminViewOrBelowZero) {
    {
        // The signed-out run has a scope of its own, so it is torn down before the signed-in one
        // is built.
        OnlineFixture online({.available = false});
        // A few frames let the sign-in be tried and fail, so the drop below comes from being
        // signed out and not from being too early.
        online.harness.RunFrames(3);
        ASSERT_FALSE(GoogleServiceManager::instance()->IS_CONNECTED());
        LogCapture log;
        online.Submit(5, 6000);
        EXPECT_FALSE(log.Contains("> Submit"));
        EXPECT_FALSE(online.services->PlayerRecord("Level_05"));
    }
    OnlineFixture online;
    ASSERT_TRUE(online.SignIn());
    LogCapture log;
    // Signed in and on an existing board, so only the negative score can be the reason for the
    // drop.
    online.Submit(5, -1);
    EXPECT_FALSE(log.Contains("> Submit"));

    Global::IS_ADMIN_VIEW = true;
    online.Submit(5, 6000);
    EXPECT_FALSE(log.Contains("> Submit"));
    EXPECT_EQ(MsgBox::instance()->m_Bar.labelText->text(), "Admin : Don't Submit Score to leaderboard.");
    EXPECT_FALSE(online.services->PlayerRecord("Level_05"));
    // Admin view has to be off again, or the next submission would be dropped there and never
    // reach the check of its rank number.
    Global::IS_ADMIN_VIEW = false;

    online.Submit(77, 6000);
    EXPECT_TRUE(log.Contains("> Submit Fail : Invalid RANK_ID[77]"));
    EXPECT_FALSE(gRankManager::instance()->SUBMIT_BEST());
}

TEST(gRankManagerSubmitTest, ARefusedReportLeavesTheOwnRowAsItWas) {
    // Board 7 is in the stage table but not among the platform's boards.
    OnlineFixture online({.boardIds = {"Level_01"}});
    ASSERT_TRUE(online.SignIn());
    LogCapture log;
    // The submission is logged when it is sent, and the platform's refusal comes afterwards, so
    // both lines appear.
    online.Submit(7, 6000);
    EXPECT_TRUE(log.Contains("> Submit Score[7] : 6000"));
    EXPECT_TRUE(log.Contains("> Submit Score Fail[7, Level_07]\nunknown leaderboard Level_07"));
    // The best changes only once the platform accepts, so a refusal leaves it at its initial
    // value.
    EXPECT_EQ(gRankManager::instance()->BEST_SCORE(7), gRankManager::INIT_RANK_SCORE);
    EXPECT_FALSE(gRankManager::instance()->SUBMIT_BEST());
}

namespace {

// Level 1 of the packaged table played to a win with the ball this far from the goal's centre.
struct LevelOnePlay {
    OnlineFixture& online;

    // Sets the stage and the current scene name before loading, waits until play has begun, then
    // reports the ball passing at the goal's x plus the offset. Returns false when the scene does
    // not load, play does not start or the buttons stay blocked after the win.
    bool WinAt(float offset) {
        GameSettings::instance()->SetStageNo(1);
        CommonManager::instance()->strSceneCur = "Game";
        if (!engine::SceneManager::LoadSceneNow("Game")) return false;
        Harness& harness = online.harness;
        harness.RunFrame();
        if (!harness.RunUntil([] { return GameScene::existing() && GameScene::existing()->IS_PLAYING(); },
                              120))
            return false;
        GameScene::instance()->GoalPass(StageManager::instance()->transGoal->position().x + offset);
        return harness.RunUntil([] { return !GameScene::instance()->m_bStopBtnsClick; }, 60 * 10);
    }
    /// The player's value on board 99 of the local services; -1 with no row there.
    std::int64_t LevelTotal() const {
        const auto record =
            online.services->PlayerRecord(gRankManager::BoardId(gRankManager::LEVEL_STAR_RANKNO));
        // Dividing by 1000 removes the country digits. The -1 keeps a missing row apart from a
        // total of 0.
        return record ? record->value / 1000 : -1;
    }
};

}  // namespace

// Played for real: each better score on a level raises board 99 by the difference, so the board
// holds the sum of the level bests; a worse score leaves the best and the board as they were.
TEST(gRankManagerLobbyBoardsTest, ABetterLevelBestRaisesTheLevelTotalByTheDifference) {
    OnlineFixture online;
    ASSERT_TRUE(online.SignIn());
    // A best on another level shows that board 99 holds a sum: each total below is this 5000 plus
    // the best of level 1.
    PrefsManager::SetLevelBestScore(1002, 5000);  // level 2, passed before
    LevelOnePlay play{online};
    // Storing a best submits nothing by itself; the row first appears after a win.
    EXPECT_EQ(play.LevelTotal(), -1);
    // Offsets 1, 0.5 and 0 score 6000, 8000 and 10000. The third play scores only 6000 again, so
    // the best stays 8000. The totals are 11000, 13000, 13000 and 15000.
    const struct {
        float offset;
        std::int32_t best;  // of level 1 after the play
    } plays[] = {{1.0f, 6000}, {0.5f, 8000}, {1.0f, 8000}, {0.0f, 10000}};
    for (const auto& p : plays) {
        SCOPED_TRACE(p.offset);
        // Total and best are both read before the play, since a win may change them.
        const std::int64_t before = play.LevelTotal();
        const std::int32_t bestBefore = PrefsManager::GetLevelBestScore(1001);
        ASSERT_TRUE(play.WinAt(p.offset));
        ASSERT_EQ(PrefsManager::GetLevelBestScore(1001), p.best);
        EXPECT_EQ(play.LevelTotal(), 5000 + p.best);
        // There is no row before the first play and so no difference to check; the later plays
        // raise the total by 2000, 0 and 2000.
        if (before >= 0) {
            EXPECT_EQ(play.LevelTotal() - before, p.best - bestBefore);
        }
    }
}
