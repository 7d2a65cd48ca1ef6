// The game's client of the shared boards against the real crumbala-boards over a real
// redis-server on loopback, with its outbox in a temporary data folder.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "boards/support/BoardsFixture.h"
#include "engine/core/MainThreadQueue.h"
#include "platform/online/NetworkGameServices.h"
#include "support/TempDir.h"

namespace {

using platform::online::NetworkGameServices;
using platform::online::NetworkGameServicesConfig;
using platform::online::ScorePage;

// Every test gets its own redis and boards process. The helpers turn the callback calls into
// blocking ones: start the request, drain m_queue until the callback has filled an optional, then
// return its content.
class NetworkGameServicesTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_redis.Start());
        // The port is picked here and kept, because it is part of each client's url and a test
        // that stops the service has to start it again at the same address.
        m_port = boards_test::FreePort();
        ASSERT_TRUE(m_service.Start(m_redis.Address(), {}, m_port));
    }

    // Two instances made over the same folder stand for two runs of the game: the second finds the
    // credentials and the outbox the first left there. The short retry interval lets a waiting
    // outbox empty soon after the service is back.
    std::unique_ptr<NetworkGameServices> Services(const TempDir& folder, const std::string& name) {
        NetworkGameServicesConfig config;
        config.url = "http://127.0.0.1:" + std::to_string(m_port);
        config.dataFolder = folder.Path();
        config.boardIds = {"Level_01", "Level_02"};
        config.displayName = name;
        config.retryEvery = std::chrono::milliseconds(50);
        config.timeout = std::chrono::milliseconds(1000);
        return std::make_unique<NetworkGameServices>(std::move(config));
    }

    // If no answer comes, the expectation records the failure and false is returned, so a caller's
    // ASSERT_TRUE also ends the test.
    bool SignIn(NetworkGameServices& services) {
        std::optional<bool> ok;
        services.Authenticate([&](bool success, const std::string&) { ok = success; });
        EXPECT_TRUE(boards_test::DrainUntil(m_queue, [&] { return ok.has_value(); }));
        return ok.value_or(false);
    }

    // Success does not mean that the service has the score: with the service stopped, a report
    // that was only put in the outbox succeeds too. PendingSubmissions() tells the two apart.
    std::pair<bool, std::string> Report(NetworkGameServices& services, const std::string& board, std::int64_t value) {
        std::optional<std::pair<bool, std::string>> result;
        services.ReportScore(board, value, [&](bool success, const std::string& error) { result = {success, error}; });
        EXPECT_TRUE(boards_test::DrainUntil(m_queue, [&] { return result.has_value(); }));
        return result.value_or(std::pair{false, "no answer"});
    }

    ScorePage Top(platform::online::Leaderboard& board) {
        std::optional<ScorePage> page;
        board.LoadTopScores([&](const ScorePage& got) { page = got; });
        EXPECT_TRUE(boards_test::DrainUntil(m_queue, [&] { return page.has_value(); }));
        return page.value_or(ScorePage{});
    }

    // Gives one "rank name value" text per row, such as "1 Ana 4000000". A page without scores
    // gives an empty list, just like an empty board, so a test about a failed page has to look at
    // page.scores itself.
    static std::vector<std::string> Rows(const ScorePage& page) {
        std::vector<std::string> out;
        for (const auto& row : page.scores.value_or(std::vector<platform::online::ScoreRecord>{}))
            out.push_back(std::to_string(row.rank) + " " + row.displayName + " " + std::to_string(row.value));
        return out;
    }

    engine::MainThreadQueue m_queue;
    boards_test::RedisServer m_redis;
    boards_test::BoardsProcess m_service;
    int m_port = 0;
};

