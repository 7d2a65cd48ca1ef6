// The weekly challenge panel as the lobby shows it: the week and its time left from the platform
// clock, the play button that follows the key count while the panel is open, the payment, the
// week's board and the reward rules, with the real store, tables and message box.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "base/Define.h"
#include "base/MsgBox.h"
#include "data/GameString.h"
#include "data/TableManager.h"
#include "engine/core/Log.h"
#include "engine/render/SdlOffscreenBackend.h"
#include "engine/ui/UILabel.h"
#include "lobby/LobbyFixture.h"
#include "lobby/LobbyManager.h"
#include "lobby/PanelFixture.h"
#include "lobby/RankPanel.h"
#include "lobby/RankSlot.h"
#include "lobby/WeeklyPanel.h"
#include "persistence/DataManager.h"
#include "persistence/PrefsManager.h"
#include "persistence/Ticket.h"
#include "platform/store/PreferenceStore.h"
#include "platform/store/WriteFault.h"
#include "services/GameSettings.h"
#include "services/gRankManager.h"
#include "scenes/ui/LobbyExtraPanels.h"
#include "services/CommonManager.h"
#include "services/GameSettings.h"
#include "support/TempDir.h"

using engine::LogCapture;
using platform::DateTime;

namespace {

DateTime Utc(int year, int month, int day, int hour, int minute = 0) {
    return *DateTime::FromCivil(year, month, day, hour, minute);
}

bool Shown(const engine::Ref<engine::SceneObject>& object) {
    return object && object->activeInHierarchy();
}

template <class T>
bool Shown(const engine::Ref<T>& component) {
    return component && component->GetObject()->activeInHierarchy();
}

/// Keys stored, counting from now, so none comes due before the test says.

class WeeklyPanelTest : public ::testing::Test {
protected:
    WeeklyPanelTest() {
        // The harness clock keeps UTC as local time (offset 0).
        At(Utc(2026, 3, 4, 12));
        EXPECT_TRUE(fixture.Host(BuildWeeklyPanel));
    }
    void At(const DateTime& utc) { fixture.harness.Clock().Set(utc); }
    void SetKeys(int keys) { SetKeysNow(keys); }
    WeeklyPanel& Weekly() { return fixture.Component<WeeklyPanel>(); }
    MsgBox& Box() { return *MsgBox::instance(); }

    PanelFixture fixture;
};

// The challenge's clock runs 7 hours behind UTC, and its week ends at Sunday 00:00 of that clock.
TEST_F(WeeklyPanelTest, TheTimeLeftCountsToSundayMidnightSevenHoursBehindUtc) {
    const struct {
        DateTime utc;
        const char* text;
        int week;  // US calendar: 1 March 2026 starts week 10
    } cases[] = {
        {Utc(2026, 3, 1, 6, 59), "Left Time : 0d 0h", 9},     // Saturday 23:59 there
        {Utc(2026, 3, 1, 7, 0), "Left Time : 7d 0h", 10},     // Sunday 00:00 there: a whole week
        {Utc(2026, 3, 1, 17, 0), "Left Time : 6d 14h", 10},   // Sunday 10:00 there
        {Utc(2026, 3, 1, 10, 0), "Left Time : 6d 21h", 10},   // Sunday 03:00 there
        {Utc(2026, 3, 7, 12, 30), "Left Time : 0d 18h", 10},  // Saturday 05:30 there
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utc.ToIsoText());
        At(c.utc);
        LogCapture log;
        fixture.Open();
        EXPECT_EQ(Weekly().labelLeftTime->text(), c.text);
        EXPECT_EQ(GameSettings::WEEK_OF_YEAR, c.week);
        EXPECT_TRUE(log.Contains("> Update Date[" + std::to_string(c.week) + "] : "));
        Weekly().OnClickClose();
        fixture.harness.RunFrame();
    }
}

