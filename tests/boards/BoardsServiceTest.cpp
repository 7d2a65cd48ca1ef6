// The boards service as a client meets it: the real crumbala-boards over a real redis-server,
// both on loopback.
#include <httplib.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "boards/support/BoardsClient.h"
#include "boards/support/BoardsFixture.h"

namespace {

using Json = nlohmann::json;

using boards_test::Player;

// Each test gets its own Redis server, boards process and client, so boards, players and
// submission counts start fresh. Members are declared in the order they depend on each other: C++
// destroys them in reverse, so the client goes before the service and the service before its
// store. Keep that order when adding members.
class BoardsServiceTest : public ::testing::Test {
protected:
    // Redis has to be up first because the service is handed its address, and the client needs the
    // port of the started service. A failed ASSERT returns from here and gtest then skips the test
    // body, so no test runs with a null m_client.
    void SetUp() override {
        ASSERT_TRUE(m_redis.Start());
        ASSERT_TRUE(m_service.Start(m_redis.Address(), ExtraArguments()));
        m_client = std::make_unique<boards_test::BoardsClient>(m_service.Port());
    }
    // Called from SetUp and not from the constructor, so an override in a derived fixture is the
    // one that runs and may use that fixture's own members.
    virtual std::vector<std::string> ExtraArguments() { return {}; }

    Player SignIn(const std::string& name, const std::string& country = "KR") { return m_client->SignIn(name, country); }
    // An empty row leaves the target to the player who signs the request; naming another player's
    // id makes it a write to a foreign row.
    httplib::Result Submit(const Player& as, const std::string& board, std::int64_t value, const std::string& row = "") {
        return m_client->Submit(as, board, value, row);
    }
    Json Get(const std::string& path) { return m_client->Get(path); }
    // Flattens each row to "rank name value", such as "1 P1 9000337", so one comparison checks
    // order, rank and value together.
    static std::vector<std::string> Names(const Json& rows) { return boards_test::BoardsClient::Names(rows); }

