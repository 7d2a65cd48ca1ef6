/*
 * Serves the boards over HTTP or HTTPS, translating requests into store calls and results into
 * JSON. Start prepares the server, connects to Redis, registers the routes and binds the port;
 * Serve then blocks until Stop. Handlers share one pattern: each helper that reads or checks part
 * of a request either yields a value or writes the refusal itself, so the handler just returns. An
 * empty result from the store becomes a 503. A logger set on the server sees the finished answers
 * and writes a line for those that failed.
 */
#include "boards/BoardsService.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "boards/BoardStore.h"
#include "platform/time/Clock.h"
#include "boards/RequestReader.h"
#include "engine/core/Log.h"

namespace boards {
namespace {

constexpr const char* kTag = "boards";
constexpr const char* kJson = "application/json";
constexpr int kDefaultPageRows = 25;
// Each of these two patterns holds exactly one capture group, so the board is matches[1] and the
// player matches[2] in the handlers. Another group would shift those numbers.
constexpr const char* kBoardPath = "/v1/boards/([A-Za-z0-9_]{1,64})";
constexpr const char* kPlayerPath = "/players/([0-9a-f]{32})";

using Json = nlohmann::json;

void Answer(httplib::Response& response, int status, const Json& body) {
    response.status = status;
    response.set_content(body.dump(), kJson);
}

// LogAnswer reads the "error" text back out of the body, so the key must stay the same in both
// places.
void Refuse(httplib::Response& response, const Refusal& refusal) {
    Answer(response, refusal.status, Json{{"error", refusal.reason}});
}

void Unavailable(httplib::Response& response) {
    Answer(response, 503, Json{{"error", "the boards store cannot be reached"}});
}

Json RowJson(const BoardRow& row) {
    return Json{{"rank", row.rank}, {"player", row.player}, {"name", row.name}, {"value", row.value}};
}

Json RowsJson(const std::vector<BoardRow>& rows) {
    // Starts as an explicit array so that a page without rows is sent as [] and not as null.
    Json list = Json::array();
    for (const BoardRow& row : rows) list.push_back(RowJson(row));
    return list;
}

// Null means the refusal is already written and the caller should only return. Otherwise the
// pointer leads into the Read passed in, so callers keep that in a named variable for as long as
// they use the result.
template <class T>
const T* Take(const Read<T>& read, httplib::Response& response) {
    if (const Refusal* refusal = std::get_if<Refusal>(&read)) {
        Refuse(response, *refusal);
        return nullptr;
    }
    return &std::get<T>(read);
}

// One line for every refused request: what, from where, and why (the answer's own text).
void LogAnswer(const httplib::Request& request, const httplib::Response& response) {
    if (response.status < 400) return;
    std::string reason;
    // The size limit is enforced by the HTTP library before a handler runs, so there is no reason
    // text of ours to read back.
    if (response.status == 413) {
        reason = "the body is larger than " + std::to_string(kMaxBodyBytes) + " bytes";
    } else {
        // With exceptions turned off, a body that is not JSON parses to a discarded value, which
        // is no object and falls through to the default reason.
        const Json body = Json::parse(response.body, nullptr, false);
        reason = body.is_object() && body.contains("error") && body["error"].is_string()
                     ? body["error"].get<std::string>()
                     : "no such request";
    }
    const auto line = engine::Log::Join(kTag, ": refused ", request.method, " ", request.path, " from ",
                                        request.remote_addr, ": ", response.status, " ", reason);
    if (response.status >= 500) {
        engine::Log::Error(line);
    } else {
        engine::Log::Warning(line);
    }
}

}  // namespace

// The members are initialised in the order the class declares them: m_redis reads the settings
// already moved into m_config, and the store then takes a reference to m_redis. Reordering the
// declarations would break this.
BoardsService::BoardsService(BoardsServiceConfig config)
    : m_config(std::move(config)), m_redis(m_config.redis), m_store(std::make_unique<BoardStore>(m_redis)) {}

// Defined here because the header only forward-declares BoardStore and httplib::Server, and
// unique_ptr needs the complete types to delete them.
BoardsService::~BoardsService() {
    Stop();
}

bool BoardsService::Start() {
    // Either file name alone asks for HTTPS, so a half-filled configuration fails to start instead
    // of falling back to plain HTTP.
    if (!m_config.certFile.empty() || !m_config.keyFile.empty()) {
        if (m_config.certFile.empty() || m_config.keyFile.empty()) {
            engine::Log::Error(kTag, ": HTTPS needs both a certificate and a key");
            return false;
        }
        auto secure = std::make_unique<httplib::SSLServer>(m_config.certFile.c_str(), m_config.keyFile.c_str());
        if (!secure->is_valid()) {
            engine::Log::Error(kTag, ": cannot load the certificate ", m_config.certFile, " or the key ",
                               m_config.keyFile);
            return false;
        }
        m_server = std::move(secure);
    } else {
        m_server = std::make_unique<httplib::Server>();
    }
    // Redis is tried before the port is bound, so a service without its store never takes the
    // address.
    if (!m_redis.Connect()) return false;
    Route();
    // The two bind calls report differently: one returns the port chosen, or a negative number,
    // the other a bool. Both are brought to one form, where 0 or less is failure.
    const int port = m_config.port == 0 ? m_server->bind_to_any_port(m_config.host)
                                        : (m_server->bind_to_port(m_config.host, m_config.port) ? m_config.port : -1);
    if (port <= 0) {
        engine::Log::Error(kTag, ": cannot listen on ", m_config.host, ":", m_config.port);
        return false;
    }
    m_port = port;
    engine::Log::Info(kTag, ": ", m_config.catalog.Size(), " boards on Redis ", m_config.redis.host, ":",
                      m_config.redis.port, m_redis.Clustered() ? " (a cluster)" : "", ", listening on ", m_config.host, ":", port,
                      m_config.certFile.empty() ? " (HTTP)" : " (HTTPS)");
    return true;
}

// Blocks the calling thread, so Stop has to come from another one.
void BoardsService::Serve() {
    if (m_server) m_server->listen_after_bind();
}

void BoardsService::Stop() {
    if (m_server) m_server->stop();
}

void BoardsService::Route() {
    httplib::Server& server = *m_server;
    server.set_payload_max_length(kMaxBodyBytes);
    // Answers go out as headers and body in two writes; without this the second waits for an ACK.
    server.set_tcp_nodelay(true);
    server.set_read_timeout(5, 0);
    server.set_write_timeout(5, 0);
    server.set_logger(LogAnswer);
    // The library calls this for error answers in general. Only a 404 with no body, a path that
    // matched no route, is filled in; refusals written by handlers keep their own text.
    server.set_error_handler([](const httplib::Request&, httplib::Response& response) {
        if (response.body.empty() && response.status == 404) Answer(response, 404, Json{{"error", "no such request"}});
    });
    // Wraps a member function as a library handler. The wrapper holds this, which stays valid
    // because the server is a member and the service cannot be copied.
    const auto bind = [this](void (BoardsService::*handler)(const httplib::Request&, httplib::Response&)) {
        return httplib::Server::Handler(
            [this, handler](const httplib::Request& request, httplib::Response& response) { (this->*handler)(request, response); });
    };
    // A std::string, since two C string constants cannot be joined with +.
    const std::string board = kBoardPath;
    // Answers from the catalog alone without asking Redis, so a 200 here says nothing about the
    // store.
    server.Get("/v1/health", [this](const httplib::Request&, httplib::Response& response) {
        Answer(response, 200, Json{{"boards", m_config.catalog.Size()}});
    });
    server.Post("/v1/players", bind(&BoardsService::SignIn));
    server.Get("/v1/players/me", bind(&BoardsService::Me));
    server.Post(board + "/scores", bind(&BoardsService::Submit));
    server.Get(board + "/scores", bind(&BoardsService::Scores));
    // A pattern must match the whole path, so this route does not also catch the one ending in
    // /around.
    server.Get(board + kPlayerPath, bind(&BoardsService::Record));
    server.Get(board + kPlayerPath + "/around", bind(&BoardsService::Around));
}

void BoardsService::SignIn(const httplib::Request& request, httplib::Response& response) {
    const auto read = RequestReader::SignIn(request.body);
    const SignInRequest* signIn = Take(read, response);
    if (!signIn) return;
    const std::optional<NewPlayer> player = m_store->CreatePlayer(*signIn);
    if (!player) return Unavailable(response);
    // Logs the id alone; the token goes only into the answer.
    engine::Log::Info(kTag, ": new player ", player->player);
    Answer(response, 201, Json{{"player", player->player}, {"token", player->token}});
}

void BoardsService::Me(const httplib::Request& request, httplib::Response& response) {
    const std::optional<Credentials> credentials = Authorized(request, response);
    if (!credentials) return;
    const std::optional<SignInRequest> player = m_store->Player(credentials->player);
    if (!player) return Unavailable(response);
    Answer(response, 200, Json{{"player", credentials->player}, {"name", player->name}, {"country", player->country}});
}

std::optional<Credentials> BoardsService::Authorized(const httplib::Request& request, httplib::Response& response) {
    const auto read = RequestReader::Bearer(request.get_header_value("Authorization"));
    const Credentials* credentials = Take(read, response);
    if (!credentials) return std::nullopt;
    const std::optional<TokenCheck> check = m_store->CheckToken(*credentials);
    // An empty check means Redis gave no answer, which must not be reported as a bad token: the
    // client gets 503 here and 401 below.
    if (!check) {
        Unavailable(response);
        return std::nullopt;
    }
    // An unknown player and a wrong secret get the same answer, so it does not reveal which ids
    // exist.
    if (*check != TokenCheck::Valid) {
        Refuse(response, {401, "a token the player does not hold"});
        return std::nullopt;
    }
    return *credentials;
}

const BoardDefinition* BoardsService::PathBoard(const httplib::Request& request, httplib::Response& response) {
    const std::string id = request.matches[1];
    const BoardDefinition* board = m_config.catalog.Find(id);
    if (!board) Refuse(response, {404, "no board " + id});
    return board;
}

// The checks run from the token through the body, the row's owner, the board, its week and the
// value's range to the rate count. Counting comes last, so a submission refused earlier does not
// use up the player's allowance.
void BoardsService::Submit(const httplib::Request& request, httplib::Response& response) {
    const std::optional<Credentials> credentials = Authorized(request, response);
    if (!credentials) return;
    const auto read = RequestReader::Submit(request.body);
    const SubmitRequest* submit = Take(read, response);
    if (!submit) return;
    if (submit->player != credentials->player)
        return Refuse(response, {403, "player " + credentials->player + " wrote to the row of " + submit->player});
    const BoardDefinition* board = PathBoard(request, response);
    if (!board) return;
    if (board->week != 0) {
        const platform::DateTime now = m_config.now ? m_config.now() : platform::SystemClock::Instance().NowUtc();
        // A board for week 11 asked for in week 12 is refused with 409. Boards with week 0 skip
        // the clock altogether.
        if (const int open = BoardCatalog::OpenWeek(now); board->week != open)
            return Refuse(response, {409, "board " + board->id + " is not this week's (week " + std::to_string(open) +
                                              "): it is closed"});
    }
    if (!BoardCatalog::Holds(*board, submit->value))
        return Refuse(response, {422, "value " + std::to_string(submit->value) + " is outside board " + board->id});
    const std::optional<std::int64_t> count = m_store->CountSubmission(credentials->player);
    if (!count) return Unavailable(response);
    // The count includes this submission: with a limit of 20, the 20th passes and the 21st gets
    // 429. Refused ones are counted too, but they do not lengthen the window.
    if (*count > m_config.submissionsPerMinute) {
        // Sixty seconds is the whole window and so the longest wait; the window may end sooner, as
        // it began with the first submission counted.
        response.set_header("Retry-After", "60");
        return Refuse(response, {429, "more than " + std::to_string(m_config.submissionsPerMinute) +
                                          " submissions a minute from " + credentials->player});
    }
    const std::optional<SubmitResult> result = m_store->Submit(*board, credentials->player, submit->value);
    if (!result) return Unavailable(response);
    Answer(response, 200, Json{{"improved", result->improved}, {"best", result->best}, {"rank", result->rank}});
}

void BoardsService::Scores(const httplib::Request& request, httplib::Response& response) {
    const BoardDefinition* board = PathBoard(request, response);
    if (!board) return;
    const auto countRead = RequestReader::Count(request.get_param_value("count"), kDefaultPageRows);
    const int* count = Take(countRead, response);
    if (!count) return;
    std::optional<std::vector<BoardRow>> rows;
    // The parameter's presence decides, not its content, so an empty "after" still goes to the
    // cursor reader instead of giving the first page.
    if (request.has_param("after")) {
        const auto cursorRead = RequestReader::Cursor(request.get_param_value("after"));
        const PageCursor* cursor = Take(cursorRead, response);
        if (!cursor) return;
        rows = m_store->After(*board, *cursor, *count);
    } else {
        rows = m_store->Page(*board, 0, *count);
    }
    if (!rows) return Unavailable(response);
    // The cursor names the last row sent, and only an empty page ends the chain with null. A board
    // of 30 rows read 25 at a time gives 25, then 5, then an empty page.
    const Json next = rows->empty() ? Json() : Json(RequestReader::CursorText({rows->back().player, rows->back().value}));
    Answer(response, 200, Json{{"rows", RowsJson(*rows)}, {"next", next}});
}

void BoardsService::Record(const httplib::Request& request, httplib::Response& response) {
    const BoardDefinition* board = PathBoard(request, response);
    if (!board) return;
    const auto record = m_store->Record(*board, request.matches[2]);
    if (!record) return Unavailable(response);
    // A player without a row on this board is a normal result: 200 with a null row, not a 404.
    Answer(response, 200, Json{{"row", *record ? RowJson(**record) : Json()}});
}

void BoardsService::Around(const httplib::Request& request, httplib::Response& response) {
    const BoardDefinition* board = PathBoard(request, response);
    if (!board) return;
    const auto countRead = RequestReader::Count(request.get_param_value("count"), kDefaultPageRows);
    const int* count = Take(countRead, response);
    if (!count) return;
    // A player without a row gets the top of the board here, so the rows returned need not contain
    // the player asked for.
    const auto rows = m_store->Around(*board, request.matches[2], *count);
    if (!rows) return Unavailable(response);
    Answer(response, 200, Json{{"rows", RowsJson(*rows)}});
}

}  // namespace boards