// The text is worked out at each showing and stays while the panel is open.
TEST_F(WeeklyPanelTest, TheTimeLeftIsWorkedOutAtEachShowingOnly) {
    At(Utc(2026, 3, 1, 7, 0));
    fixture.Open();
    At(Utc(2026, 3, 2, 7, 0));
    fixture.harness.RunFrames(3);
    EXPECT_EQ(Weekly().labelLeftTime->text(), "Left Time : 7d 0h");
    Weekly().OnClickClose();
    fixture.Open();
    EXPECT_EQ(Weekly().labelLeftTime->text(), "Left Time : 6d 0h");
}

TEST_F(WeeklyPanelTest, TheWeekNumberReadOutShowsInTheDeveloperViewOnly) {
    for (const bool adminView : {false, true}) {
        Global::IS_ADMIN_VIEW = adminView;
        fixture.Open();
        EXPECT_EQ(Shown(Weekly().labelAdminWeekNo), adminView);
        EXPECT_EQ(Weekly().labelAdminWeekNo->text(), "Week 10");
        Weekly().OnClickClose();
    }
}

// The key widget on the panel regenerates keys at every showing, not only the first, and the play
// button follows at once both ways.
TEST_F(WeeklyPanelTest, ThePlayButtonFollowsTheKeysWhileThePanelIsOpen) {
    SetKeys(0);
    fixture.Open();
    Weekly().OnClickClose();
    fixture.harness.RunFrame();
    fixture.Open();
    EXPECT_EQ(engine::FindObjectsOfType<Ticket>().size(), 1u);
    EXPECT_FALSE(Shown(Weekly().objTicketBtn));
    EXPECT_TRUE(Shown(Weekly().objGoldBtn));
    EXPECT_EQ(Weekly().labelStartGold->text(), "Play 300");

    fixture.harness.Clock().Advance(DataManager::TICKET_REFILL_MINUTE * 60);
    ASSERT_TRUE(fixture.harness.RunUntil([] { return DataManager::instance()->TICKET() == 1; }, 120));
    EXPECT_TRUE(Shown(Weekly().objTicketBtn));
    EXPECT_FALSE(Shown(Weekly().objGoldBtn));

    ASSERT_TRUE(DataManager::instance()->ConsumeTicket());
    EXPECT_FALSE(Shown(Weekly().objTicketBtn));
    EXPECT_TRUE(Shown(Weekly().objGoldBtn));

    // Closed, the panel no longer listens; it picks the button again when shown.
    Weekly().OnClickClose();
    DataManager::instance()->IncreaseTicket(1);
    EXPECT_TRUE(Weekly().objGoldBtn->activeSelf());
    fixture.Open();
    EXPECT_TRUE(Shown(Weekly().objTicketBtn));
}

TEST_F(WeeklyPanelTest, PlayingWithNoKeySaysSoAndChangesNothing) {
    SetKeys(0);
    DataManager::instance()->GOLD(500);
    fixture.Open();
    Weekly().OnClickPlayByTicket();
    EXPECT_EQ(Box().VisibleFace(), MsgBox::kFaceBar);
    EXPECT_EQ(Box().StatusText(), "Not enough Key");
    fixture.harness.RunFrames(3);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), PanelFixture::kHostScene);
    EXPECT_EQ(DataManager::instance()->TICKET(), 0);
    EXPECT_EQ(DataManager::instance()->GOLD(), 500);
    EXPECT_EQ(GameSettings::eLobbyReturnMode, eLobbyPanel::Home);
}

TEST_F(WeeklyPanelTest, PlayingWithGoldNeedsThreeHundred) {
    SetKeys(0);
    DataManager::instance()->GOLD(299);
    fixture.Open();
    LogCapture log;
    ASSERT_TRUE(fixture.harness.Click("btnPlayByGold"));
    fixture.harness.RunFrames(3);
    EXPECT_EQ(Box().StatusText(), "Not enough gold.");
    EXPECT_EQ(DataManager::instance()->GOLD(), 299);
    EXPECT_FALSE(log.Contains("Gold_Key"));
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), PanelFixture::kHostScene);

    DataManager::instance()->GOLD(300);
    ASSERT_TRUE(fixture.harness.Click("btnPlayByGold"));
    ASSERT_TRUE(
        fixture.harness.RunUntil([] { return engine::SceneManager::ActiveSceneName() == "Quest"; }, 10));
    EXPECT_EQ(DataManager::instance()->GOLD(), 0);
    EXPECT_EQ(log.Count("> Analytics : Gold_Key Mode=2"), 1);
    EXPECT_EQ(GameSettings::instance()->GAME_MODE, GameMode::Quest);
}

