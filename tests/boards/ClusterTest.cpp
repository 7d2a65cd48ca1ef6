// The boards past one Redis: services side by side on one server, and a service on a Redis
// Cluster of three masters on loopback, following the cluster while one board's slot moves.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "boards/RedisRouter.h"
#include "boards/support/BoardsClient.h"
#include "boards/support/BoardsFixture.h"

namespace {

using boards_test::BoardsClient;
using boards_test::Player;
using Json = nlohmann::json;

std::vector<std::string> StageBoards() {
    std::vector<std::string> ids;
    for (int n = 1; n <= 40; ++n) ids.push_back(std::string("Level_") + (n < 10 ? "0" : "") + std::to_string(n));
    // Board 200 is always open; 201 on are the weeks' boards, each open in its own week only.
    ids.push_back("Level_200");
    return ids;
}

// Every player's value on a board, as the board must page it: best first, ties by player id.
struct Expected {
    std::map<std::string, std::map<std::string, std::int64_t>> best;  // board → player → value
    std::map<std::string, std::string> names;                          // player → name

    void Keep(const std::string& board, const std::string& player, std::int64_t value) {
        std::int64_t& kept = best[board].emplace(player, value).first->second;
        kept = std::max(kept, value);
    }
    std::vector<std::string> Page(const std::string& board) const {
        std::vector<std::pair<std::int64_t, std::string>> rows;
        for (const auto& [player, value] : best.at(board)) rows.emplace_back(-value, player);
        std::sort(rows.begin(), rows.end());
        std::vector<std::string> lines;
        for (std::size_t i = 0; i < rows.size(); ++i)
            lines.push_back(std::to_string(i + 1) + " " + names.at(rows[i].second) + " " + std::to_string(-rows[i].first));
        return lines;
    }
};

std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

TEST(SideBySideTest, TwoServicesOnOneRedisServeTheSameRowsAndCountAPlayersSubmissionsTogether) {
    boards_test::RedisServer redis;
    ASSERT_TRUE(redis.Start());
    boards_test::BoardsProcess first, second;
    ASSERT_TRUE(first.Start(redis.Address()));
    ASSERT_TRUE(second.Start(redis.Address()));
    BoardsClient a(first.Port()), b(second.Port());

    // Players signed in on either service submit through the other.
    Expected expected;
    std::vector<Player> players;
    for (int i = 0; i < 6; ++i) {
        players.push_back((i % 2 == 0 ? a : b).SignIn("P" + std::to_string(i)));
        expected.names[players.back().id] = "P" + std::to_string(i);
    }
    for (std::size_t i = 0; i < players.size(); ++i) {
        const std::int64_t value = static_cast<std::int64_t>((i * 37) % 11) * 1000000 + 337;
        ASSERT_EQ((i % 2 == 0 ? b : a).Submit(players[i], "Level_05", value)->status, 200);
        expected.Keep("Level_05", players[i].id, value);
    }
    const Json fromA = a.Get("/v1/boards/Level_05/scores?count=10");
    EXPECT_EQ(BoardsClient::Names(fromA["rows"]), expected.Page("Level_05"));
    EXPECT_EQ(BoardsClient::Names(b.Get("/v1/boards/Level_05/scores?count=10")["rows"]), expected.Page("Level_05"));
    // A cursor from one service continues on the other.
    const Json top = a.Get("/v1/boards/Level_05/scores?count=2");
    const Json rest = b.Get("/v1/boards/Level_05/scores?count=10&after=" + top["next"].get<std::string>());
    std::vector<std::string> joined = BoardsClient::Names(top["rows"]);
    for (const std::string& line : BoardsClient::Names(rest["rows"])) joined.push_back(line);
    EXPECT_EQ(joined, expected.Page("Level_05"));

    // The rate count lives in Redis: twenty through one service leave none for the other.
    const Player ana = a.SignIn("Ana");
    for (int i = 0; i < 20; ++i) ASSERT_EQ(a.Submit(ana, "Level_06", 1000 * (i + 1))->status, 200) << i;
    EXPECT_EQ(b.Submit(ana, "Level_06", 99000)->status, 429);
}

class ClusterTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_cluster.Start(3)); }
    void TearDown() override { m_cluster.Stop(); }

    int KeySlot(const std::string& key) { return std::atoi(m_cluster.Node(0).Cli({"CLUSTER", "KEYSLOT", key}).c_str()); }

    boards_test::RedisCluster m_cluster;
};

