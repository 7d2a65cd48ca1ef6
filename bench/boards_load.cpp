// A bounded load on the shared boards: the real crumbala-boards over a real redis-server, both on
// loopback, with 10,000 players signing in and then each submitting to three of the 47 stage
// boards and reading one page (the top, the page after it, its own row or the page around it),
// against one service on one Redis and against two services on a three-master cluster. It stops
// by itself after its count of requests, or after two minutes at most.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <atomic>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "boards/support/BoardsFixture.h"

namespace {

using Clock = std::chrono::steady_clock;
using Json = nlohmann::json;

// A full run times 50,000 requests: 10,000 sign-ins, 30,000 submissions and 10,000 page reads,
// with 1,250 players to each of the eight clients.
constexpr int kPlayers = 10'000;
constexpr int kSubmissionsEach = 3;
constexpr int kClients = 8;
constexpr auto kTimeLimit = std::chrono::minutes(2);

// Both strings stay empty until the sign-in succeeds, and the empty id is how the second phase
// knows to skip the player.
struct Player {
    std::string id;
    std::string token;
};

// Latencies in microseconds by kind, one list per client thread, merged at the end.
struct Latencies {
    // Each thread fills its own lists, so recording a latency needs no lock.
    std::vector<double> signIn, submit, page;
    std::int64_t failed = 0;
};

std::vector<std::string> StageBoards() {
    std::vector<std::string> ids;
    char text[32];
    // The comma expression formats into the buffer and then yields it; push_back copies it into a
    // string before the next turn overwrites it. This gives Level_01 to Level_40, and the loop
    // below adds seven more for 47.
    for (int n = 1; n <= 40; ++n) ids.push_back((std::snprintf(text, sizeof text, "Level_%02d", n), text));
    for (int n = 200; n <= 206; ++n) ids.push_back("Level_" + std::to_string(n));
    return ids;
}

// Takes the value at the rank rounded down: 0.99 of 10,000 values is index 9,899. nth_element
// reorders the caller's list in place, which is harmless because the order of latencies is not
// used. An empty list gives 0.
double Percentile(std::vector<double>& values, double p) {
    if (values.empty()) return 0;
    const auto at = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at), values.end());
    return values[at];
}

// Records the time whether or not the request succeeded, so failures count in the percentiles and
// in the request total. Building and parsing JSON inside the lambda is timed too.
template <class Request>
bool Timed(std::vector<double>& into, Request request) {
    const auto start = Clock::now();
    const bool ok = request();
    into.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    return ok;
}