// Through the panel's own buttons: a key play spends exactly one key and no gold (from a full
// key ring too, which starts the regeneration), a gold play 300 gold and no key; either way the
// week's stage starts.
TEST(WeeklyPanelPriceTest, APlaySpendsExactlyItsPrice) {
    const struct {
        int keys;
        const char* button;
        int keysAfter, goldAfter;
    } cases[] = {{DataManager::MAX_TICKET, "btnPlayByTicket", DataManager::MAX_TICKET - 1, 500},
                 {3, "btnPlayByTicket", 2, 500},
                 {1, "btnPlayByTicket", 0, 500},
                 {0, "btnPlayByGold", 0, 500 - GameSettings::GOLD_WEEKLY_PLAY}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.keys) + " keys");
        PanelFixture fixture;
        ASSERT_TRUE(fixture.Host(BuildWeeklyPanel));
        SetKeysNow(c.keys);
        DataManager::instance()->GOLD(500);
        fixture.Open();
        ASSERT_TRUE(fixture.harness.Click(c.button));
        ASSERT_TRUE(
            fixture.harness.RunUntil([] { return engine::SceneManager::ActiveSceneName() == "Quest"; }, 10));
        EXPECT_EQ(DataManager::instance()->TICKET(), c.keysAfter);
        EXPECT_EQ(PrefsManager::USER_TICKET(), c.keysAfter);  // as stored
        EXPECT_EQ(DataManager::instance()->GOLD(), c.goldAfter);
        EXPECT_EQ(GameSettings::instance()->STAGE_NO, 203);  // week 10
    }
}

// The packaged resources with a stage table that lacks the weekly stages.
class ResourcesWithoutWeeklyStages {
public:
    ResourcesWithoutWeeklyStages() {
        namespace fs = std::filesystem;
        const fs::path packaged = Harness::PackagedResources();
        for (const fs::directory_entry& entry : fs::directory_iterator(packaged)) {
            if (entry.path().filename() != "Table")
                fs::create_directory_symlink(entry.path(), m_root.Path() / entry.path().filename());
        }
        fs::create_directory(m_root.Path() / "Table");
        for (const char* name : {"tb_char.xml", "tb_gamestring.xml"})
            fs::create_symlink(packaged / "Table" / name, m_root.Path() / "Table" / name);
        std::ifstream in(packaged / "Table" / "tb_stage.xml");
        std::string kept, line;
        while (std::getline(in, line)) {
            if (line.find("nLevel=\"20") == std::string::npos) kept += line + "\n";
        }
        m_root.Write("Table/tb_stage.xml", kept);
    }
    std::string Root() const { return m_root.Str(); }

private:
    TempDir m_root;
};

// A week whose stage is missing from the table takes no payment, so none is ever lost.
TEST(WeeklyPanelStageTest, AMissingWeeklyStageTakesNoPayment) {
    const ResourcesWithoutWeeklyStages resources;
    PanelFixture fixture({.resourceRoot = resources.Root()});
    ASSERT_NE(TableManager::instance()->GetTbStage(1), nullptr);
    ASSERT_TRUE(fixture.Host(BuildWeeklyPanel));
    SetKeysNow(3);
    DataManager::instance()->GOLD(900);
    fixture.Open();
    LogCapture log;
    WeeklyPanel& weekly = fixture.Component<WeeklyPanel>();
    weekly.OnClickPlayByTicket();
    weekly.OnClickPlayByGold();
    fixture.harness.RunFrames(2);
    EXPECT_EQ(log.Count("# no weekly stage 203 in Table/tb_stage: nothing is paid"), 2);  // week 10
    EXPECT_EQ(DataManager::instance()->TICKET(), 3);
    EXPECT_EQ(DataManager::instance()->GOLD(), 900);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), PanelFixture::kHostScene);
}

