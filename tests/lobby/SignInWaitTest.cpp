// Waiting for sign-in before a leaderboard opens, through the real lobby: the level select and the
// weekly challenge wait for sign-in behind the sign-in hint, the lobby's own leaderboard buttons
// only show the hint. The game services' sign-in is held unanswered until a case answers it.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "data/GameString.h"
#include "data/TableManager.h"
#include "lobby/LevelPanel.h"
#include "lobby/LobbyFixture.h"
#include "lobby/RankPanel.h"
#include "lobby/WeeklyPanel.h"
#include "persistence/DataManager.h"
#include "services/GameSettings.h"
#include "services/GoogleServiceManager.h"
#include "services/SignInWait.h"
#include "services/gRankManager.h"

namespace {

using namespace engine;

bool BoardShown(const Ref<RankPanel>& panel, int nRankNo) {
    return panel && panel->GetObject()->activeInHierarchy() && panel->RankNo() == nRankNo;
}

WeeklyPanel& Weekly(InLobby& app) {
    return *app.Lobby().m_WeeklyPanel->GetComponent<WeeklyPanel>();
}

// A screen that asks for a board: how to reach it, ask (and ask for another), close it, and
// whether the board asked for last is up.
struct Screen {
    const char* name;
    bool waits;
    std::function<void(InLobby&)> open;
    std::function<void(InLobby&)> ask;
    std::function<void(InLobby&)> askAnother;
    std::function<void(InLobby&)> close;
    std::function<bool(InLobby&)> lastBoardShown;
};

const Screen kScreens[] = {
    {"level select", true,
     [](InLobby& app) {
         DataManager::instance()->LEVEL(5);
         ASSERT_TRUE(app.Click("btnLevelPanel"));
     },
     [](InLobby& app) { ASSERT_TRUE(app.Click("btnRank_3")); },
     [](InLobby& app) { ASSERT_TRUE(app.Click("btnRank_5")); },
     [](InLobby& app) { ASSERT_TRUE(app.Click("btnLevelClose")); },
     [](InLobby& app) {
         const LevelPanel& levels = *app.Lobby().m_LevelPanel;
         // The second request of a case asks for level 5; the others for level 3.
         return BoardShown(levels.m_RankPanel, TableManager::instance()->GetTbStageRankNo(levels.m_nSelLevel)) &&
                levels.m_RankPanel->labelTitle &&
                levels.m_RankPanel->labelTitle->text() == "Lv" + std::to_string(levels.m_nSelLevel);
     }},
    {"weekly challenge", true, [](InLobby& app) { ASSERT_TRUE(app.Click("btnWeeklyPanel")); },
     [](InLobby& app) { Weekly(app).OnClickChangeCurWeek(); },
     [](InLobby& app) { Weekly(app).OnClickChangeCurWeek(); },
     [](InLobby& app) { ASSERT_TRUE(app.Click("btnClose")); },
     [](InLobby& app) { return BoardShown(Weekly(app).m_RankPanelCur, GameSettings::GetWeeklyCurRankNo()); }},
    {"lobby rankings", false, [](InLobby&) {}, [](InLobby& app) { ASSERT_TRUE(app.Click("btnStarRank")); },
     [](InLobby& app) { ASSERT_TRUE(app.Click("btnStarRank")); }, [](InLobby&) {},
     [](InLobby& app) { return BoardShown(app.Lobby().m_StarRankPanel, gRankManager::LEVEL_STAR_RANKNO); }},
};

enum class Step { Open, SignIn, SignInFails, Ask, AskAnother, HintTime, Close, LongWait, LeaveLobby };

TEST(SignInWaitTest, ABoardOpensOnceSignedInAndNeverForAWaitThatWasDropped) {
    using enum Step;
    const struct {
        const char* name;
        std::vector<Step> steps;
        bool waitingOpens;  // the level select's and the weekly challenge's board in the end
        bool lobbyOpens;    // the lobby's own board in the end
        bool stillWaiting;  // a waiting screen still waits for sign-in in the end
    } cases[] = {
        {"signed in already", {SignIn, Open, Ask}, true, true, false},
        {"signs in while the hint is up", {Open, Ask, SignIn}, true, false, false},
        {"signs in after the hint has gone", {Open, Ask, HintTime, SignIn}, true, false, false},
        {"sign-in fails", {Open, Ask, SignInFails}, false, false, false},
        {"asked after sign-in failed", {SignInFails, Open, Ask}, false, false, false},
        {"sign-in never answers", {Open, Ask, LongWait}, false, false, true},
        {"closed before sign-in answers", {Open, Ask, Close, SignIn}, false, false, false},
        {"lobby left before sign-in answers", {Open, Ask, LeaveLobby, SignIn}, false, false, false},
        {"asked twice, then signed in", {Open, Ask, AskAnother, SignIn}, true, false, false},
        {"asked twice, never answered", {Open, Ask, AskAnother}, false, false, true},
    };
    for (const Screen& screen : kScreens) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(screen.name) + ": " + c.name);
            InLobby app;
            ASSERT_TRUE(app.pending.Asked());
            const std::string hint = GameString::instance()->GetString(eString::GOOGLE_LOGIN);
            const int listeners = GoogleServiceManager::ActionGoogleConnected.Count();
            bool signedIn = false;
            for (const Step step : c.steps) {
                switch (step) {
                    case Open: screen.open(app); break;
                    case SignIn:
                        app.pending.Complete(true);
                        signedIn = true;
                        break;
                    case SignInFails: app.pending.Complete(false); break;
                    case Ask:
                    case AskAnother:
                        (step == Ask ? screen.ask : screen.askAnother)(app);
                        // Signed out, every request puts the hint up; signed in, none does.
                        EXPECT_EQ(app.StatusShown() && app.Status() == hint, !signedIn);
                        break;
                    case HintTime:
                        app.harness.RunFrames(static_cast<int>(SignInWait::HINT_SECONDS * 60) + 1);
                        EXPECT_FALSE(app.StatusShown());
                        break;
                    case Close: screen.close(app); break;
                    case LongWait: app.harness.RunFrames(600); break;
                    case LeaveLobby: ASSERT_TRUE(app.Reenter()); break;
                }
            }
            app.harness.RunFrame();
            EXPECT_EQ(screen.lastBoardShown(app), screen.waits ? c.waitingOpens : c.lobbyOpens);
            // One wait at most per screen: a second request replaces the first.
            EXPECT_EQ(GoogleServiceManager::ActionGoogleConnected.Count(),
                      listeners + (screen.waits && c.stillWaiting ? 1 : 0));
        }
    }
}

}  // namespace
