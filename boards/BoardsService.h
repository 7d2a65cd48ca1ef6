#pragma once
// The boards service: HTTP with JSON over the boards in Redis, a lone server or a cluster. It
// keeps nothing between requests but the cluster's slot map (a cache the nodes correct), and a
// player's submissions are counted in Redis, so several may serve one Redis side by side.
//
//   POST /v1/players                          {"name","country"} → 201 {"player","token"}
//   GET  /v1/players/me                       Bearer → {"player","name","country"}
//   POST /v1/boards/B/scores                  Bearer, {"player","value"} → {"improved","best","rank"}
//   GET  /v1/boards/B/scores?count=N[&after=C] → {"rows":[{"rank","player","name","value"}],"next"}
//   GET  /v1/boards/B/players/P               → {"row": {...} or null}
//   GET  /v1/boards/B/players/P/around?count=N → {"rows":[...]}
//   GET  /v1/health                           → {"boards": N}
//
// Every refusal is a 4xx answer with {"error": reason} and one log line; a token is never logged.
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "boards/BoardCatalog.h"
#include "boards/RedisRouter.h"
#include "boards/RequestReader.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace boards {

class BoardStore;

struct BoardsServiceConfig {
    std::string host = "127.0.0.1";
    int port = 8080;  // 0: any free port (Port() tells which)
    RedisAddress redis;
    BoardCatalog catalog;
    std::string certFile;  // both set: HTTPS
    std::string keyFile;
    int submissionsPerMinute = 20;
    /// The UTC time, which closes each week's board when the week ends; empty: the system clock.
    std::function<platform::DateTime()> now;
};

class BoardsService {
public:
    explicit BoardsService(BoardsServiceConfig config);
    ~BoardsService();
    BoardsService(const BoardsService&) = delete;
    BoardsService& operator=(const BoardsService&) = delete;

    /// Binds the address and checks Redis answers; false (logged) when either fails.
    [[nodiscard]] bool Start();
    /// Serves until Stop(); call after Start().
    void Serve();
    void Stop();
    int Port() const { return m_port; }

private:
    void Route();
    void SignIn(const httplib::Request& request, httplib::Response& response);
    void Me(const httplib::Request& request, httplib::Response& response);
    void Submit(const httplib::Request& request, httplib::Response& response);
    void Scores(const httplib::Request& request, httplib::Response& response);
    void Record(const httplib::Request& request, httplib::Response& response);
    void Around(const httplib::Request& request, httplib::Response& response);
    /// The bearer's credentials when the token is the player's; nothing (answered) otherwise.
    std::optional<Credentials> Authorized(const httplib::Request& request, httplib::Response& response);
    /// The board of the path's first group; null (refused, 404) for one the game does not define.
    const BoardDefinition* PathBoard(const httplib::Request& request, httplib::Response& response);

    BoardsServiceConfig m_config;
    RedisRouter m_redis;
    std::unique_ptr<BoardStore> m_store;
    std::unique_ptr<httplib::Server> m_server;
    std::atomic<int> m_port{0};
};

}  // namespace boards