    boards_test::RedisServer m_redis;
    boards_test::BoardsProcess m_service;
    std::unique_ptr<boards_test::BoardsClient> m_client;
};

TEST_F(BoardsServiceTest, PagesGoBestFirstTiesInPlayerOrderAndContinueAfterTheirCursor) {
    std::vector<Player> players;
    // A value is the score times 1000 plus a country number of first letter * 32 + second letter,
    // counted from A = 0. KR is 10 * 32 + 17 = 337, so 5000337 is score 5000 from KR. P2 and P3
    // tie on purpose.
    const std::vector<std::int64_t> values = {5000337, 9000337, 7000337, 7000337, 1000337};
    for (std::size_t i = 0; i < values.size(); ++i) {
        players.push_back(SignIn("P" + std::to_string(i)));
        ASSERT_EQ(Submit(players[i], "Level_01", values[i])->status, 200);
    }
    // The tied rows come in the order of their player ids, as the local boards order them.
    const bool firstTieFirst = players[2].id < players[3].id;
    // The service hands out the ids, so which tied player comes first is known only at run time.
    const std::string tieA = firstTieFirst ? "P2" : "P3", tieB = firstTieFirst ? "P3" : "P2";

    // Pages of two split the tie: its first row ends this page and its second opens the next. A
    // cursor holding only the value could not tell the two apart and would repeat or lose one.
    const Json top = Get("/v1/boards/Level_01/scores?count=2");
    EXPECT_EQ(Names(top["rows"]), (std::vector<std::string>{"1 P1 9000337", "2 " + tieA + " 7000337"}));
    const Json next = Get("/v1/boards/Level_01/scores?count=2&after=" + top["next"].get<std::string>());
    EXPECT_EQ(Names(next["rows"]), (std::vector<std::string>{"3 " + tieB + " 7000337", "4 P0 5000337"}));
    // Five rows leave one for the third page. Even this short page carries a cursor, so a client
    // learns of the end only from the empty page after it, whose next is null.
    const Json last = Get("/v1/boards/Level_01/scores?count=2&after=" + next["next"].get<std::string>());
    EXPECT_EQ(Names(last["rows"]), (std::vector<std::string>{"5 P4 1000337"}));
    const Json end = Get("/v1/boards/Level_01/scores?count=2&after=" + last["next"].get<std::string>());
    EXPECT_TRUE(end["rows"].empty());
    EXPECT_TRUE(end["next"].is_null());

    const Json own = Get("/v1/boards/Level_01/players/" + players[0].id);
    EXPECT_EQ(own["row"]["rank"], 4);
    EXPECT_EQ(own["row"]["value"], 5000337);
    // A known player without a row on the board gets a null row, not an error.
    EXPECT_TRUE(Get("/v1/boards/Level_02/players/" + players[0].id)["row"].is_null());
    // The player's row sits in the middle of the window: rank 4 with a count of 3 gives ranks 3 to
    // 5.
    const Json around = Get("/v1/boards/Level_01/players/" + players[0].id + "/around?count=3");
    EXPECT_EQ(Names(around["rows"]), (std::vector<std::string>{"3 " + tieB + " 7000337", "4 P0 5000337", "5 P4 1000337"}));
}

TEST_F(BoardsServiceTest, ThePageAfterACursorWhoseRowMovedUpNeitherRepeatsNorSkips) {
    std::vector<Player> players;
    for (int i = 0; i < 4; ++i) {
        players.push_back(SignIn("P" + std::to_string(i)));
        // The values are 4000000, 3000000, 2000000 and 1000000, leaving room above P0 for the
        // later jump to 9000000.
        ASSERT_EQ(Submit(players.back(), "Level_02", (4 - i) * 1000000)->status, 200);  // P0 best .. P3 last
    }
    const Json top = Get("/v1/boards/Level_02/scores?count=2");  // P0, P1; the cursor is P1's row
    ASSERT_EQ(Submit(players[1], "Level_02", 9000000)->status, 200);  // P1 goes to the top
    // The cursor must stand for the place P1 had at 3000000. If it were resolved to P1's new row
    // at the top, P0 would come again; instead the page starts at P2, with ranks counted on the
    // board as it is now.
    const Json next = Get("/v1/boards/Level_02/scores?count=5&after=" + top["next"].get<std::string>());
    EXPECT_EQ(Names(next["rows"]), (std::vector<std::string>{"3 P2 2000000", "4 P3 1000000"}));
}

TEST_F(BoardsServiceTest, ABoardKeepsEachPlayersBestValue) {
    const Player ana = SignIn("Ana");
    struct Case {
        std::int64_t value;
        bool improved;
        std::int64_t best;
    };
    // The cases run in order against one row, so each expected best depends on those before it.
    // Equalling the best is no improvement, and 0 is a valid value (score 0, country AA) that is
    // accepted without replacing 8000337.
    const Case cases[] = {{3000337, true, 3000337}, {2000337, false, 3000337}, {3000337, false, 3000337},
                          {8000337, true, 8000337}, {0, false, 8000337}};
    for (const Case& c : cases) {
        const auto result = Submit(ana, "Level_03", c.value);
        ASSERT_EQ(result->status, 200) << result->body;
        const Json body = Json::parse(result->body);
        EXPECT_EQ(body["improved"], c.improved) << c.value;
        EXPECT_EQ(body["best"], c.best) << c.value;
        EXPECT_EQ(body["rank"], 1);
    }
}

TEST_F(BoardsServiceTest, RefusesAndLogsEveryWriteThatDoesNotBelong) {
    const Player ana = SignIn("Ana");
    const Player bo = SignIn("Bo");
    ASSERT_EQ(Submit(bo, "Level_01", 4000337)->status, 200);
    Player forged = ana;
    // A token is the player's id, a dot and a 64-digit secret. This one has a real id and the
    // right shape, so only the secret can give it away.
    forged.token = ana.id + "." + std::string(64, 'a');
    struct Case {
        const char* what;
        Player as;
        std::string board;
        std::int64_t value;
        std::string row;
        int status;
        std::string logged;
    };
    // Each case breaks one rule and is otherwise well formed, so its status points to that rule.
    // In the value cases, 10001337 is score 10001 on a board that ends at 10000, and 999 is 31 *
    // 32 + 7, whose first letter lies past Z (25).
    const std::vector<Case> cases = {
        {"forged token", forged, "Level_01", 9000337, "", 401, "a token the player does not hold"},
        {"token of an unknown player", {std::string(32, 'b'), std::string(32, 'b') + "." + std::string(64, 'c')},
         "Level_01", 9000337, std::string(32, 'b'), 401, "a token the player does not hold"},
        {"foreign row", ana, "Level_01", 9000337, bo.id, 403, "wrote to the row of " + bo.id},
        {"score past the board", ana, "Level_01", 10001 * 1000LL + 337, "", 422, "is outside board Level_01"},
        {"country digits no letters make", ana, "Level_01", 9000999, "", 422, "is outside board Level_01"},
        {"negative value", ana, "Level_01", -5, "", 422, "is outside board Level_01"},
        {"unknown board", ana, "Level_77", 9000337, "", 404, "no board Level_77"},
    };
    for (const Case& c : cases) {
        const auto result = Submit(c.as, c.board, c.value, c.row);
        ASSERT_TRUE(result) << c.what;
        EXPECT_EQ(result->status, c.status) << c.what << ": " << result->body;
    }
    // A too-large body is refused before it is read.
    const auto large = m_client->Http().Post("/v1/players", std::string(5000, ' '), "application/json");
    ASSERT_TRUE(large);
    EXPECT_EQ(large->status, 413);
    // The sums boards hold more than a stage board.
    EXPECT_EQ(Submit(ana, "Level_99", 10001 * 1000LL + 337)->status, 200);

    std::vector<std::string> expected{"413 the body is larger than 4096 bytes"};
    for (const Case& c : cases) expected.push_back(c.logged);
    // The log is written by another process, so it is asked for with all the expected texts at
    // once; checking each one again afterwards names the case whose line is absent.
    const std::string log = m_service.LogOnceItHolds(expected);
    for (const Case& c : cases) EXPECT_NE(log.find(c.logged), std::string::npos) << c.what << "\n" << log;
    EXPECT_NE(log.find("413 the body is larger than 4096 bytes"), std::string::npos) << log;
    // The id takes 32 characters and the dot one, so substr(33) is the secret alone. Ids may
    // appear in the log, so searching for the whole token would miss a secret logged without its
    // id.
    EXPECT_EQ(log.find(ana.token.substr(33)), std::string::npos) << "a token was logged";
    // Nothing refused reached the board: Bo's row stands alone.
    EXPECT_EQ(Names(Get("/v1/boards/Level_01/scores")["rows"]), (std::vector<std::string>{"1 Bo 4000337"}));
}

TEST_F(BoardsServiceTest, SignInRefusesNamesOfTheWrongLengthOrCharacters) {
    struct Case {
        std::string body;
        int status;
    };
    const Case cases[] = {
        {R"({"name":"Ana","country":"KR"})", 201},
        {R"({"name":"한글 이름"})", 201},
        {R"({"name":""})", 400},
        {R"({"name":"ABCDEFGHIJKLMNOPQRSTU"})", 400},  // 21 characters
        {R"({"name":"a\u0000b"})", 400},
        {R"({"name":"<script>"})", 400},
        {R"({"name":" Ana"})", 400},
        {R"({"name":"Ana","country":"kr"})", 400},
        {R"({"name":42})", 400},
        {R"(["Ana"])", 400},
        {"not json", 400},
    };
    for (const Case& c : cases) {
        const auto result = m_client->Http().Post("/v1/players", c.body, "application/json");
        ASSERT_TRUE(result) << c.body;
        EXPECT_EQ(result->status, c.status) << c.body << ": " << result->body;
    }
}

TEST_F(BoardsServiceTest, APlayerIsHeldToTwentySubmissionsAMinute) {
    const Player ana = SignIn("Ana");
    const Player bo = SignIn("Bo");
    // The values 1000 to 1019 are score 1 with countries AA to AT, all valid, so only the count
    // can cause the refusal that follows.
    for (int i = 0; i < 20; ++i) ASSERT_EQ(Submit(ana, "Level_04", 1000 + i)->status, 200) << i;
    const auto refused = Submit(ana, "Level_04", 5000000);
    EXPECT_EQ(refused->status, 429);
    EXPECT_EQ(refused->get_header_value("Retry-After"), "60");
    EXPECT_EQ(Submit(bo, "Level_04", 2000)->status, 200);  // another player is not held by Ana's count
    const std::string limited = "more than 20 submissions a minute from " + ana.id;
    EXPECT_NE(m_service.LogOnceItHolds({limited}).find(limited), std::string::npos);
}

TEST_F(BoardsServiceTest, TheStoreKeepsOnlyAHashOfTheToken) {
    const Player ana = SignIn("Ana");
    const std::string secret = ana.token.substr(ana.token.find('.') + 1);
    const std::string stored = m_redis.Cli({"HGET", "player:{" + ana.id + "}", "token"});
    EXPECT_EQ(stored.size(), 65u);  // 64 hexadecimal digits and the line end
    EXPECT_EQ(stored.find(secret), std::string::npos);
    // DUMP serializes the whole hash, so this covers every field of the player and not just
    // "token".
    EXPECT_EQ(m_redis.Cli({"--no-raw", "DUMP", "player:{" + ana.id + "}"}).find(secret), std::string::npos);
    // The token still works; the same secret with another player's id does not.
    const auto me = m_client->Http().Get("/v1/players/me", {{"Authorization", "Bearer " + ana.token}});
    ASSERT_TRUE(me);
    EXPECT_EQ(me->status, 200);
    EXPECT_EQ(Json::parse(me->body)["name"], "Ana");
    const Player bo = SignIn("Bo");
    const auto swapped = m_client->Http().Get("/v1/players/me", {{"Authorization", "Bearer " + bo.id + "." + secret}});
    EXPECT_EQ(swapped->status, 401);
}

// A board list that holds a lower-is-better board.
class BoardsListTest : public BoardsServiceTest {
protected:
    // The list replaces the stage table's boards: Level_02, present by default, is unknown to this
    // service.
    std::vector<std::string> ExtraArguments() override {
        return {"--boards", m_list.Write("boards.txt", "# id max [lower]\nFastest 600 lower\nLevel_01 10000\n")};
    }
    TempDir m_list;
};

TEST_F(BoardsListTest, ALowerIsBetterBoardKeepsTheLowestAndPagesItFirst) {
    const Player ana = SignIn("Ana");
    const Player bo = SignIn("Bo");
    EXPECT_EQ(Json::parse(Submit(ana, "Fastest", 300337)->body)["best"], 300337);
    EXPECT_EQ(Json::parse(Submit(ana, "Fastest", 400337)->body)["best"], 300337);
    EXPECT_EQ(Json::parse(Submit(ana, "Fastest", 200337)->body)["best"], 200337);
    ASSERT_EQ(Submit(bo, "Fastest", 250337)->status, 200);
    EXPECT_EQ(Names(Get("/v1/boards/Fastest/scores")["rows"]),
              (std::vector<std::string>{"1 Ana 200337", "2 Bo 250337"}));
    EXPECT_EQ(Submit(ana, "Level_02", 1000)->status, 404);  // only the listed boards
    // The maximum stays an upper limit on a lower-is-better board: score 601 is past 600.
    EXPECT_EQ(Submit(ana, "Fastest", 601 * 1000)->status, 422);
}

TEST(BoardsProgramTest, SaysWhyItCannotStart) {
    TempDir dir;
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    // Nothing is expected to listen on a port that was just found free, so the connection fails.
    const std::string deadRedis = "127.0.0.1:" + std::to_string(boards_test::FreePort());
    const Case cases[] = {
        {{"--redis", deadRedis}, "cannot reach Redis"},
        {{"--redis", "nowhere"}, "--redis takes HOST:PORT"},
        {{"--listen", "127.0.0.1:99999"}, "--listen takes HOST:PORT"},
        {{"--boards", dir.Write("empty.txt", "# nothing\n")}, "names no board"},
        {{"--boards", dir.Write("bad.txt", "Level_01 ten\n")}, "line 1"},
    };
    for (const Case& c : cases) {
        std::string command = std::string(CRUMBALA_BOARDS_PROGRAM);
        // Port 0 lets the system choose a free port, so a port already in use cannot be what stops
        // the program. The --listen case brings its own address.
        if (c.args.front() != "--listen") command += " --listen 127.0.0.1:0";
        // Quotes keep each argument one shell word; an argument must not itself contain a single
        // quote.
        for (const std::string& arg : c.args) command += " '" + arg + "'";
        // popen reads standard output only, so error messages are merged into it.
        command += " 2>&1";
        std::string output;
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        char buffer[1024];
        std::size_t got = 0;
        while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
        // The output was read to its end first, so the program cannot be stuck on a full pipe.
        // pclose waits for the exit and returns its status, nonzero on failure.
        const int status = pclose(pipe);
        EXPECT_NE(status, 0) << command;
        EXPECT_NE(output.find(c.says), std::string::npos) << command << "\n" << output;
    }
}

}  // namespace

