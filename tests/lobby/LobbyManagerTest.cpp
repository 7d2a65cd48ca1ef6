// The lobby's home screen: its buttons, the back key closing the panel on top, the review
// prompt, the sign-in hint of the leaderboard buttons and equipping by an object's name.
#include <gtest/gtest.h>

#include "base/Define.h"
#include "data/GameString.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/ui/Builder.h"
#include "lobby/CharPanel.h"
#include "lobby/LevelPanel.h"
#include "lobby/LobbyFixture.h"
#include "lobby/NameId.h"
#include "lobby/RankPanel.h"
#include "lobby/RankSlot.h"
#include "persistence/DataManager.h"
#include "persistence/PrefsManager.h"
#include "services/GameSettings.h"
#include "services/GoogleServiceManager.h"
#include "services/SoundManager.h"
#include "services/gRankManager.h"
#include "support/TempDir.h"

namespace {

using namespace engine;

// Each test builds its own InLobby, acts through clicks, the back key or direct calls, and then
// reads panel objects, the manager singletons and captured log text. The tests share no fixture
// object, and a loop over levels or buttons makes a new lobby in each pass. This helper takes a
// null object as not shown, and it asks for activeInHierarchy, so a panel that is active itself
// but sits under a hidden parent counts as hidden too.
bool Shown(const SceneObject* object) {
    return object && object->activeInHierarchy();
}

// The rest of the name must be digits to its end. "LevelSlot_040" reads as decimal 40, "Slot_a_3"
// fails because its rest is "a_3", and the eleven-digit row fails because it does not fit an int.
TEST(NameIdTest, TheNumberAfterTheFirstUnderscoreIsTheWholeRest) {
    const struct {
        const char* name;
        std::optional<int> id;
    } rows[] = {{"Wexlor_3", 3}, {"CharSlot_12", 12}, {"LevelSlot_040", 40}, {"Wexlor", std::nullopt},
                {"Wexlor_", std::nullopt}, {"Slot_3a", std::nullopt}, {"Slot_a_3", std::nullopt},
                {"Slot_-3", std::nullopt}, {"Slot_99999999999", std::nullopt}};
    for (const auto& row : rows) EXPECT_EQ(NameId(row.name), row.id) << row.name;
}

TEST(LobbyManagerTest, TheBackKeyClosesThePanelOnTopThenOpensTheExitFlow) {
    InLobby app;
    app.Lobby().OnClickOptionPanel();
    app.Lobby().OnClickOpenInvenPanel();  // the characters over the options
    SceneObject* chars = app.Lobby().m_CharPanel->GetObject();
    SceneObject* options = app.Lobby().m_OptionPanel.Get();
    ASSERT_TRUE(Shown(chars));
    ASSERT_TRUE(Shown(options));
    app.BackKey();
    EXPECT_FALSE(Shown(chars));
    EXPECT_TRUE(Shown(options));
    app.BackKey();
    EXPECT_FALSE(Shown(options));
    // Closing the last panel and asking to quit take separate presses, so this must still be false
    // after the second one.
    EXPECT_FALSE(app.harness.Engine().QuitRequested());
    app.BackKey();  // nothing open: the exit flow, which quits at once with no exit picture
    EXPECT_TRUE(app.harness.Engine().QuitRequested());
}

TEST(LobbyManagerTest, ALeaderboardOpenInsideTheLevelSelectClosesBeforeIt) {
    InLobby app;
    ASSERT_TRUE(app.Click("btnLevelPanel"));
    LevelPanel& levels = *app.Lobby().m_LevelPanel;
    // The selected level is set by hand, in place of a tap on a level slot, before the leaderboard
    // opens.
    levels.m_nSelLevel = 1;
    levels.OpenRankPanel();
    SceneObject* rank = levels.m_RankPanel->GetObject();
    ASSERT_TRUE(Shown(rank));
    app.BackKey();
    EXPECT_FALSE(Shown(rank));
    EXPECT_TRUE(Shown(levels.GetObject()));
    app.BackKey();
    EXPECT_FALSE(Shown(levels.GetObject()));
    EXPECT_FALSE(app.harness.Engine().QuitRequested());
}

// The prompt's own layout comes with the options work; a stand-in template shows it was made.
SceneObject* BuildReviewStandIn() {
    ui::Builder ui;
    // The name matters: ReviewPanelsShown looks for a copy of this template by it.
    return ui.Panel(nullptr, {.name = "ReviewPanel", .depth = 50})->GetObject();
}

int ReviewPanelsShown() {
    int count = 0;
    // The "(Clone)" suffix limits the count to copies. The comparison gives 0 or 1, which is added
    // to the count.
    for (SceneObject* object : AllLiveObjects()) count += object->name() == "ReviewPanel(Clone)" && Shown(object);
    return count;
}

TEST(LobbyManagerTest, TheReviewPromptComesOnceAfterALevelGameFromLevelSix) {
    // Levels 5 and 6 lie on either side of the limit, so the same steps must give no prompt and
    // then one.
    for (const int level : {5, 6}) {
        SCOPED_TRACE(level);
        InLobby app;
        Templates::Register("ReviewPanel", BuildReviewStandIn);
        DataManager::instance()->LEVEL(level);
        // The return mode is static and is read on entry, so it has to be set before Reenter.
        GameSettings::eLobbyReturnMode = eLobbyPanel::Level;
        ASSERT_TRUE(app.Reenter());
        EXPECT_EQ(ReviewPanelsShown(), level == 6 ? 1 : 0);
        EXPECT_EQ(PrefsManager::CONFIRM_REVIEW(), level == 6);
        // The player comes back to the level select, with the prompt over it.
        EXPECT_TRUE(Shown(app.Lobby().m_LevelPanel->GetObject()));
        ASSERT_TRUE(app.Reenter());
        // At level 6 the stored flag now holds the prompt back. Zero also needs the first prompt
        // to be gone, since any shown copy is counted.
        EXPECT_EQ(ReviewPanelsShown(), 0);
    }
}

TEST(LobbyManagerTest, WithoutTheReviewTemplateThePromptWaitsAndSaysWhy) {
    InLobby app;
    engine::Templates::Unregister("ReviewPanel");
    // Level 8 is past the limit, so the level cannot be what holds the prompt back here.
    DataManager::instance()->LEVEL(8);
    LogCapture log;
    EXPECT_FALSE(app.Lobby().tryShowReviewPanel());
    // The flag stays unset on failure; setting it would use up the one prompt without the player
    // seeing it.
    EXPECT_FALSE(PrefsManager::CONFIRM_REVIEW());
    EXPECT_TRUE(log.Contains("# ReviewPanel"));
}

TEST(LobbyManagerTest, SignedOutTheLeaderboardButtonsShowOnlyTheSignInHint) {
    for (const char* button : {"btnStarRank", "btnQuestRank"}) {
        SCOPED_TRACE(button);
        InLobby app;
        ASSERT_TRUE(app.Click(button));
        EXPECT_TRUE(app.StatusShown());
        EXPECT_EQ(app.Status(), GameString::instance()->GetString(eString::GOOGLE_LOGIN));
        // The hint is no panel, so the back key has nothing to close.
        EXPECT_EQ(app.Lobby().TopPanel(), nullptr);
        EXPECT_FALSE(Shown(app.Lobby().m_StarRankPanel->GetObject()));
        EXPECT_FALSE(Shown(app.Lobby().m_QuestRankPanel->GetObject()));
        // The hint goes after 1.5 s.
        app.harness.RunFrames(91);
        // At 60 frames a second, 90 frames make 1.5 s, so 91 is one frame past it.
        EXPECT_FALSE(app.StatusShown());
    }
}

TEST(LobbyManagerTest, EquippingByNameTakesTheNumberAfterTheUnderscore) {
    InLobby app;
    SceneObject* named = CreateObject("Wexlor_3");
    app.Lobby().OnClickEquipWexlor(named);
    EXPECT_EQ(DataManager::instance()->EQUIP_CHAR(), 3);
    LogCapture log;
    app.Lobby().OnClickEquipWexlor(CreateObject("Wexlor"));
    // A name without a number leaves the earlier choice of 3 in place.
    EXPECT_EQ(DataManager::instance()->EQUIP_CHAR(), 3);
    EXPECT_TRUE(log.Contains("no number after the first _ in 'Wexlor'"));
}

TEST(LobbyManagerTest, TheHomeButtonsClickAsPressedAndTheDeveloperButtonIsForDeveloperBuilds) {
    InLobby app;
    // The button exists exactly when the constant is true, so this holds in both kinds of build.
    EXPECT_EQ(FindObject("btnAdmin") != nullptr, Define::READONLY_IS_ADMIN);
    EXPECT_EQ(FindObject("btnPlayQuest"), nullptr);
    EXPECT_FALSE(Shown(app.Lobby().m_MultiPanel.Get()));
    ASSERT_TRUE(app.Click("btnWeeklyPanel"));
    const auto& channels = SoundManager::instance()->audioList();
    EXPECT_TRUE(std::any_of(channels.begin(), channels.end(), [](const SoundManager::cAudio& c) {
        // A channel may have no source, so sr is tested before it is asked whether it plays.
        return c.eId == eSound::UI_CLICK && c.sr && c.sr->isPlaying();
    }));
    EXPECT_TRUE(Shown(app.Lobby().m_WeeklyPanel.Get()));
    EXPECT_EQ(SoundManager::instance()->bgmName(), "Bgm_Lobby");
}

// Rankings and Quest Ranks open boards that exist: rivals no better than a player can be, and the
// player's own row with the sum of their bests, written as a stage's score is, under a title
// saying what the board adds up.
TEST(LobbyBoardsTest, RankingsAndQuestRanksShowFilledBoards) {
    // Signed in to the run's own game services, whose boards hold rivals.
    const TempDir data;
    data.Write("settings.json", R"({"rival_rows": 40})");
    InLobby app({.dataFolder = data.Str()}, false);
    ASSERT_TRUE(app.harness.RunUntil([] { return GoogleServiceManager::instance()->IS_CONNECTED(); }, 60));
    // Bests played while signed out, before the boards were kept: the opening reports them.
    PrefsManager::SetLevelBestScore(1001, 7846);
    PrefsManager::SetLevelBestScore(1002, 9000);
    PrefsManager::SetLevelBestScore(2203, 6150);  // a weekly stage
    const struct {
        const char* button;
        RankPanel* panel;
        int rankNo;
        eString title;
        const char* ownScore;
        int stages;  // that feed the board: a rival is at most a full score on each
    } boards[] = {{"btnStarRank", app.Lobby().m_StarRankPanel.Get(), gRankManager::LEVEL_STAR_RANKNO,
                   eString::BOARD_LEVEL_TOTAL, "168.46", 40},
                  {"btnQuestRank", app.Lobby().m_QuestRankPanel.Get(), gRankManager::QUEST_RANKNO,
                   eString::BOARD_WEEKLY_TOTAL, "61.50", 7}};
    for (const auto& b : boards) {
        SCOPED_TRACE(b.button);
        LogCapture log;
        ASSERT_TRUE(app.Click(b.button));
        RankPanel& panel = *b.panel;
        ASSERT_TRUE(Shown(panel.GetObject()));
        ASSERT_TRUE(app.harness.RunUntil([&] { return !panel.IsLoading(); }, 60));
        EXPECT_FALSE(log.Contains("Please use it again after a while."));
        EXPECT_EQ(panel.RankNo(), b.rankNo);
        EXPECT_EQ(panel.labelTitle->text(), GameString::instance()->GetString(b.title));
        const auto& rows = gRankManager::instance()->RANKS(b.rankNo);
        ASSERT_FALSE(rows.empty());
        int shown = 0;
        for (const Ref<RankSlot>& bar : panel.RankBars()) {
            if (!Shown(bar->GetObject())) continue;
            ++shown;
            const cUser& row = rows.at(std::stoi(bar->GetObject()->name()));
            EXPECT_EQ(bar->labelName->text(), row.strName);
            EXPECT_EQ(bar->labelScore->text(), gRankManager::GetScoreString(row.nScore, RankType::Percent));
        }
        EXPECT_EQ(shown, static_cast<int>(panel.RankBars().size()));
        for (const auto& [rank, row] : rows) EXPECT_LE(row.nScore, b.stages * 10000) << row.strName;
        const RankSlot& mine = *panel.m_myRankingBar;
        EXPECT_EQ(mine.labelScore->text(), b.ownScore);
        EXPECT_NE(mine.labelRank->text(), "-");
        app.BackKey();
        EXPECT_FALSE(Shown(panel.GetObject()));
    }
}

}  // namespace
