// A week's change pays the week's top three once, across runs of the game on their own data
// folders, against the real boards service on a real redis-server. The game and the service read
// one manual clock: week 30 in the first runs, week 31 in the later ones.
#include <httplib.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "base/MsgBox.h"
#include "boards/support/BoardsFixture.h"
#include "boards/support/ClockedBoards.h"
#include "lobby/PanelFixture.h"
#include "lobby/WeeklyPanel.h"
#include "persistence/DataManager.h"
#include "persistence/PrefsManager.h"
#include "scenes/ui/LobbyExtraPanels.h"
#include "services/GameSettings.h"
#include "services/GoogleServiceManager.h"
#include "services/gRankManager.h"
#include "support/TempDir.h"

namespace {

using Json = nlohmann::json;
using platform::DateTime;

const DateTime kWeek30 = *DateTime::FromCivil(2026, 7, 22, 12);  // Wednesday of week 30
const DateTime kWeek31 = *DateTime::FromCivil(2026, 7, 29, 12);
constexpr int kBoard30 = 230;

class WeeklyPayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_redis.Start());
        ASSERT_TRUE(m_service.Start(m_redis.Address()));
    }

    /// A player outside the game, with a score on a board.
    void Rival(const std::string& name, int rankNo, std::int64_t score) {
        httplib::Client client("127.0.0.1", m_service.Port());
        const auto made = client.Post("/v1/players", Json{{"name", name}, {"country", "US"}}.dump(), "application/json");
        ASSERT_TRUE(made && made->status == 201);
        const Json player = Json::parse(made->body);
        const httplib::Headers headers = {{"Authorization", "Bearer " + player["token"].get<std::string>()}};
        const std::string body = Json{{"player", player["player"]}, {"value", score * 1000 + 658}}.dump();
        const auto sent = client.Post(("/v1/boards/Level_" + std::to_string(rankNo) + "/scores").c_str(), headers,
                                      body, "application/json");
        ASSERT_TRUE(sent && sent->status == 200) << (sent ? sent->body : "no answer");
    }

    /// The rows of a board on the service.
    std::size_t Rows(int rankNo) {
        httplib::Client client("127.0.0.1", m_service.Port());
        const auto got = client.Get(("/v1/boards/Level_" + std::to_string(rankNo) + "/scores?count=25").c_str());
        return got && got->status == 200 ? Json::parse(got->body)["rows"].size() : 0;
    }

    /// One run of the game on a folder at a moment: signed in to the service, the weekly panel
    /// hosted and shown; `during` runs while it lives.
    void Run(const TempDir& folder, const DateTime& utc, const std::function<void(PanelFixture&)>& during) {
        m_service.SetNow(utc);
        PanelFixture run(HarnessOptions{.dataFolder = folder.Str()}, false);
        ASSERT_FALSE(gRankManager::WEEKLY_LAST_RANK_DISABLE);
        run.harness.Clock().Set(utc);
        ASSERT_TRUE(run.Host(BuildWeeklyPanel));
        ASSERT_TRUE(Until(run, [] { return GoogleServiceManager::instance()->IS_CONNECTED(); }));
        run.Open();
        during(run);
        PrefsManager::FlushAtExit();
    }

    /// Runs frames, in real time for the network's answers, until `done` holds (10 s at most).
    static bool Until(PanelFixture& run, const std::function<bool()>& done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            run.harness.RunFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    /// A few more frames in real time, for what should not happen.
    static void Settle(PanelFixture& run) {
        for (int i = 0; i < 100; ++i) {
            run.harness.RunFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    void Folder(const TempDir& folder, const std::string& name) const {
        folder.Write("settings.json", "{\"boards_url\": \"" + m_service.Url() + "\", \"player_name\": \"" + name + "\"}");
    }

    /// Week 30: the player's run scores on the week's board.
    void PlayWeek30(const TempDir& folder, std::int64_t score) {
        const std::size_t before = Rows(kBoard30);
        Run(folder, kWeek30, [&](PanelFixture& run) {
            ASSERT_EQ(GameSettings::GetWeeklyCurRankNo(), kBoard30);
            gRankManager::instance()->SubmitScore(GameSettings::GetWeeklyCurRankNo(), score);
            ASSERT_TRUE(Until(run, [&] { return Rows(kBoard30) == before + 1; }));
        });
    }

    boards_test::RedisServer m_redis;
    boards_test::ClockedBoards m_service;
};

TEST_F(WeeklyPayTest, AWeeksChangePaysTheTopThreeOnce) {
    const TempDir ana, dan;
    Folder(ana, "Ana");
    Folder(dan, "Dan");
    PlayWeek30(ana, 9000);
    Rival("Rex", kBoard30, 8000);
    Rival("Sol", kBoard30, 7000);
    PlayWeek30(dan, 5000);  // fourth

    int anaGold = 0;
    // Week 31: Ana's first showing reads rank 1 on week 30's board and pays 10,000.
    Run(ana, kWeek31, [&](PanelFixture& run) {
        WeeklyPanel& weekly = run.Component<WeeklyPanel>();
        EXPECT_TRUE(weekly.objLastWeekBtn->activeSelf());
        EXPECT_EQ(weekly.labelRewardGold->text(), "10,000\n5,000\n1,000");
        EXPECT_EQ(GameSettings::GetWeeklyLastRankNo(), kBoard30);
        ASSERT_TRUE(Until(run, [] { return PrefsManager::DB_WEEKLY_REWARD_WEEK() == kBoard30; }));
        anaGold = DataManager::instance()->GOLD();
        EXPECT_GE(anaGold, 10000);
        EXPECT_EQ(PrefsManager::DB_WEEKLY_REWARD_GOLD(), 0);
        EXPECT_EQ(MsgBox::instance()->BoxText(), "Weekly Reward : 10,000");
        // Shown again in the run: nothing more.
        weekly.OnClickClose();
        run.Open();
        Settle(run);
        EXPECT_EQ(DataManager::instance()->GOLD(), anaGold);
    });
    // The next run, still week 31: nothing more either.
    Run(ana, kWeek31, [&](PanelFixture& run) {
        Settle(run);
        EXPECT_EQ(DataManager::instance()->GOLD(), anaGold);
        EXPECT_FALSE(MsgBox::instance()->IsBoxVisible());
    });
    // Dan, fourth: the week is settled with no gold.
    Run(dan, kWeek31, [&](PanelFixture& run) {
        const int before = DataManager::instance()->GOLD();
        ASSERT_TRUE(Until(run, [] { return PrefsManager::DB_WEEKLY_REWARD_WEEK() == kBoard30; }));
        EXPECT_EQ(PrefsManager::DB_WEEKLY_REWARD_GOLD(), 0);
        Settle(run);
        EXPECT_EQ(DataManager::instance()->GOLD(), before);
        EXPECT_FALSE(MsgBox::instance()->IsBoxVisible());
    });
    // Week 30's board is closed: a late score from Dan's run is refused and the board stays as it was.
    Run(dan, kWeek31, [&](PanelFixture& run) {
        gRankManager::instance()->SubmitScore(kBoard30, 9999);
        Settle(run);
        EXPECT_EQ(Rows(kBoard30), 4u);
    });
}

}  // namespace