namespace {

// With a certificate and key the service speaks HTTPS only.
class BoardsTlsTest : public BoardsServiceTest {
protected:
    // The base SetUp comes last because it starts the service with ExtraArguments, which must
    // already name the finished certificate and key. The -nodes option leaves the key without a
    // passphrase, so it can be loaded unattended.
    void SetUp() override {
        const std::string cert = (m_keys.Path() / "cert.pem").string(), key = (m_keys.Path() / "key.pem").string();
        const std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -subj /CN=127.0.0.1 -days 1 -keyout '" +
                                    key + "' -out '" + cert + "' 2>/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << "openssl could not make a test certificate";
        m_tlsArguments = {"--cert", cert, "--key", key};
        BoardsServiceTest::SetUp();
    }
    std::vector<std::string> ExtraArguments() override { return m_tlsArguments; }
    TempDir m_keys;
    std::vector<std::string> m_tlsArguments;
};

TEST_F(BoardsTlsTest, ServesHttpsWithTheGivenCertificate) {
    httplib::SSLClient secure("127.0.0.1", m_service.Port());
    // The certificate is self-signed, so verification would reject it before any request was made.
    secure.enable_server_certificate_verification(false);
    const auto health = secure.Get("/v1/health");
    ASSERT_TRUE(health) << httplib::to_string(health.error());
    EXPECT_EQ(health->status, 200);
    EXPECT_FALSE(m_client->Http().Get("/v1/health"));  // plain HTTP gets no answer
}

}  // namespace