TEST_F(NetworkGameServicesTest, SignsInOnceAndKeepsItsIdAndTokenForTheUserAlone) {
    TempDir folder;
    std::string id;
    {
        auto services = Services(folder, "Ana <3");
        ASSERT_TRUE(SignIn(*services));
        // Copied out because the first instance ends with this block, and the second one must come
        // up with the same id.
        id = services->LocalUser()->id;
        EXPECT_EQ(id.size(), 32u);
        EXPECT_EQ(services->LocalUser()->displayName, "Ana _3");  // what the service takes
    }
    struct stat info {};
    // The mask drops the file type bits from st_mode, leaving the permissions: 0600 is read and
    // write for the owner and nothing for group or others.
    ASSERT_EQ(stat((folder.Path() / NetworkGameServices::kCredentialsFileName).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    auto again = Services(folder, "Ana");
    ASSERT_TRUE(SignIn(*again));
    EXPECT_EQ(again->LocalUser()->id, id);
    // The second search starts one character past the first "new player", so finding nothing means
    // that the service logged no second registration.
    EXPECT_EQ(m_service.Log().find("new player", m_service.Log().find("new player") + 1), std::string::npos)
        << "signed in twice:\n" << m_service.Log();
}

TEST_F(NetworkGameServicesTest, SubmissionsMadeWhileTheServiceIsDownWaitInOrderAndGoWhenItIsBack) {
    TempDir folder;
    {
        auto services = Services(folder, "Ana");
        ASSERT_TRUE(SignIn(*services));
        // This score has to reach the service while it is up: it is the row that the stale page
        // shows later.
        ASSERT_TRUE(Report(*services, "Level_01", 4000000).first);
        auto board = services->CreateLeaderboard("Level_01", 25);
        const ScorePage fresh = Top(*board);
        EXPECT_FALSE(fresh.stale);
        EXPECT_EQ(Rows(fresh), (std::vector<std::string>{"1 Ana 4000000"}));

        m_service.Stop();
        // The lower value comes second on purpose. It shows that the outbox keeps the order of the
        // reports and not of the values, and that sending 5000000 after 6000000 does not lower the
        // board.
        for (const std::int64_t value : {6000000, 5000000}) EXPECT_TRUE(Report(*services, "Level_01", value).first);
        EXPECT_TRUE(Report(*services, "Level_02", 7000000).first);
        EXPECT_EQ(services->PendingSubmissions(), 3u);
        // What was fetched last, marked as such.
        const ScorePage stale = Top(*board);
        EXPECT_TRUE(stale.stale);
        EXPECT_EQ(Rows(stale), (std::vector<std::string>{"1 Ana 4000000"}));
        // The player's own standing is kept along with the rows, and it must be there before the
        // next line reads through it.
        ASSERT_TRUE(stale.player);
        EXPECT_EQ(stale.player->rank, 1);
    }
    // The outbox kept them across the end of the run, in the order they were made.
    {
        // Reads the file directly once the first instance is gone and before the next one exists,
        // so nothing can send or remove rows meanwhile.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((folder.Path() / NetworkGameServices::kOutboxFileName).c_str(), &db), SQLITE_OK);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, "SELECT board, value FROM outbox ORDER BY seq", -1, &statement, nullptr);
        std::vector<std::string> kept;
        while (sqlite3_step(statement) == SQLITE_ROW)
            kept.push_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))) + " " +
                           std::to_string(sqlite3_column_int64(statement, 1)));
        sqlite3_finalize(statement);
        sqlite3_close(db);
        EXPECT_EQ(kept, (std::vector<std::string>{"Level_01 6000000", "Level_01 5000000", "Level_02 7000000"}));
    }
    // Only the boards process was stopped. Redis ran on, so the 4000000 from before is still on
    // the board when the waiting scores arrive.
    ASSERT_TRUE(m_service.Start(m_redis.Address(), {}, m_port));
    auto services = Services(folder, "Ana");
    ASSERT_TRUE(SignIn(*services));
    // No new report is made here: signing in and draining the queue must be enough to send what
    // the earlier run left.
    EXPECT_TRUE(boards_test::DrainUntil(m_queue, [&] { return services->PendingSubmissions() == 0; }));
    auto first = services->CreateLeaderboard("Level_01", 25);
    auto second = services->CreateLeaderboard("Level_02", 25);
    const ScorePage page = Top(*first);
    EXPECT_FALSE(page.stale);
    // Level_01 was sent 4000000, 6000000 and 5000000, and one row with the best of them remains.
    EXPECT_EQ(Rows(page), (std::vector<std::string>{"1 Ana 6000000"}));
    EXPECT_EQ(Rows(Top(*second)), (std::vector<std::string>{"1 Ana 7000000"}));
}

TEST_F(NetworkGameServicesTest, ASubmissionTheServiceRefusesFailsItsReportAndLeavesTheOutbox) {
    TempDir folder;
    auto services = Services(folder, "Ana");
    ASSERT_TRUE(SignIn(*services));
    // An unreachable service leaves a score waiting, but a refusal is final: the report fails with
    // the HTTP status in its error and nothing stays behind to be retried.
    const auto [ok, error] = Report(*services, "Level_01", 10'001'000);  // past a stage's best score
    EXPECT_FALSE(ok);
    EXPECT_NE(error.find("422"), std::string::npos) << error;
    EXPECT_EQ(services->PendingSubmissions(), 0u);
    EXPECT_FALSE(Report(*services, "Level_77", 1000).first);  // a board the game does not define
    // A valid score after the two failures still gets through, so a refused one does not hold up
    // those behind it.
    EXPECT_TRUE(Report(*services, "Level_01", 9'000'000).first);
}

TEST_F(NetworkGameServicesTest, WithoutTheServiceAndNothingKeptSignInFailsAndPagesSayWhy) {
    // Stopped before the client exists, and the folder is new, so there are neither credentials
    // nor an earlier page to fall back on.
    m_service.Stop();
    TempDir folder;
    auto services = Services(folder, "Ana");
    EXPECT_FALSE(SignIn(*services));
    auto board = services->CreateLeaderboard("Level_01", 25);
    const ScorePage page = Top(*board);
    // The scores are absent here, not an empty list, which is how a failed load differs from a
    // board without entries.
    EXPECT_FALSE(page.scores);
    EXPECT_NE(page.error.find("127.0.0.1"), std::string::npos) << page.error;
}

}  // namespace
