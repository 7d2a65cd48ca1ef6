// The level select: each slot's face from the player's progress and best scores, the list opened
// at the level last left, the turn of the two-faced buttons, and the level leaderboards.
#include <gtest/gtest.h>

#include <cmath>

#include "base/Global.h"
#include "data/GameString.h"
#include "data/TableManager.h"
#include "engine/core/Log.h"
#include "engine/ui/Builder.h"
#include "lobby/LevelPanel.h"
#include "lobby/LevelSlot.h"
#include "lobby/LobbyFixture.h"
#include "lobby/RankPanel.h"
#include "lobby/TurnForButton.h"
#include "persistence/DataManager.h"
#include "persistence/PrefsManager.h"
#include "services/GoogleServiceManager.h"

namespace {

using namespace engine;

// Finds a slot by its object's name, not by m_nLevel, so a test can check the level a slot took
// against the name it was given. The match is of the whole name: 1 finds LevelSlot_1 and not
// LevelSlot_10. Returns null when no slot has the name, and most callers dereference the result at
// once.
LevelSlot* SlotOf(LevelPanel& levels, int level) {
    for (LevelSlot* slot : levels.Slots()) {
        if (slot->GetObject()->name() == "LevelSlot_" + std::to_string(level)) return slot;
    }
    return nullptr;
}

// Each test gets its own InLobby, already in the lobby and signed out until the test raises the
// sign-in event.
class LevelPanelTest : public ::testing::Test {
protected:
    // Opens the panel through its button, as a player does, and looks it up in the current lobby
    // on each call. A failed click is recorded without ending the test, since gtest's ASSERT
    // macros cannot be used in a function that returns a value.
    LevelPanel& Open() {
        EXPECT_TRUE(app.Click("btnLevelPanel"));
        return *app.Lobby().m_LevelPanel;
    }
    InLobby app;
};

TEST(LevelPanelScrollTest, TheListOpensTwoRowsAboveTheLevelLastLeft) {
    // Rows hold four levels, so level 17 is in row (17 - 1) / 4 = 4 and the list opens at row 4 -
    // 2 = 2. Levels 0 to 12 would give zero or less and stay at 0; 41, one past the last level,
    // gives the same row as 40.
    const struct {
        int lastLevel, row;
    } rows[] = {{0, 0}, {1, 0}, {12, 0}, {13, 1}, {17, 2}, {24, 3}, {40, 7}, {41, 7}};
    for (const auto& r : rows) EXPECT_EQ(LevelPanel::ScrollRow(r.lastLevel), r.row) << r.lastLevel;
}

TEST_F(LevelPanelTest, SlotsShowLockedUnlockedAndClearedLevelsWithTheirBestScores) {
    // The lobby is already loaded here, so the slots must read progress and scores when the panel
    // opens, not when the scene starts.
    DataManager::instance()->LEVEL(5);
    // Best scores are stored under the stage id, 1001 for level 1, in hundredths of a percent:
    // 8765 shows as 87.65.
    PrefsManager::SetLevelBestScore(1001, 8765);
    PrefsManager::SetLevelBestScore(1004, 10000);
    PrefsManager::LAST_LEVEL_STAGE(3);
    LevelPanel& levels = Open();
    ASSERT_EQ(levels.Slots().size(), 40u);
    for (int level = 1; level <= 40; ++level) {
        const LevelSlot* slot = SlotOf(levels, level);
        ASSERT_NE(slot, nullptr) << level;
        EXPECT_EQ(slot->m_nLevel, level);
        EXPECT_EQ(slot->labelLevelOpen->text(), std::to_string(level));
        EXPECT_EQ(slot->IsUnlocked(), level <= 5) << level;
        EXPECT_EQ(slot->objClose->activeSelf(), level > 5) << level;
    }
    const struct {
        int level;
        const char* best;
    } scores[] = {{1, "87.65"}, {2, "0.00"}, {4, "100.00"}, {5, "0.00"}};
    for (const auto& s : scores) EXPECT_EQ(SlotOf(levels, s.level)->labelLevelBest->text(), s.best) << s.level;
    // The level last left stands out in red; the others keep their colour.
    EXPECT_EQ(SlotOf(levels, 3)->labelLevelOpen->color(), LevelSlot::kLastPlayedColor);
    EXPECT_NE(SlotOf(levels, 2)->labelLevelOpen->color(), LevelSlot::kLastPlayedColor);
    EXPECT_TRUE(SlotOf(levels, 1)->objHasRank->activeSelf());
}

TEST_F(LevelPanelTest, SlotsBeyondTheLastLevelHideAndNamesWithoutANumberAreIgnored) {
    // Taken without opening the panel, because the extra slots must be in the grid before the
    // opening sets the slots up.
    LevelPanel& levels = *app.Lobby().m_LevelPanel;
    ui::Builder ui;
    SceneObject* beyond = ui.Widget(levels.gridLevel, {.name = "LevelSlot_41"})->GetObject();
    beyond->AddComponent<LevelSlot>();
    SceneObject* unnamed = ui.Widget(levels.gridLevel, {.name = "LevelSlot"})->GetObject();
    unnamed->AddComponent<LevelSlot>();
    LogCapture log;
    Open();
    EXPECT_FALSE(beyond->activeSelf());
    EXPECT_TRUE(unnamed->activeSelf());
    EXPECT_EQ(unnamed->GetComponent<LevelSlot>()->m_nLevel, 1);
    EXPECT_TRUE(log.Contains("no number after the first _ in 'LevelSlot'"));
}

TEST_F(LevelPanelTest, TheListOpensAtTheLevelLastLeftWithinItsBounds) {
    // A row is 180 high: level 21 opens at row 3, so 3 x 180 = 540. Level 40 would need 7 x 180 =
    // 1260 but is held at 788, the end of the list.
    const struct {
        int lastLevel;
        float offset;  // rows x the cell height, held within the list
    } rows[] = {{1, 0}, {17, 360}, {20, 360}, {21, 540}, {40, 788}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.lastLevel);
        PrefsManager::LAST_LEVEL_STAGE(r.lastLevel);
        ASSERT_TRUE(app.Reenter());
        // Fetched again after each return to the lobby; a reference from the round before would
        // belong to the lobby that was left.
        LevelPanel& levels = Open();
        const Vec3 at = levels.scrollStage->transform()->localPosition();
        EXPECT_FLOAT_EQ(at.y, r.offset);
        EXPECT_EQ(at.y, std::round(at.y));
        // The clip offset moves opposite to the list's own position, which keeps the visible
        // window in place while the slots scroll under it.
        EXPECT_FLOAT_EQ(levels.scrollStage->GetComponent<ui::UIPanel>()->clipOffset().y, -r.offset);
    }
}