// Signed out, the board waits for sign-in behind the sign-in hint; closing stops the wait.
TEST_F(WeeklyPanelTest, TheBoardOpensOnceThePlayerSignsIn) {
    const int listeners = GoogleServiceManager::ActionGoogleConnected.Count();
    fixture.Open();
    EXPECT_EQ(Box().StatusText(), "Sign in to see the rankings.");
    EXPECT_FALSE(Shown(Weekly().m_RankPanelCur));
    EXPECT_EQ(GoogleServiceManager::ActionGoogleConnected.Count(), listeners + 1);

    SignIn::Now();
    EXPECT_TRUE(Shown(Weekly().m_RankPanelCur));
    EXPECT_FALSE(Shown(Weekly().m_RankPanelLast));
    EXPECT_EQ(Weekly().labelWeekOfYear->text(), "This Week");
    EXPECT_EQ(GoogleServiceManager::ActionGoogleConnected.Count(), listeners);

    // Signed in, the last week's board opens at once; the current one again on its tab.
    Weekly().OnClickChangeLastWeek();
    EXPECT_FALSE(Shown(Weekly().m_RankPanelCur));
    EXPECT_TRUE(Shown(Weekly().m_RankPanelLast));
    EXPECT_EQ(Weekly().labelWeekOfYear->text(), "Last Week");
    Weekly().OnClickChangeCurWeek();
    EXPECT_TRUE(Shown(Weekly().m_RankPanelCur));
}

TEST_F(WeeklyPanelTest, ClosingStopsWaitingForSignIn) {
    const int listeners = GoogleServiceManager::ActionGoogleConnected.Count();
    fixture.Open();
    Weekly().OnClickChangeLastWeek();
    EXPECT_EQ(GoogleServiceManager::ActionGoogleConnected.Count(), listeners + 2);
    Weekly().OnClickClose();
    EXPECT_FALSE(fixture.panel->activeSelf());
    EXPECT_EQ(GoogleServiceManager::ActionGoogleConnected.Count(), listeners);
    SignIn::Now();
    EXPECT_FALSE(Shown(Weekly().m_RankPanelCur));
    EXPECT_FALSE(Shown(Weekly().m_RankPanelLast));
}

// The panel hides the lobby's remote panels while it is up and shows them again on closing.
TEST_F(WeeklyPanelTest, TheRemotePanelsGiveWayWhileThePanelIsUp) {
    CommonManager& common = *CommonManager::instance();
    ASSERT_TRUE(common.objUpdateBtn);
    common.m_bRemoteInited = true;  // the remote values have arrived
    common.REMOTE_VERSION = Define::BUNDLE_VERSION + 1;  // an update is offered
    common.ShowRemotePanel();
    ASSERT_TRUE(common.objUpdateBtn->activeSelf());
    fixture.Open();
    EXPECT_FALSE(common.objUpdateBtn->activeSelf());
    // The lobby's back key sends the top panel this message.
    engine::SendMessage(fixture.panel.Get(), "OnClickClose");
    EXPECT_FALSE(fixture.panel->activeSelf());
    EXPECT_TRUE(common.objUpdateBtn->activeSelf());
}

// With one board for every week: no last-week tab, no table of the top three's gold (which nobody
// wins) but the line that rewards start later, and a stored reward never paid.
TEST_F(WeeklyPanelTest, WithOneBoardForEveryWeekNoRewardIsPaid) {
    ASSERT_TRUE(Weekly().bLastRankDisable);
    At(Utc(2026, 7, 27, 12));  // week 31: last week's board 230
    PrefsManager::DB_WEEKLY_REWARD_WEEK(229);
    PrefsManager::DB_WEEKLY_REWARD_GOLD(1500);
    fixture.Open();
    EXPECT_FALSE(Shown(Weekly().objLastWeekBtn));
    EXPECT_FALSE(Shown(Weekly().objRewardTable));
    EXPECT_FALSE(Shown(Weekly().labelRewardGold));
    EXPECT_FALSE(Shown(Weekly().labelRewardRule));
    ASSERT_TRUE(Shown(Weekly().labelRewardLater));
    EXPECT_EQ(Weekly().labelRewardLater->text(),
              GameString::instance()->GetString(eString::WEEKLY_REWARDS_LATER));
    EXPECT_NE(Weekly().labelRewardLater->text().find("later"), std::string::npos);
    EXPECT_EQ(DataManager::instance()->GOLD(), 0);
    EXPECT_EQ(PrefsManager::DB_WEEKLY_REWARD_GOLD(), 1500);
    EXPECT_FALSE(Box().IsBoxVisible());
}

