/*
 * Drives a rankings panel against local online services and checks what its rows show, when it
 * asks for more ranks and how it leaves the loading state. The fixture signs in and builds the
 * panel; a test then shows it, opens a board and runs frames until loading ends, after which the
 * visible rows are read back and compared with the board that gRankManager holds. The rank manager
 * is shared by the panel and the tests, so its load status decides whether a later opening is
 * accepted. Request counts come from the log, so the capture has to start before the action being
 * counted.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "base/Define.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/UIAtlas.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UIScrollView.h"
#include "engine/ui/UISprite.h"
#include "base/MsgBox.h"
#include "lobby/RankPanel.h"
#include "lobby/RankSlot.h"
#include "scenes/ui/RankPanelLayout.h"
#include "services/OnlineFixture.h"

using namespace engine;

namespace {

// What one visible row shows, read from its widgets; flag is empty when the flag object is hidden.
struct Row {
    float y;
    std::string rank, name, flag;
};

// A rankings panel on board 1 of the local services, as the level select places one.
class RankPanelFixture {
public:
    // Only builds the panel. No board is asked for until View is called, so a test can also look
    // at the panel before its first request.
    explicit RankPanelFixture(OnlineOptions options) : online(std::move(options)) {
        online.SignIn();
        panel = BuildRankPanel(nullptr, {.title = "Level 1"});
    }

    /// Shows the panel and opens the board, as its owners do; true once the top page is in.
    bool Open(int nRankNo = 1) {
        panel->GetObject()->SetActive(true);
        panel->View(nRankNo, true, false);
        // The wait ends when the panel stops loading, and false means it was still loading when
        // the limit ran out.
        return online.harness.RunUntil([&] { return !panel->IsLoading(); }, 30);
    }

    /// The rows shown, top first.
    std::vector<Row> Rows() const {
        std::vector<Row> rows;
        for (const Ref<RankSlot>& bar : panel->RankBars()) {
            // Widgets without a rank to show are switched off, so on a short board they are left
            // out here.
            if (!bar->GetObject()->activeSelf()) continue;
            rows.push_back({bar->transform()->localPosition().y, bar->labelRank->text(),
                            bar->labelName->text(),
                            bar->sprFlag->GetObject()->activeSelf() ? bar->sprFlag->spriteName() : ""});
        }
        // y falls from row to row, so the larger y is higher on the screen. Sorting by position
        // keeps the result independent of the order in which the panel holds its widgets.
        std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.y > b.y; });
        return rows;
    }

    /// Shown rows run from the panel's start rank without a gap, one cell apart, as the board has them.
    void ExpectConsecutiveRows() const {
        const std::vector<Row> rows = Rows();
        // The board is keyed by rank, starting at 1, not by a zero-based index.
        const auto& board = gRankManager::instance()->RANKS(panel->RankNo());
        const float cell = panel->gridItem->cellSize().y;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const int rank = panel->StartViewRank() + static_cast<int>(i);
            ASSERT_EQ(rows[i].rank, std::to_string(rank)) << "row " << i;
            ASSERT_EQ(rows[i].name, board.at(rank).strName);
            // The position depends on the row's place among the visible rows, not on its rank: the
            // top row sits at y 0 whether it shows rank 1 or rank 500, and row 2 sits two cells
            // below it.
            ASSERT_FLOAT_EQ(rows[i].y, -cell * static_cast<float>(i));
        }
    }

    // A positive dy moves towards higher ranks, a negative one back to the top. The frame
    // afterwards lets the panel refill its rows before they are read.
    void Scroll(float dy) {
        panel->scrollPanel->MoveBy({0, dy});
        online.harness.RunFrame();
    }

    OnlineFixture online;
    RankPanel* panel = nullptr;
};

// The score is the raw stored number; how it is split or where its decimal point goes is up to the
// slot's rank type.
cUser Someone(int nRank, std::int64_t nScore, const std::string& country) {
    cUser row;
    row.nRank = nRank;
    row.strName = "Someone";
    row.nScore = nScore;
    row.strCountry = country;
    return row;
}

// A directory takes the name of the database file, so opening the file fails and the load comes
// back without a score list.
void KeepNoBoardsFile(const std::string& folder) {
    std::filesystem::create_directories(std::filesystem::path(folder) / "boards.db");  // never opens
}

}  // namespace

TEST(RankPanelTest, AThousandRowsScrollThroughTheSameFewRowWidgetsAPageAtATime) {
    RankPanelFixture ranks({.rivalRows = 1000, .boardIds = {"Level_01"}});
    LogCapture log;
    ASSERT_TRUE(ranks.Open());
    RankPanel& panel = *ranks.panel;
    // A copy of the widget list, compared again at both ends of the scroll. Equality covers
    // identity and order, so creating, dropping or reordering a widget would fail the test.
    const std::vector<Ref<RankSlot>> widgets = panel.RankBars();
    ASSERT_GE(widgets.size(), 8u);
    ASSERT_EQ(ranks.Rows().size(), widgets.size());
    ranks.ExpectConsecutiveRows();
    // One page holds 25 ranks, and the first opening fetches just that page.
    EXPECT_EQ(panel.MaxRank(), 25);

    // The frame limit only stops the loop if the last rank never arrives; the check after the loop
    // then fails.
    for (int frame = 0; frame < 4000 && ranks.Rows().back().rank != "1000"; ++frame) {
        ranks.Scroll(48);
        // A failed ASSERT inside the helper returns from the helper alone. This wrapper passes it
        // on, so the test stops at the first bad frame.
        ASSERT_NO_FATAL_FAILURE(ranks.ExpectConsecutiveRows()) << "frame " << frame;
    }
    EXPECT_EQ(ranks.Rows().back().rank, "1000");
    EXPECT_EQ(panel.RankBars(), widgets);
    // 40 full pages, then one empty page that ends the board; nothing is asked after that.
    ranks.online.harness.RunFrames(2);
    EXPECT_TRUE(panel.MaxDowned());
    EXPECT_EQ(panel.MaxRank(), 1000);
    EXPECT_EQ(log.Count("> Request Load Ranking[1]"), 41);
    // Pushing on at the bottom has to stay silent, because the end of the board is already known.
    for (int frame = 0; frame < 20; ++frame) ranks.Scroll(48);
    EXPECT_EQ(log.Count("> Request Load Ranking[1]"), 41);
    EXPECT_EQ(gRankManager::instance()->RANKS(1).size(), 1000u);

    // And back to the top through the same widgets.
    for (int frame = 0; frame < 4000 && panel.StartViewRank() > 1; ++frame) {
        ranks.Scroll(-48);
        ASSERT_NO_FATAL_FAILURE(ranks.ExpectConsecutiveRows()) << "frame " << frame;
    }
    ranks.online.harness.RunFrames(30);
    EXPECT_EQ(ranks.Rows().front().rank, "1");
    EXPECT_EQ(panel.RankBars(), widgets);
    // The count is still 41: the way back up is filled from ranks already downloaded.
    EXPECT_EQ(log.Count("> Request Load Ranking[1]"), 41);
}

TEST(RankPanelTest, AShortBoardFillsTheTopWidgetsAndAsksNoMore) {
    RankPanelFixture ranks({.rivalRows = 3, .boardIds = {"Level_01"}});
    LogCapture log;
    ASSERT_TRUE(ranks.Open());
    const std::vector<Row> rows = ranks.Rows();
    ASSERT_EQ(rows.size(), 3u);
    ranks.ExpectConsecutiveRows();
    // Three rows are less than a page of 25, so the first answer already marks the end. A board of
    // 1000 ends on a full page and needs one more, empty page to find that out.
    EXPECT_TRUE(ranks.panel->MaxDowned());
    // The first three widgets, in child order, hold ranks 1 to 3.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ranks.panel->RankBars()[i]->labelRank->text(), std::to_string(i + 1));
    for (int frame = 0; frame < 20; ++frame) ranks.Scroll(150);
    EXPECT_EQ(log.Count("> Req Ranks to leaderboard"), 1);
    EXPECT_EQ(ranks.Rows().size(), 3u);
}

TEST(RankPanelTest, TheIndicatorTimesOutAfterTenSecondsAndCloseWaitsForIt) {
    RankPanelFixture ranks({.boardIds = {"Level_01"}, .prepare = KeepNoBoardsFile});
    LogCapture log;
    ranks.panel->GetObject()->SetActive(true);
    ranks.panel->View(1, true, false);
    Harness& harness = ranks.online.harness;
    // The harness steps 60 frames to a second, so this stops just short of the ten-second limit.
    harness.RunFrames(60 * 9);  // 9 s
    EXPECT_TRUE(ranks.panel->IsLoading());
    // The empty answer has arrived by now, yet it does not end the loading state; the time limit
    // does that.
    EXPECT_TRUE(log.Contains("> Loaded ScoreList NULL[1]"));
    EXPECT_TRUE(harness.Click("btnClose"));
    harness.RunFrames(2);
    EXPECT_TRUE(ranks.panel->GetObject()->activeSelf());  // ignored while loading

    harness.RunFrames(60 * 2);
    // After 11 s in all the panel has given up, but the manager's status remains Request. The two
    // states are separate, which is why the next opening is affected.
    EXPECT_FALSE(ranks.panel->IsLoading());
    EXPECT_TRUE(log.Contains("Load RankList TimeOut"));
    EXPECT_EQ(gRankManager::instance()->eLOADED_STATUS(), gRankManager::eLoadStatus::Request);
    EXPECT_TRUE(ranks.Rows().empty());

    // The request still stands: the next opening is refused once, which clears it.
    ranks.panel->View(1, true, false);
    EXPECT_FALSE(ranks.panel->IsLoading());
    EXPECT_EQ(MsgBox::instance()->m_Bar.labelText->text(), "Please use it again after a while.");
    EXPECT_EQ(gRankManager::instance()->eLOADED_STATUS(), gRankManager::eLoadStatus::None);
    // The refusal set the status back to None, so this same call now starts a real request.
    ranks.panel->View(1, true, false);
    EXPECT_TRUE(ranks.panel->IsLoading());
    EXPECT_EQ(log.Count("> Request Load Ranking[1]"), 2);  // the refused one asked nothing

    // The second load meets the same unusable database, so it too has to run past ten seconds
    // before the close button works.
    harness.RunFrames(60 * 11);
    EXPECT_TRUE(harness.Click("btnClose"));
    harness.RunFrames(2);
    EXPECT_FALSE(ranks.panel->GetObject()->activeSelf());
}

TEST(RankPanelTest, APanelHiddenByItsOwnerWhileLoadingFetchesAgainWhenShown) {
    RankPanelFixture ranks({.rivalRows = 30, .boardIds = {"Level_01"}});
    ranks.panel->GetObject()->SetActive(true);
    ranks.panel->View(1, true, false);
    ASSERT_TRUE(ranks.panel->IsLoading());
    ranks.panel->GetObject()->SetActive(false);  // as the level select hides it
    ranks.online.harness.RunFrames(2);

    // Hiding the panel must not leave the unfinished request standing: the opening would then be
    // refused, as it is after a timeout, and no rows would come.
    ASSERT_TRUE(ranks.Open());
    EXPECT_FALSE(ranks.panel->IsLoading());
    EXPECT_EQ(ranks.Rows().size(), ranks.panel->RankBars().size());
    // The close button is ignored while loading, so a panel that closes here has really left that
    // state.
    EXPECT_TRUE(ranks.online.harness.Click("btnClose"));
    ranks.online.harness.RunFrames(2);
    EXPECT_FALSE(ranks.panel->GetObject()->activeSelf());
}

TEST(RankPanelTest, TwoFetchesInOneFrameMakeOneRequest) {
    RankPanelFixture ranks({.rivalRows = 30, .boardIds = {"Level_01"}});
    ASSERT_TRUE(ranks.Open());
    // Started after Open, so the lines of the first page are not counted.
    LogCapture log;
    (void)ranks.panel->StartRoutine(ranks.panel->DownLoadRanks(ranks.panel->MaxRank()));
    (void)ranks.panel->StartRoutine(ranks.panel->DownLoadRanks(ranks.panel->MaxRank()));
    // The two log lines mark different stages: the panel logs each fetch it is asked for, here
    // twice from rank 25, while the second line counts the requests that really go out, here one.
    EXPECT_EQ(log.Count("> Req Ranks to leaderboard : 25"), 2);
    EXPECT_EQ(log.Count("> Request Load Ranking[1]"), 1);
    ASSERT_TRUE(ranks.online.harness.RunUntil([&] { return !ranks.panel->IsLoading(); }, 10));
    // The second page brings the remaining 5 of 30 ranks, and being short of 25 it also ends the
    // board.
    EXPECT_EQ(ranks.panel->MaxRank(), 30);
    EXPECT_TRUE(ranks.panel->MaxDowned());
}

TEST(RankPanelTest, TheOwnBarShowsTheDashWhileLoadingThenThePlayersRankAndScore) {
    RankPanelFixture ranks({.rivalRows = 50, .boardIds = {"Level_01"}});
    // Submitted before the board is opened, so the first page load can already bring the player's
    // own record.
    ranks.online.Submit(1, 500000);
    ASSERT_TRUE(ranks.Open());
    const RankSlot& mine = *ranks.panel->m_myRankingBar;
    // The expected rank is read from the services, since it depends on the scores of the rivals.
    const auto record = ranks.online.services->PlayerRecord("Level_01");
    ASSERT_TRUE(record);
    EXPECT_EQ(mine.labelRank->text(), std::to_string(record->rank));
    EXPECT_EQ(mine.labelName->text(), "Tester");
    // Points are stored in hundredths: 500000 shows as 5000.00.
    EXPECT_EQ(mine.labelScore->text(), "5000.00");
    EXPECT_EQ(mine.sprFlag->spriteName(), "US");

    // No frame runs between this call and the next check, so the label is read while the load is
    // still under way.
    ranks.panel->View(1, true, false);
    EXPECT_EQ(mine.labelRank->text(), "-");  // the own rank is cleared until the top page comes
    ASSERT_TRUE(ranks.online.harness.RunUntil([&] { return !ranks.panel->IsLoading(); }, 10));
    EXPECT_EQ(mine.labelRank->text(), std::to_string(record->rank));
}

TEST(RankPanelTest, FlagsByCountryCodeWithTheNeutralFlagForUnknownCodes) {
    RankPanelFixture ranks({.rivalRows = 20, .boardIds = {"Level_01"}});
    ASSERT_TRUE(ranks.Open());
    const auto& atlas = RankSlot::FlagAtlas();
    ASSERT_TRUE(atlas);
    const auto& board = gRankManager::instance()->RANKS(1);
    for (const Row& row : ranks.Rows()) {
        SCOPED_TRACE(row.rank);
        // The country code itself is the sprite name in the atlas.
        EXPECT_EQ(row.flag, board.at(std::stoi(row.rank)).strCountry);
        EXPECT_NE(atlas->Find(row.flag), nullptr);
    }
    // Every country the local rivals come from has its own flag, as have the codes packing reads back.
    for (const char* code : {"KR", "US", "JP", "DE", "FR", "BR", "GB", "IN", "CA", "ES", "AA", "ZZ"})
        EXPECT_NE(atlas->Find(code), nullptr) << code;
    EXPECT_NE(atlas->Find(RankSlot::NEUTRAL_FLAG), nullptr);

    RankSlot& slot = *ranks.panel->RankBars()[0];
    const struct {
        const char* country;
        bool flagShown;
        const char* sprite;
    } cases[] = {
        {"KR", true, "KR"}, {"QQ", true, RankSlot::NEUTRAL_FLAG}, {"Empty", false, ""}, {"", false, ""}};
    // One slot is refilled for every case, so the two hidden cases also prove that the flag left
    // by "QQ" is switched off.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.country);
        slot.SetInfo(Someone(0, 1234, c.country));
        // Rank 0 stands for no rank and is written as a dash.
        EXPECT_EQ(slot.labelRank->text(), "-");
        EXPECT_EQ(slot.labelScore->text(), "12.34");
        EXPECT_EQ(slot.sprFlag->GetObject()->activeSelf(), c.flagShown);
        if (c.flagShown) {
            EXPECT_EQ(slot.sprFlag->spriteName(), c.sprite);
            EXPECT_NE(slot.sprFlag->atlasSprite(), nullptr);
        }
        // The code as text only where its flag is missing, and only for a developer.
        const bool missing = std::string(c.sprite) == RankSlot::NEUTRAL_FLAG;
        EXPECT_EQ(slot.labelFlagAdmin->GetObject()->activeSelf(), Define::READONLY_IS_ADMIN && missing);
    }
}

TEST(RankPanelTest, MultiFieldTypesWriteToTheSplitLabel) {
    RankPanelFixture ranks({.rivalRows = 5, .boardIds = {"Level_01"}});
    RankSlot& slot = *ranks.panel->m_myRankingBar;
    // The type is set first because it decides which of the two score labels SetInfo fills and
    // shows.
    slot.SetType({1, 1, 1, 1}, RankType::Zorvik);
    // Two fields are packed in one score: 37 shifted up by four bits is 592, and 5 in the low four
    // bits makes 597. The label shows them apart again as 37 and 5.
    slot.SetInfo(Someone(3, (37 << 4) | 5, "KR"));
    EXPECT_TRUE(slot.labelScoreSplit->GetObject()->activeSelf());
    EXPECT_FALSE(slot.labelScore->GetObject()->activeSelf());
    EXPECT_EQ(slot.labelScoreSplit->text(), " 37     5");
    // Going back to a single-value type has to bring the plain label back on the same slot; 8765
    // reads 87.65.
    slot.SetType({1, 1, 1, 1}, RankType::Point);
    slot.SetInfo(Someone(3, 8765, "KR"));
    EXPECT_TRUE(slot.labelScore->GetObject()->activeSelf());
    EXPECT_EQ(slot.labelScore->text(), "87.65");
}

// Every row wears the panel's fill from the panel's first showing, before any board has been
// asked for, so the own row is never a bare white box under its light text.
TEST(RankPanelTest, RowsHaveTheirFillBeforeAnyBoardIsOpened) {
    RankPanelFixture ranks({.boardIds = {"Level_01"}});
    ranks.panel->GetObject()->SetActive(true);
    ranks.online.harness.RunFrame();
    // The fill must differ from plain white, otherwise the comparisons below would also pass for
    // rows that were never coloured.
    ASSERT_NE(ranks.panel->colorBg, (Color{1, 1, 1, 1}));
    EXPECT_EQ(ranks.panel->m_myRankingBar->sprBg->color(), ranks.panel->colorBg);
    for (const Ref<RankSlot>& bar : ranks.panel->RankBars())
        EXPECT_EQ(bar->sprBg->color(), ranks.panel->colorBg);
}

TEST(RankPanelPictureTest, ABoardWithRivalsIsLegibleAtPhoneSize) {
    RankPanelFixture ranks({.rivalRows = 40, .boardIds = {"Level_01"}, .harness = {.offscreen = true}});
    ASSERT_NE(ranks.online.harness.Offscreen(), nullptr);
    ranks.online.Submit(1, 420000);
    ASSERT_TRUE(ranks.Open());
    ranks.online.harness.RunFrame();
    ASSERT_TRUE(
        ranks.online.harness.GetBoot().Render().SaveScreenshot(Harness::PicturePath("rank_panel.png")));
    std::vector<const ui::UILabel*> labels = {ranks.panel->labelTitle.Get()};
    for (const Ref<RankSlot>& bar : ranks.panel->RankBars())
        labels.insert(labels.end(), {bar->labelRank.Get(), bar->labelName.Get(), bar->labelScore.Get()});
    for (const ui::UILabel* label : labels) {
        // Labels of unused rows are skipped, as they may hold no text.
        if (!label->GetObject()->activeInHierarchy()) continue;
        SCOPED_TRACE(label->text());
        EXPECT_FALSE(label->text().empty());
        // Half a unit is allowed for rounding in the measured text size.
        EXPECT_LE(label->printedSize().x, label->width() + 0.5f);
        EXPECT_LE(label->printedSize().y, label->height() + 0.5f);
    }
    // Labels at the 360 x 640 window are at least 15 pixels tall.
    EXPECT_GE(ranks.panel->m_myRankingBar->labelName->fontSize() * ui::UIRoot::Scale(), 15.0f);
}