TEST_F(LevelPanelTest, ATurnShrinksSwapsTheFacesOnceAndGrowsBack) {
    LevelPanel& levels = Open();
    LevelSlot& slot = *SlotOf(levels, 1);
    TurnForButton& turn = *slot.objOpen->GetComponent<TurnForButton>();
    // A turn of one second makes the frame counts below readable at 60 frames a second: 30 to
    // shrink, 30 to grow. Shrinking from 1 to 0.2 passes 0.6 half way down, at frame 15. Frame 31
    // is just past the swap and frame 62 just past the end.
    turn.Duration = 1;
    const Transform& face = *slot.objOpen->transform();
    slot.Turn();
    app.harness.RunFrames(15);  // a quarter of a second: half way down
    EXPECT_NEAR(face.localScale().x, 0.6f, 0.03f);
    EXPECT_TRUE(turn.objToggle1->activeSelf());
    app.harness.RunFrames(16);
    EXPECT_FALSE(turn.objToggle1->activeSelf());
    EXPECT_TRUE(turn.objToggle2->activeSelf());
    EXPECT_LT(face.localScale().x, 0.3f);
    app.harness.RunFrames(31);
    EXPECT_FLOAT_EQ(face.localScale().x, 1);
    EXPECT_FLOAT_EQ(face.localScale().y, 1);
    EXPECT_TRUE(turn.objToggle2->activeSelf());
    // The slot's turn never plays its level.
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Lobby");
}