// With the weekly boards apart, a stored reward is paid once, once its week has closed; the week
// stays stored as settled.
TEST_F(WeeklyPanelTest, AStoredRewardIsPaidOnceInALaterWeek) {
    const struct {
        DateTime utc;
        int storedBoard;
        int lastBoard;
        bool paid;
    } cases[] = {
        {Utc(2026, 7, 27, 12), 229, 230, true},   // week 31: an older week's reward
        {Utc(2026, 7, 20, 12), 229, 229, true},   // week 30: the week that has just closed
        {Utc(2026, 7, 20, 12), 230, 229, false},  // week 30's own board: the week is still running
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.storedBoard);
        PanelFixture local;
        gRankManager::WEEKLY_LAST_RANK_DISABLE = false;
        local.harness.Clock().Set(c.utc);
        ASSERT_TRUE(local.Host(BuildWeeklyPanel));
        WeeklyPanel& weekly = local.Component<WeeklyPanel>();
        ASSERT_FALSE(weekly.bLastRankDisable);
        GameSettings::REWARD = GameSettings::WEEKLY_REWARD;
        PrefsManager::DB_WEEKLY_REWARD_WEEK(c.storedBoard);
        PrefsManager::DB_WEEKLY_REWARD_GOLD(1500);
        LogCapture log;
        local.Open();
        EXPECT_EQ(GameSettings::GetWeeklyLastRankNo(), c.lastBoard);
        EXPECT_TRUE(log.Contains("> try Receive Weekly Reward : " + std::to_string(c.lastBoard) + ", " +
                                 std::to_string(c.storedBoard) + ", 1500"));
        EXPECT_TRUE(Shown(weekly.objLastWeekBtn));
        EXPECT_TRUE(Shown(weekly.labelRewardGold));
        EXPECT_FALSE(Shown(weekly.labelRewardLater));
        EXPECT_EQ(weekly.labelRewardGold->text(), "10,000\n5,000\n1,000");
        EXPECT_EQ(DataManager::instance()->GOLD(), c.paid ? 1500 : 0);
        EXPECT_EQ(MsgBox::instance()->IsBoxVisible(), c.paid);
        if (c.paid) {
            EXPECT_EQ(MsgBox::instance()->BoxText(), "Weekly Reward : 1,500");
        }
        EXPECT_EQ(log.Count("> Analytics : Weekly_Reward Gold=1500"), c.paid ? 1 : 0);
        EXPECT_EQ(PrefsManager::DB_WEEKLY_REWARD_WEEK(), c.storedBoard);
        EXPECT_EQ(PrefsManager::DB_WEEKLY_REWARD_GOLD(), c.paid ? 0 : 1500);

        // Shown again, the panel pays nothing more.
        weekly.OnClickClose();
        local.Open();
        EXPECT_EQ(DataManager::instance()->GOLD(), c.paid ? 1500 : 0);
    }
}

// The receipt of a reward (the gold and the cleared record) is one write group: on a full disk it
// is kept whole and stored once there is room; when the run ends first the reward is still owed,
// and the next run pays it, once.
TEST(WeeklyRewardSaveTest, AReceiptOnAFullDiskIsKeptWholeAndNeverPaidTwice) {
    ASSERT_TRUE(platform::sqlite::InstallWriteFaultHook());
    for (const bool runEndsFirst : {false, true}) {
        SCOPED_TRACE(runEndsFirst ? "the run ends before there is room" : "room comes back in the run");
        TempDir save;
        const auto stored = [&](const char* key) {
            platform::PreferenceStore raw;
            EXPECT_TRUE(raw.Open(save.Path()));
            return raw.GetInt(key);
        };
        // One run of the lobby on the save; the panel pays what is owed when it is first shown.
        const auto run = [&](const std::function<void(PanelFixture&)>& during) {
            PanelFixture local(HarnessOptions{.dataFolder = save.Str()});
            PrefsManager::CloseStore();  // opened again through the hook
            local.harness.Clock().Set(Utc(2026, 7, 27, 12));
            ASSERT_TRUE(local.Host(BuildWeeklyPanel));
            local.Component<WeeklyPanel>().bLastRankDisable = false;
            during(local);
            PrefsManager::FlushAtExit();
            PrefsManager::CloseStore();
        };
        run([&](PanelFixture& local) {
            PrefsManager::DB_WEEKLY_REWARD_WEEK(229);
            PrefsManager::DB_WEEKLY_REWARD_GOLD(1500);
            platform::sqlite::ArmWriteFault(platform::sqlite::FaultKind::Full, 1);
            local.Open();
            EXPECT_EQ(DataManager::instance()->GOLD(), 1500);  // what will be stored
            EXPECT_EQ(stored("DB_GOLD"), 0);
            EXPECT_EQ(stored("DB_WEEKLY_GOLD"), 1500);
            if (runEndsFirst) return;
            platform::sqlite::DisarmWriteFault();
            local.harness.Clock().Advance(PrefsManager::kStoreRetrySeconds);
            local.harness.RunFrames(2);
            EXPECT_EQ(stored("DB_GOLD"), 1500);
            EXPECT_EQ(stored("DB_WEEKLY_GOLD"), 0);
        });
        platform::sqlite::DisarmWriteFault();
        run([&](PanelFixture& local) {
            local.Open();
            EXPECT_EQ(DataManager::instance()->GOLD(), 1500);
        });
        EXPECT_EQ(stored("DB_GOLD"), 1500);
        EXPECT_EQ(stored("DB_WEEKLY_GOLD"), 0);
    }
}

// A rank read for the week that has just ended records its reward, shows it and pays it, once: a
// settled week records nothing again, and a rank past the top three records no gold.
TEST_F(WeeklyPanelTest, ARankRecordsItsRewardAndPaysItOnce) {
    At(Utc(2026, 7, 27, 12));
    GameSettings::REWARD = GameSettings::WEEKLY_REWARD;
    fixture.Open();
    Weekly().OnActionWeeklyReward(2);
    EXPECT_EQ(PrefsManager::DB_WEEKLY_REWARD_WEEK(), 230);
    EXPECT_EQ(PrefsManager::DB_WEEKLY_REWARD_GOLD(), 0);
    EXPECT_EQ(DataManager::instance()->GOLD(), 5000);
    EXPECT_TRUE(Shown(Weekly().m_MyReward.objRoot));
    EXPECT_EQ(Weekly().m_MyReward.labelGold->text(), "5,000");
    // The week is settled: another rank changes nothing.
    Weekly().OnActionWeeklyReward(1);
    EXPECT_EQ(DataManager::instance()->GOLD(), 5000);
    // The current week's board hides the group.
    Weekly().OpenCurRankPanel();
    EXPECT_FALSE(Shown(Weekly().m_MyReward.objRoot));
    // A week later, rank 4 records the week with no gold.
    At(Utc(2026, 8, 3, 12));
    Weekly().UpdateLeftTime();
    Weekly().OnActionWeeklyReward(4);
    EXPECT_EQ(PrefsManager::DB_WEEKLY_REWARD_WEEK(), 231);
    EXPECT_EQ(PrefsManager::DB_WEEKLY_REWARD_GOLD(), 0);
    EXPECT_EQ(DataManager::instance()->GOLD(), 5000);
}