// Plays the players from first up to but not including last, signing all of them in before any
// submits, since submissions need the token. The ranges of the threads do not overlap, so each
// writes its own elements of the shared vector without a lock. The deadline is checked between
// players, so a player already begun finishes its requests.
void Client(int port, int first, int last, std::vector<Player>& players, const std::vector<std::string>& boards,
            Clock::time_point deadline, Latencies& out) {
    httplib::Client http("127.0.0.1", port);
    http.set_keep_alive(true);
    http.set_tcp_nodelay(true);
    // Seeded by the range's start, so each client draws the same sequence in every run and
    // different clients draw different ones.
    std::mt19937 random(static_cast<unsigned>(first));
    for (int i = first; i < last && Clock::now() < deadline; ++i) {
        const bool ok = Timed(out.signIn, [&] {
            const auto answer = http.Post("/v1/players", Json{{"name", "P" + std::to_string(i)}}.dump(), "application/json");
            // Leaving before the parse keeps the player's entry empty when there is no answer or
            // it is not 201 Created.
            if (!answer || answer->status != 201) return false;
            const Json body = Json::parse(answer->body);
            players[static_cast<std::size_t>(i)] = {body["player"], body["token"]};
            return true;
        });
        out.failed += ok ? 0 : 1;
    }
    for (int i = first; i < last && Clock::now() < deadline; ++i) {
        const Player& player = players[static_cast<std::size_t>(i)];
        // Its failed sign-in is already counted, so it is not counted again here.
        if (player.id.empty()) continue;
        const httplib::Headers bearer = {{"Authorization", "Bearer " + player.token}};
        for (int k = 0; k < kSubmissionsEach; ++k) {
            const std::string& board = boards[random() % boards.size()];
            // Values run from 337 to 10,000,337 in steps of 1,000, only 10,001 different ones, so
            // equal scores can occur on a board.
            const std::int64_t value = static_cast<std::int64_t>(random() % 10'001) * 1000 + 337;
            out.failed += Timed(out.submit, [&] {
                const auto answer = http.Post(("/v1/boards/" + board + "/scores").c_str(), bearer,
                                              Json{{"player", player.id}, {"value", value}}.dump(), "application/json");
                return answer && answer->status == 200;
            }) ? 0 : 1;
        }
        // The board is drawn anew, so a player may ask for its row on a board it never submitted
        // to; any status but 200 counts as a failure there as well.
        const std::string base = "/v1/boards/" + boards[random() % boards.size()];
        // 0 reads the top page, 1 the page after it, 2 the player's own row and 3 the page around
        // it.
        const unsigned kind = random() % 4;
        out.failed += Timed(out.page, [&] {
            std::string path = base + "/scores?count=25";
            // The cursor comes from the top page, so this kind makes two round trips but is
            // recorded as one request with one latency. If the answer has no next cursor, the path
            // is unchanged and the top page is read again.
            if (kind == 1) {
                const auto top = http.Get(path.c_str());
                if (!top || top->status != 200) return false;
                const Json next = Json::parse(top->body)["next"];
                if (next.is_string()) path += "&after=" + next.get<std::string>();
            } else if (kind == 2) {
                path = base + "/players/" + player.id;
            } else if (kind == 3) {
                path = base + "/players/" + player.id + "/around?count=25";
            }
            const auto answer = http.Get(path.c_str());
            return answer && answer->status == 200;
        }) ? 0 : 1;
    }
}

// Commands the servers have run so far, from INFO's stats.
std::int64_t CommandsRun(const std::vector<boards_test::RedisServer*>& servers) {
    std::int64_t total = 0;
    for (const boards_test::RedisServer* server : servers) {
        const std::string stats = server->Cli({"INFO", "stats"});
        const std::string field = "total_commands_processed:";
        // atoll stops at the end of the number, so the rest of the INFO text does not matter; a
        // server without the field adds nothing.
        if (const std::size_t at = stats.find(field); at != std::string::npos)
            total += std::atoll(stats.c_str() + at + field.size());
    }
    return total;
}

// The clients share the services in turn; every request's latency goes into the state's counters.
void RunLoad(benchmark::State& state, const std::vector<int>& ports, const std::vector<boards_test::RedisServer*>& servers) {
    const std::vector<std::string> boards = StageBoards();
    // Latencies gather over all iterations, while seconds and commands hold the last one's, so the
    // rates below are right only with the single iteration that both benchmarks register.
    Latencies all;
    double seconds = 0;
    std::int64_t commands = 0;
    for (auto _ : state) {
        // Sized before the threads start, so the vector never reallocates while they write to it.
        std::vector<Player> players(kPlayers);
        std::vector<Latencies> perClient(kClients);
        // Read before the clock starts, and read again after it stops, so the INFO calls stay out
        // of the measured seconds.
        const std::int64_t commandsBefore = CommandsRun(servers);
        const auto start = Clock::now();
        const auto deadline = start + kTimeLimit;
        std::vector<std::thread> clients;
        // Client 0 takes players 0 to 1,249 and client 7 takes 8,750 to 9,999. With two ports the
        // even clients use the first service and the odd ones the second, four each.
        for (int c = 0; c < kClients; ++c)
            clients.emplace_back(Client, ports[static_cast<std::size_t>(c) % ports.size()], c * kPlayers / kClients,
                                 (c + 1) * kPlayers / kClients, std::ref(players), std::cref(boards), deadline,
                                 std::ref(perClient[static_cast<std::size_t>(c)]));
        // The players and the latency lists may be read or destroyed only once every thread has
        // ended.
        for (std::thread& client : clients) client.join();
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
        commands = CommandsRun(servers) - commandsBefore;
        for (Latencies& one : perClient) {
            all.signIn.insert(all.signIn.end(), one.signIn.begin(), one.signIn.end());
            all.submit.insert(all.submit.end(), one.submit.begin(), one.submit.end());
            all.page.insert(all.page.end(), one.page.begin(), one.page.end());
            all.failed += one.failed;
        }
    }
    const auto requests = static_cast<double>(all.signIn.size() + all.submit.size() + all.page.size());
    state.counters["requests"] = requests;
    state.counters["failed"] = static_cast<double>(all.failed);
    state.counters["req_per_s"] = requests / seconds;
    state.counters["redis_cmds_per_s"] = static_cast<double>(commands) / seconds;
    state.counters["signin_p50_us"] = Percentile(all.signIn, 0.50);
    state.counters["signin_p99_us"] = Percentile(all.signIn, 0.99);
    state.counters["submit_p50_us"] = Percentile(all.submit, 0.50);
    state.counters["submit_p99_us"] = Percentile(all.submit, 0.99);
    state.counters["page_p50_us"] = Percentile(all.page, 0.50);
    state.counters["page_p99_us"] = Percentile(all.page, 0.99);
    // A single failure marks the whole run as an error, so its figures are not taken for a good
    // result.
    if (all.failed > 0) state.SkipWithError("some requests failed");
}

void BM_BoardsLoad(benchmark::State& state) {
    // Declared before the service, so it is destroyed after it; the service also needs its address
    // to start.
    boards_test::RedisServer redis;
    boards_test::BoardsProcess service;
    if (!redis.Start() || !service.Start(redis.Address())) {
        state.SkipWithError("redis-server or crumbala-boards did not start (install redis-server)");
        return;
    }
    RunLoad(state, {service.Port()}, {&redis});
}
// One iteration is the whole load. Real time is used because the work happens in other threads and
// processes, which the main thread's CPU time would not show.
BENCHMARK(BM_BoardsLoad)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

// The same load on two services, each given another node of a three-master cluster.
void BM_BoardsLoadTwoServicesOnCluster(benchmark::State& state) {
    boards_test::RedisCluster cluster;
    boards_test::BoardsProcess first, second;
    if (!cluster.Start(3) || !first.Start(cluster.Node(0).Address()) || !second.Start(cluster.Node(1).Address())) {
        state.SkipWithError("the cluster or crumbala-boards did not start (install redis-server and redis-tools)");
        return;
    }
    // Only two nodes were named to the services, but commands are summed over all three masters.
    RunLoad(state, {first.Port(), second.Port()}, {&cluster.Node(0), &cluster.Node(1), &cluster.Node(2)});
}
BENCHMARK(BM_BoardsLoadTwoServicesOnCluster)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

// What a row costs Redis: one board of N rows (ids of 32 hex digits, as the service makes them)
// and N player hashes beside it, each measured as the growth of used_memory, with MEMORY USAGE
// of the board's key alone.
std::int64_t UsedMemory(const boards_test::RedisServer& redis) {
    const std::string memory = redis.Cli({"INFO", "memory"});
    // The colon keeps the search from stopping at longer names such as used_memory_human.
    const std::string field = "used_memory:";
    const std::size_t at = memory.find(field);
    return at == std::string::npos ? 0 : std::atoll(memory.c_str() + at + field.size());
}

void BM_BoardMemory(benchmark::State& state) {
    boards_test::RedisServer redis;
    if (!redis.Start()) {
        state.SkipWithError("redis-server did not start (install redis-server)");
        return;
    }
    const std::string rows = std::to_string(state.range(0));
    const std::string key = "board:{Level_01}";
    for (auto _ : state) {
        const std::int64_t empty = UsedMemory(redis);
        // The loop runs inside the server, so a million rows take one call. Scores are stored
        // negated, which puts the best first in Redis's ascending order: row 1 gets -7,919,337 and
        // row 2 gets -5,837,337. The ids differ for each i, so no row replaces another.
        redis.Cli({"EVAL",
                   "for i = 1, tonumber(ARGV[1]) do redis.call(\"ZADD\", KEYS[1], -((i * 7919) % 10001) * 1000 - 337, "
                   "string.format(\"%032x\", i)) end",
                   "1", key, rows});
        const std::int64_t withBoard = UsedMemory(redis);
        // Each hash holds a name, a country and a token of 64 characters, and its key is built
        // inside the script, hence the key count of 0.
        redis.Cli({"EVAL",
                   "for i = 1, tonumber(ARGV[1]) do redis.call(\"HSET\", \"player:{\" .. string.format(\"%032x\", i) .. "
                   "\"}\", \"name\", \"Player\" .. i, \"country\", \"KR\", \"token\", string.rep(\"ab\", 32)) end",
                   "0", rows});
        const std::int64_t withPlayers = UsedMemory(redis);
        const double n = static_cast<double>(state.range(0));
        state.counters["board_bytes_per_row"] = static_cast<double>(withBoard - empty) / n;
        // SAMPLES 0 makes Redis measure every element instead of estimating from a few.
        state.counters["key_usage_per_row"] =
            static_cast<double>(std::atoll(redis.Cli({"MEMORY", "USAGE", key, "SAMPLES", "0"}).c_str())) / n;
        state.counters["player_bytes"] = static_cast<double>(withPlayers - withBoard) / n;
        // The scripts' replies are not read, so the row count is what shows that the board was
        // really filled.
        if (std::atoll(redis.Cli({"ZCARD", key}).c_str()) != state.range(0)) state.SkipWithError("the board was not filled");
    }
}
// One iteration per size: a second would write the same rows over the full board and measure
// almost no growth.
BENCHMARK(BM_BoardMemory)->Arg(1000)->Arg(100'000)->Arg(1'000'000)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace
