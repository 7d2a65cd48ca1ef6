// The weeks' own boards on the service: each takes submissions in its week only, by the service's
// clock, so once a week has closed nobody can add to its board (a late or forged score).
#include <httplib.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "boards/BoardCatalog.h"
#include "boards/support/BoardsFixture.h"
#include "boards/support/ClockedBoards.h"
#include "platform/time/DateTime.h"

namespace {

using Json = nlohmann::json;
using platform::DateTime;

using boards_test::StageTable;

DateTime Utc(int year, int month, int day, int hour) {
    return *DateTime::FromCivil(year, month, day, hour);
}

// "US" packed as the game packs a country: (20 × 32 + 18).
constexpr std::int64_t kUs = 658;

TEST(WeeklyBoardsTest, EveryWeekHasItsBoardOpenInThatWeekOnly) {
    const auto catalog = boards::BoardCatalog::FromStageTable(StageTable());
    ASSERT_TRUE(catalog);
    for (int week = 1; week <= 53; ++week) {
        const boards::BoardDefinition* board = catalog->Find(boards::BoardCatalog::BoardId(200 + week));
        ASSERT_NE(board, nullptr) << week;
        EXPECT_EQ(board->week, week);
        EXPECT_EQ(board->maxScore, 10'000);
    }
    EXPECT_EQ(catalog->Find("Level_254"), nullptr);
    EXPECT_EQ(catalog->Find("Level_200")->week, 0);  // the one board of every week stays open
    EXPECT_EQ(catalog->Find("Level_01")->week, 0);
    // The week turns at Sunday 00:00 of UTC-7: Sunday 26 July 2026 at 07:00 UTC.
    EXPECT_EQ(boards::BoardCatalog::OpenWeek(Utc(2026, 7, 26, 6)), 30);
    EXPECT_EQ(boards::BoardCatalog::OpenWeek(Utc(2026, 7, 26, 7)), 31);
}

class WeeklyServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_redis.Start());
        ASSERT_TRUE(m_service.Start(m_redis.Address()));
        m_client = std::make_unique<httplib::Client>("127.0.0.1", m_service.Port());
    }

    void At(const DateTime& utc) { m_service.SetNow(utc); }

    std::pair<std::string, std::string> SignIn(const std::string& name) {
        const auto result = m_client->Post("/v1/players", Json{{"name", name}, {"country", "US"}}.dump(), "application/json");
        EXPECT_TRUE(result && result->status == 201);
        if (!result || result->status != 201) return {};
        const Json body = Json::parse(result->body);
        return {body["player"], body["token"]};
    }

    int Submit(const std::pair<std::string, std::string>& as, int rankNo, std::int64_t score, std::string row = "") {
        const httplib::Headers headers = {{"Authorization", "Bearer " + as.second}};
        const std::string body = Json{{"player", row.empty() ? as.first : row}, {"value", score * 1000 + kUs}}.dump();
        const auto result = m_client->Post(("/v1/boards/Level_" + std::to_string(rankNo) + "/scores").c_str(), headers,
                                           body, "application/json");
        return result ? result->status : 0;
    }

    std::size_t Rows(int rankNo) {
        const auto result = m_client->Get(("/v1/boards/Level_" + std::to_string(rankNo) + "/scores?count=10").c_str());
        EXPECT_TRUE(result && result->status == 200);
        return result && result->status == 200 ? Json::parse(result->body)["rows"].size() : 0;
    }

    boards_test::RedisServer m_redis;
    boards_test::ClockedBoards m_service;
    std::unique_ptr<httplib::Client> m_client;
};

TEST_F(WeeklyServiceTest, AClosedWeeksBoardRefusesLateAndForgedScores) {
    const auto ana = SignIn("Ana"), bo = SignIn("Bo");
    ASSERT_FALSE(ana.first.empty());
    At(Utc(2026, 7, 22, 12));  // week 30
    EXPECT_EQ(Submit(ana, 230, 9000), 200);
    EXPECT_EQ(Submit(ana, 231, 9000), 409);  // next week's board is not open yet
    EXPECT_EQ(Submit(ana, 200, 9000), 200);  // the one board of every week is never closed
    // The week changes: week 30's board is final.
    At(Utc(2026, 7, 26, 7));
    EXPECT_EQ(Submit(bo, 230, 9999), 409);
    EXPECT_EQ(Submit(ana, 230, 9500), 409);
    // Forged: Bo's token for Ana's row is refused before the week is looked at.
    EXPECT_EQ(Submit(bo, 231, 9999, ana.first), 403);
    EXPECT_EQ(Rows(230), 1u);
    EXPECT_EQ(Submit(bo, 231, 9999), 200);
    EXPECT_EQ(Rows(231), 1u);
}

}  // namespace