TEST_F(ClusterTest, TheRoutersSlotOfAKeyIsTheClustersOwn) {
    const std::vector<std::string> keys = {"board:{Level_01}", "board:{Level_206}", "player:{00ff1e2d3c4b5a69}",
                                           "rate:{00ff1e2d3c4b5a69}", "123456789", "plain", "a{}b", "{}{x}", "x{y",
                                           "{a}{b}", "}{c}"};
    for (const std::string& key : keys) EXPECT_EQ(boards::RedisRouter::Slot(key), KeySlot(key)) << key;
    EXPECT_EQ(boards::RedisRouter::Slot("123456789"), 0x31C3);
    EXPECT_EQ(boards::RedisRouter::Slot("player:{ab}"), boards::RedisRouter::Slot("rate:{ab}"));
}

TEST_F(ClusterTest, BoardsSpreadOverTheMastersAndEveryRequestSucceedsWhileASlotMoves) {
    boards_test::BoardsProcess first, second;
    ASSERT_TRUE(first.Start(m_cluster.Node(0).Address(), {"--submissions-per-minute", "1000"}));
    ASSERT_TRUE(second.Start(m_cluster.Node(1).Address(), {"--submissions-per-minute", "1000"}));
    BoardsClient a(first.Port()), b(second.Port());
    const std::vector<std::string> boards = StageBoards();

    Expected expected;
    std::vector<Player> players;
    for (int i = 0; i < 8; ++i) {
        players.push_back((i % 2 == 0 ? a : b).SignIn("P" + std::to_string(i)));
        ASSERT_FALSE(players.back().id.empty());
        expected.names[players.back().id] = "P" + std::to_string(i);
    }
    for (std::size_t k = 0; k < boards.size(); ++k) {
        for (std::size_t i = 0; i < players.size(); ++i) {
            const std::int64_t value = static_cast<std::int64_t>((i * 7 + k * 13) % 9) * 1000000 + 337;
            const auto result = (k % 2 == 0 ? a : b).Submit(players[i], boards[k], value);
            ASSERT_TRUE(result && result->status == 200) << boards[k] << ": " << (result ? result->body : "no answer");
            expected.Keep(boards[k], players[i].id, value);
        }
    }
    // The boards lie on every master, so the pages below read from all three.
    std::set<boards_test::RedisServer*> owners;
    for (const std::string& board : boards) owners.insert(m_cluster.NodeOfKey("board:{" + board + "}"));
    EXPECT_EQ(owners.size(), 3u);
    EXPECT_EQ(owners.count(nullptr), 0u);
    for (const std::string& board : boards) {
        EXPECT_EQ(BoardsClient::Names(a.Get("/v1/boards/" + board + "/scores?count=25")["rows"]), expected.Page(board))
            << board;
        EXPECT_EQ(BoardsClient::Names(b.Get("/v1/boards/" + board + "/scores?count=25")["rows"]), expected.Page(board))
            << board;
    }
    EXPECT_NE(first.Log().find("(a cluster)"), std::string::npos) << first.Log();

    // Level_01's slot moves to another master, its key first while the slot is half moved (the
    // old master then answers ASK), then the slot itself (the old master answers MOVED).
    const std::string board = "Level_01", key = "board:{Level_01}";
    const int slot = KeySlot(key);
    boards_test::RedisServer* from = m_cluster.NodeOfKey(key);
    ASSERT_NE(from, nullptr);
    std::size_t fromIndex = 0, toIndex = 0;
    for (std::size_t i = 0; i < m_cluster.Size(); ++i)
        if (&m_cluster.Node(i) == from) fromIndex = i;
    toIndex = (fromIndex + 1) % m_cluster.Size();
    boards_test::RedisServer& to = m_cluster.Node(toIndex);
    const std::string fromId = m_cluster.NodeId(fromIndex), toId = m_cluster.NodeId(toIndex);
    const std::string slotText = std::to_string(slot);
    EXPECT_EQ(Trimmed(to.Cli({"CLUSTER", "SETSLOT", slotText, "IMPORTING", fromId})), "OK");
    EXPECT_EQ(Trimmed(from->Cli({"CLUSTER", "SETSLOT", slotText, "MIGRATING", toId})), "OK");
    std::istringstream keysInSlot(from->Cli({"CLUSTER", "GETKEYSINSLOT", slotText, "1000"}));
    int moved = 0;
    for (std::string one; std::getline(keysInSlot, one);) {
        EXPECT_EQ(Trimmed(from->Cli({"MIGRATE", "127.0.0.1", std::to_string(to.Port()), one, "0", "5000"})), "OK") << one;
        ++moved;
    }
    EXPECT_GE(moved, 1);
    EXPECT_EQ(Trimmed(from->Cli({"CLUSTER", "COUNTKEYSINSLOT", slotText})), "0");
    EXPECT_EQ(Trimmed(to.Cli({"CLUSTER", "COUNTKEYSINSLOT", slotText})), std::to_string(moved));

    // Half moved: the old master holds no key of the slot and answers ASK, and neither service
    // has been told of a move, so each read and write below gets its row by following ASK.
    for (BoardsClient* client : {&a, &b}) {
        EXPECT_EQ(BoardsClient::Names(client->Get("/v1/boards/" + board + "/scores?count=25")["rows"]), expected.Page(board));
    }
    const auto raised = a.Submit(players[3], board, 9000337);
    ASSERT_TRUE(raised && raised->status == 200) << (raised ? raised->body : "no answer");
    EXPECT_EQ(Json::parse(raised->body)["rank"], 1);
    expected.Keep(board, players[3].id, 9000337);
    EXPECT_EQ(b.Get("/v1/boards/" + board + "/players/" + players[3].id)["row"]["rank"], 1);

    // Moved: every node learns the slot's new master.
    for (std::size_t i = 0; i < m_cluster.Size(); ++i)
        EXPECT_EQ(Trimmed(m_cluster.Node(i).Cli({"CLUSTER", "SETSLOT", slotText, "NODE", toId})), "OK") << i;
    ASSERT_TRUE(m_cluster.WaitOk(10));
    EXPECT_EQ(m_cluster.NodeOfKey(key), &to);
    const auto again = b.Submit(players[5], board, 9500337);
    ASSERT_TRUE(again && again->status == 200) << (again ? again->body : "no answer");
    expected.Keep(board, players[5].id, 9500337);
    for (BoardsClient* client : {&a, &b}) {
        for (const std::string& each : boards)
            EXPECT_EQ(BoardsClient::Names(client->Get("/v1/boards/" + each + "/scores?count=25")["rows"]),
                      expected.Page(each))
                << each;
        const Json around = client->Get("/v1/boards/" + board + "/players/" + players[3].id + "/around?count=3");
        const std::vector<std::string> page = expected.Page(board);
        EXPECT_EQ(BoardsClient::Names(around["rows"]), (std::vector<std::string>(page.begin(), page.begin() + 3)));
    }
    const std::string movedLine = "slot " + slotText + " moved to " + to.Address();
    EXPECT_NE(first.Log().find(movedLine), std::string::npos) << first.Log();
    EXPECT_NE(second.Log().find(movedLine), std::string::npos) << second.Log();
}

}  // namespace