// The panel drawn for real at the phone size: legible at half the canvas's pixels.
TEST(WeeklyPanelPictureTest, TheWeeklyPanelAtPhoneSize) {
    // Signed in to the local game services, whose week's board holds rivals.
    const TempDir data;
    data.Write("settings.json", R"({"rival_rows": 40})");
    PanelFixture fixture({.offscreen = true, .dataFolder = data.Str()}, false);
    const engine::SdlOffscreenBackend* pixels = fixture.harness.Offscreen();
    ASSERT_NE(pixels, nullptr);
    fixture.harness.Clock().Set(Utc(2026, 3, 1, 17, 0));
    SetKeysNow(3);
    ASSERT_TRUE(fixture.Host(BuildWeeklyPanel));
    fixture.Open();
    fixture.harness.RunFrames(2 * 60);  // signed in, the board loaded and the sign-in hint gone
    ASSERT_TRUE(GoogleServiceManager::instance()->IS_CONNECTED());
    const std::string path = Harness::PicturePath("weekly_panel.png");
    ASSERT_TRUE(fixture.harness.GetBoot().Render().SaveScreenshot(path));
    EXPECT_TRUE(std::filesystem::exists(path));
    // The key button's green at the bottom centre (canvas y -500 is 410 px below the centre).
    const auto button = pixels->ReadPixel(180 - 60, 320 + 250);
    EXPECT_GT(button.g, button.r + 30);
}

}  // namespace

namespace {

float Luminance(const engine::Color& c) {
    return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}

std::vector<const RankSlot*> ShownRows(const RankPanel& board) {
    std::vector<const RankSlot*> rows;
    for (const engine::Ref<RankSlot>& bar : board.RankBars()) {
        if (bar && bar->GetObject()->activeInHierarchy()) rows.push_back(bar.Get());
    }
    return rows;
}

// Through the real lobby, signed in to the run's own game services whose boards hold rivals
// (the `rival_rows` setting): every opening of the weekly panel loads the week's board, with the
// rivals' rows and the player's own row, light text on the rows' dark fill; no fetch is refused
// for a panel that does not count as shown yet.
TEST(WeeklyPanelLobbyTest, EveryOpeningLoadsTheWeeksBoardWithRivalsAndTheOwnRow) {
    const TempDir data;
    data.Write("settings.json", R"({"rival_rows": 40})");
    InLobby app({.dataFolder = data.Str()}, false);
    ASSERT_TRUE(app.harness.RunUntil([] { return GoogleServiceManager::instance()->IS_CONNECTED(); }, 60));
    WeeklyPanel& weekly = *app.Lobby().m_WeeklyPanel->GetComponent<WeeklyPanel>();
    LogCapture log;
    for (int opening = 1; opening <= 3; ++opening) {
        SCOPED_TRACE("opening " + std::to_string(opening));
        ASSERT_TRUE(app.Click("btnWeeklyPanel"));
        const RankPanel& board = *weekly.m_RankPanelCur;
        ASSERT_TRUE(
            app.harness.RunUntil([&] { return !board.IsLoading() && !ShownRows(board).empty(); }, 60));
        EXPECT_EQ(board.RankNo(), gRankManager::WEEKLY_RANKNO_OFFSET);
        const auto& rivals = gRankManager::instance()->RANKS(board.RankNo());
        ASSERT_EQ(rivals.size(), static_cast<std::size_t>(gRankManager::LOAD_COUNT_AT_WIFI));  // a page of 40
        for (const RankSlot* row : ShownRows(board)) {
            const int rank = std::stoi(row->GetObject()->name());
            EXPECT_EQ(row->labelRank->text(), std::to_string(rank));
            EXPECT_EQ(row->labelName->text(), rivals.at(rank).strName);
            EXPECT_NE(row->labelScore->text(), "-");
        }
        const RankSlot& mine = *board.m_myRankingBar;
        EXPECT_TRUE(mine.GetObject()->activeInHierarchy());
        EXPECT_EQ(mine.labelName->text(), DataManager::instance()->GOOGLE_USER_NAME());
        EXPECT_FALSE(mine.labelName->text().empty());
        EXPECT_EQ(mine.sprBg->color(), board.colorBg);
        for (const auto& label : {mine.labelName, mine.labelRank, mine.labelScore})
            EXPECT_GT(Luminance(label->color()) - Luminance(mine.sprBg->color()), 0.5f)
                << label->GetObject()->name();
        app.BackKey();
        ASSERT_FALSE(weekly.GetObject()->activeInHierarchy());
    }
    EXPECT_EQ(log.Count("> Request Load Ranking[200]"), 3);
    EXPECT_FALSE(log.Contains("routine not started"));
}

}  // namespace