TEST_F(LevelPanelTest, ThePanelFadesInAtEveryOpening) {
    const ui::UIPanel& panel = *app.Lobby().m_LevelPanel->GetComponent<ui::UIPanel>();
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        Open();
        // The click has run a single frame, so the fade must have started again from low alpha, on
        // the second opening as well.
        EXPECT_LT(panel.alpha(), 0.6f);
        app.harness.RunFrames(10);
        EXPECT_FLOAT_EQ(panel.alpha(), 1);
        app.Lobby().m_LevelPanel->OnClickClose();
    }
}

TEST_F(LevelPanelTest, TheModeButtonTurnsEverySlotToItsBestScore) {
    LevelPanel& levels = Open();
    LogCapture log;
    ASSERT_TRUE(app.Click("btnToggleMode"));
    app.harness.RunFrames(60);
    EXPECT_TRUE(log.Contains("> Toggle : False"));  // the mode button's own face has turned first
    for (LevelSlot* slot : levels.Slots()) {
        const TurnForButton* turn = slot->objOpen->GetComponent<TurnForButton>();
        EXPECT_TRUE(turn->objToggle2->activeSelf()) << slot->m_nLevel;  // locked slots turned too
    }
}

TEST_F(LevelPanelTest, ALevelLeaderboardWaitsForSignInUntilThePanelCloses) {
    DataManager::instance()->LEVEL(3);
    LevelPanel& levels = Open();
    SceneObject* rank = levels.m_RankPanel->GetObject();
    // A locked level, and a level without a board, ask nothing.
    levels.OnClickRank(SlotOf(levels, 9)->GetObject());
    EXPECT_FALSE(app.StatusShown()) << app.Status();
    TableManager::instance()->ParseXml(
        "<Table><Object nLevel=\"45\" nStageId=\"1045\" szBlock1=\"02\" nRankNo=\"0\"/></Table>",
        TableManager::eType_Xml::eStage);
    Global::IS_ADMIN_VIEW = true;  // even the developer view opens no board that is not there
    // A bare object without a LevelSlot is enough, as the level is taken from the number in its
    // name.
    levels.OnClickRank(CreateObject("LevelSlot_45"));
    EXPECT_FALSE(app.StatusShown()) << app.Status();
    // The flag is global and would carry over into later tests in the same process.
    Global::IS_ADMIN_VIEW = false;

    ASSERT_TRUE(app.Click("btnRank_3"));
    // The chosen level is kept while sign-in is awaited, so the event can open the right board.
    EXPECT_EQ(levels.m_nSelLevel, 3);
    EXPECT_EQ(app.Status(), GameString::instance()->GetString(eString::GOOGLE_LOGIN));
    EXPECT_FALSE(rank->activeSelf());
    GoogleServiceManager::ActionGoogleConnected.Raise();
    EXPECT_TRUE(rank->activeSelf());

    rank->SetActive(false);
    levels.OnClickRank(SlotOf(levels, 1)->GetObject());
    // Closing must drop the waiting request, or the next sign-in would bring up a board the player
    // has walked away from. The check below reads the board's own active flag, which a closed
    // panel around it cannot mask.
    levels.OnClickClose();
    GoogleServiceManager::ActionGoogleConnected.Raise();
    EXPECT_FALSE(rank->activeSelf());
}

// The trophy of the first locked level (one past the player's level) opens no board, not even
// once sign-in comes; the trophy of the player's own level does.
TEST_F(LevelPanelTest, TheBoardOfTheFirstLockedLevelStaysClosed) {
    DataManager::instance()->LEVEL(3);
    LevelPanel& levels = Open();
    SceneObject* rank = levels.m_RankPanel->GetObject();
    // The locked level goes first, while no board has been opened yet, so the board number must
    // still read 0 after its round.
    for (const int level : {4, 3}) {
        SCOPED_TRACE(level);
        // Both levels have a board in the table, so level 4 is refused for being locked and not
        // for lacking one.
        ASSERT_NE(TableManager::instance()->GetTbStageRankNo(level), 0);
        levels.OnClickRank(SlotOf(levels, level)->GetObject());
        GoogleServiceManager::ActionGoogleConnected.Raise();
        EXPECT_EQ(rank->activeSelf(), level == 3);
        EXPECT_EQ(levels.m_RankPanel->RankNo(),
                  level == 3 ? TableManager::instance()->GetTbStageRankNo(3) : 0);
    }
}

}  // namespace
