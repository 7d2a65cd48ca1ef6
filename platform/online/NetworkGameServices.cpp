/*
 * Talks to an HTTP boards service from one worker thread, so the main loop does not wait for the
 * network. A reported score is first written to an SQLite outbox on the main thread; the worker
 * then posts the rows in order and deletes each once the service has taken or refused it. Sign-in,
 * page loads and reports are queued as jobs that run one at a time, and their answers go back
 * through the main thread's queue. Pages already fetched are kept in the same file and shown as
 * stale when a fetch fails. Scores can be reported only after Authenticate has succeeded.
 */
#include "platform/online/NetworkGameServices.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "platform/Settings.h"
#include "platform/online/CurlReady.h"
#include "platform/online/LocalGameServices.h"
#include "platform/store/SqliteFile.h"

namespace platform::online {
namespace {

using Json = nlohmann::json;
constexpr const char* kTag = "boards";

// The probe has LIMIT 0, so it reads no rows and only tests that the outbox columns exist.
// AUTOINCREMENT keeps a seq from being used again after its row is deleted, so one number means
// one submission for good. The pages table holds one copy for each board and cursor. IF NOT EXISTS
// lets the schema run on a file that already has rows.
constexpr sqlite::FileShape kOutboxShape{
    .tag = kTag,
    .table = "outbox",
    .probe = "SELECT seq, board, value FROM outbox LIMIT 0",
    .schema = "CREATE TABLE IF NOT EXISTS outbox (seq INTEGER PRIMARY KEY AUTOINCREMENT, board TEXT NOT NULL,"
              " value INTEGER NOT NULL);"
              "CREATE TABLE IF NOT EXISTS pages (board TEXT NOT NULL, after TEXT NOT NULL, rows TEXT NOT NULL,"
              " player TEXT NOT NULL, PRIMARY KEY (board, after)) WITHOUT ROWID",
    .schemaStep = "create the outbox",
};

// An HTTP error status still counts as reached; only a transfer that failed leaves reached false.
// Callers test reached before status, which stays 0 without an answer.
struct HttpAnswer {
    bool reached = false;  // false: no answer at all (the service is down or unreachable)
    long status = 0;
    std::string body;
    std::string error;
};

// libcurl calls this once for each piece of the body, so it appends. Returning anything other than
// the size handed in would make libcurl abort the transfer.
std::size_t Collect(char* data, std::size_t size, std::size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

// Parses without exceptions, so a body that is not JSON just gives no reason. Status 404 with
// {"error":"no board"} becomes "the boards service answered 404 (no board)"; status 502 with an
// HTML body becomes "the boards service answered 502".
std::string ErrorOf(const HttpAnswer& answer) {
    if (!answer.reached) return answer.error;
    const Json body = Json::parse(answer.body, nullptr, false);
    const std::string reason =
        body.is_object() && body.contains("error") && body["error"].is_string() ? body["error"].get<std::string>() : "";
    return "the boards service answered " + std::to_string(answer.status) + (reason.empty() ? "" : " (" + reason + ")");
}

// Gives nothing unless rank and value are both integers, so the caller can skip a malformed row
// and keep the rest of the page. A row without a name is accepted with an empty one.
std::optional<ScoreRecord> RecordOf(const Json& row, const std::string& board) {
    if (!row.is_object() || !row.contains("rank") || !row.contains("value") || !row["rank"].is_number_integer() ||
        !row["value"].is_number_integer())
        return std::nullopt;
    return ScoreRecord{row["rank"].get<std::int32_t>(), row.value("name", ""), row["value"].get<std::int64_t>(), board};
}

}  // namespace

// Everything the worker thread touches: the outbox file, the credentials and the queue. Held by
// the services and by every board handle, so a handle that outlives the services stays safe.
struct NetworkGameServices::Worker {
    // Set by the services' constructor before Start and not changed afterwards, which is why the
    // worker reads it without a lock.
    NetworkGameServicesConfig config;
    engine::MainThreadQueue::Poster poster;

    // The player, as the worker knows it; the services copy it on the main thread.
    std::string player;
    // Empty means not signed in, and the idle loop then leaves the outbox alone. Only the worker
    // thread touches it once running, so it has no mutex.
    std::string token;

    // Not recursive: each method below that uses db locks it for itself, so none of them may be
    // called with it held. It is not held during HTTP, so a report on the main thread does not
    // wait for a slow request.
    std::mutex dbMutex;  // the outbox connection is used from both threads
    sqlite::Database db;

    // Guards jobs and stopping, the two fields that both threads use.
    std::mutex queueMutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;
    bool stopping = false;
    // When to try the outbox again after the service could not take a row. The zero time point
    // means that no retry is pending. Only the worker thread reads or writes it.
    std::chrono::steady_clock::time_point retryAt{};
    std::thread thread;

    void Start() {
        thread = std::thread([this] { Run(); });
    }
    // Blocks until the running job and the last flush are over, so it can take as long as their
    // requests, each limited by config.timeout. Setting the flag under the lock keeps the worker
    // from missing the wake-up between its test and its wait.
    void Stop() {
        {
            const std::lock_guard lock(queueMutex);
            stopping = true;
        }
        wake.notify_all();
        if (thread.joinable()) thread.join();
    }
    void Queue(std::function<void()> job) {
        {
            const std::lock_guard lock(queueMutex);
            jobs.push_back(std::move(job));
        }
        wake.notify_all();
    }
    // Each turn runs one job or, when the wait times out with no job, sends the outbox. After a
    // failed flush the wait ends at retryAt; otherwise it lasts retryEvery from now. With
    // retryEvery at 30 s and a failure at second 100, the next idle try comes at second 130, while
    // a job queued at second 105 still runs at once.
    void Run() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(queueMutex);
                wake.wait_until(lock, retryAt == std::chrono::steady_clock::time_point{}
                                          ? std::chrono::steady_clock::now() + config.retryEvery
                                          : retryAt,
                                [this] { return stopping || !jobs.empty(); });
                // Tested before a job is taken, so stopping wins over whatever is still queued.
                if (stopping) break;
                if (!jobs.empty()) {
                    job = std::move(jobs.front());
                    jobs.pop_front();
                }
            }
            // Runs with the queue unlocked; otherwise Queue on the main thread would block for the
            // length of a request.
            if (job) {
                job();
            } else if (!token.empty()) {
                Flush();
            }
        }
        // A run that ends right after a submission still sends it; what cannot go stays kept.
        if (!token.empty() && retryAt == std::chrono::steady_clock::time_point{}) Flush();
    }

    // ---- HTTP --------------------------------------------------------------------------------

    HttpAnswer Send(const std::string& method, const std::string& path, const std::string& body = "",
                    bool signedIn = false) const {
        // Must come before the first curl handle is made.
        EnsureCurlReady();
        HttpAnswer answer;
        const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
        if (!curl) return answer;
        const std::string url = config.url + path;
        // libcurl does not copy this list, so it has to live until the transfer is over and is
        // freed after curl_easy_perform, ahead of both returns below.
        curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
        // The token goes in a header only; it is never logged.
        const std::string bearer = "Authorization: Bearer " + token;
        if (signedIn) headers = curl_slist_append(headers, bearer.c_str());
        curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl.get(), CURLOPT_CUSTOMREQUEST, method.c_str());
        // libcurl keeps only the pointer to the body; the caller's string outlives the call, so it
        // stays valid through the transfer.
        if (method == "POST") curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, body.c_str());
        curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &Collect);
        curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &answer.body);
        // Keeps libcurl from using signals for its timeouts, which does not work well in a program
        // with several threads.
        curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
        // The address comes from the settings, so other schemes libcurl knows, such as file, are
        // ruled out here.
        curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT_MS, static_cast<long>(config.timeout.count()));
        curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(config.timeout.count()));
        const CURLcode code = curl_easy_perform(curl.get());
        curl_slist_free_all(headers);
        if (code != CURLE_OK) {
            answer.error = config.url + ": " + curl_easy_strerror(code);
            return answer;
        }
        // No option turns HTTP errors into curl errors, so a 404 or 500 arrives here too and is
        // judged by its status.
        answer.reached = true;
        curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &answer.status);
        return answer;
    }

    // ---- Sign-in -------------------------------------------------------------------------------

    std::filesystem::path CredentialsFile() const { return config.dataFolder / kCredentialsFileName; }

    // Leaves player and token empty when the file is absent, is not a JSON object or belongs to
    // another service address. The address check keeps a token from being sent to a service that
    // did not issue it.
    void LoadCredentials() {
        std::ifstream in(CredentialsFile());
        if (!in) return;
        const Json json = Json::parse(in, nullptr, false);
        if (!json.is_object() || json.value("url", "") != config.url) return;
        player = json.value("player", "");
        token = json.value("token", "");
    }

    // Writes a temporary file beside the real one and renames it over, so a write that fails
    // halfway leaves the previous credentials whole. Being in the same folder keeps the rename
    // within one file system.
    bool StoreCredentials() const {
        const std::filesystem::path file = CredentialsFile();
        std::filesystem::path temporary = file;
        temporary += ".tmp";
        {
            std::ofstream out(temporary, std::ios::trunc);
            out << Json{{"url", config.url}, {"player", player}, {"token", token}}.dump() << '\n';
            if (!out.flush()) return false;
        }
        // Owner-only access is set before the rename, so the file does not first appear under its
        // final name with wider access.
        chmod(temporary.c_str(), S_IRUSR | S_IWUSR);
        std::error_code error;
        std::filesystem::rename(temporary, file, error);
        return !error;
    }

    /// Empty on success; the reason otherwise.
    std::string SignIn(const std::string& name) {
        if (token.empty()) LoadCredentials();
        if (!token.empty()) {
            const HttpAnswer me = Send("GET", "/v1/players/me", "", true);
            // Unreachable: the kept credentials stand, and submissions wait in the outbox.
            if (!me.reached || me.status == 200) return "";
            // Another status, such as 500, says nothing about the player, so the token is kept and
            // only this sign-in fails. Clearing it here would replace the player after a passing
            // fault of the service.
            if (me.status != 401) return ErrorOf(me);
            engine::Log::Warning(kTag, ": the boards service no longer knows player ", player, "; signing in anew");
            // Both are cleared so that nothing more is sent as the old player. Rows still in the
            // outbox carry no player and go out under the new one.
            player.clear();
            token.clear();
        }
        HttpAnswer made = Send("POST", "/v1/players", Json{{"name", name}}.dump());
        // A 400 is taken as a refusal of the name, and one more try is made with a plain one so
        // that the name alone does not prevent sign-in.
        if (made.reached && made.status == 400) made = Send("POST", "/v1/players", Json{{"name", "Player"}}.dump());
        if (!made.reached || made.status != 201) return ErrorOf(made);
        const Json body = Json::parse(made.body, nullptr, false);
        if (!body.is_object() || !body.contains("player") || !body.contains("token")) return "the boards service answered no player";
        player = body["player"].get<std::string>();
        token = body["token"].get<std::string>();
        // Failing to store is only logged: the player works for this run, but the next run will
        // find no credentials for it.
        if (!StoreCredentials())
            engine::Log::Error(kTag, ": cannot keep the boards player in ", CredentialsFile().string());
        engine::Log::Info(kTag, ": signed in to ", config.url, " as player ", player);
        return "";
    }

    // ---- Outbox --------------------------------------------------------------------------------

    bool OpenOutbox() {
        // With the timeout, a statement that meets a lock from another connection waits up to 2000
        // ms before it fails as busy.
        const sqlite::OpenHooks hooks{.connected = [](sqlite3* db) { sqlite3_busy_timeout(db, 2000); }, .ready = {}};
        return sqlite::OpenChecked(config.dataFolder / kOutboxFileName, kOutboxShape, hooks, db).opening !=
               sqlite::Opening::Failed;
    }

    // Runs on the main thread, so a submission is on disk before any job to send it is queued.
    // Returns the row's seq, or nothing if the outbox is not open or the insert fails.
    std::optional<std::int64_t> Keep(const std::string& board, std::int64_t value) {
        const std::lock_guard lock(dbMutex);
        if (!db) return std::nullopt;
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(db.get(), "INSERT INTO outbox (board, value) VALUES (?1, ?2)", -1, &raw, nullptr) !=
            SQLITE_OK)
            return std::nullopt;
        const sqlite::Statement statement(raw);
        sqlite::BindText(raw, 1, board);
        sqlite3_bind_int64(raw, 2, value);
        if (sqlite3_step(raw) != SQLITE_DONE) return std::nullopt;
        // seq is an INTEGER PRIMARY KEY and therefore the rowid itself. It is read under the same
        // lock as the insert, so no other insert on this connection can come between.
        return sqlite3_last_insert_rowid(db.get());
    }

    struct Kept {
        std::int64_t seq;
        std::string board;
        std::int64_t value;
    };

    // The lowest seq is the earliest submission. Nothing is returned both for an empty outbox and
    // for a failed query, and either one ends the flush.
    std::optional<Kept> Oldest() {
        const std::lock_guard lock(dbMutex);
        if (!db) return std::nullopt;
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(db.get(), "SELECT seq, board, value FROM outbox ORDER BY seq LIMIT 1", -1, &raw,
                               nullptr) != SQLITE_OK)
            return std::nullopt;
        const sqlite::Statement statement(raw);
        if (sqlite3_step(raw) != SQLITE_ROW) return std::nullopt;
        // SQLite's text pointer is valid only while the statement lives, so the board is copied
        // into a string before returning. The column is NOT NULL, so there is text to copy.
        return Kept{sqlite3_column_int64(raw, 0), reinterpret_cast<const char*>(sqlite3_column_text(raw, 1)),
                    sqlite3_column_int64(raw, 2)};
    }

    // Does not test db, since Flush calls it only with a seq that Oldest has just read from the
    // open file.
    void Forget(std::int64_t seq) {
        const std::lock_guard lock(dbMutex);
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(db.get(), "DELETE FROM outbox WHERE seq = ?1", -1, &raw, nullptr) != SQLITE_OK) return;
        const sqlite::Statement statement(raw);
        sqlite3_bind_int64(raw, 1, seq);
        sqlite3_step(raw);
    }

    // Gives 0 as well when the outbox is not open or the count cannot be read.
    std::size_t Pending() {
        const std::lock_guard lock(dbMutex);
        std::string count;
        return db && sqlite::RunOnce(db.get(), "SELECT count(*) FROM outbox", count) == SQLITE_OK
                   ? static_cast<std::size_t>(std::stoll(count.empty() ? "0" : count))
                   : 0;
    }

    /// Sends the outbox in order until it is empty or the service cannot take more now. The
    /// refusals of this flush by row, so a report learns whether its own row was refused.
    std::map<std::int64_t, std::string> Flush() {
        std::map<std::int64_t, std::string> refused;
        retryAt = {};
        while (const std::optional<Kept> kept = Oldest()) {
            const HttpAnswer sent = Send("POST", "/v1/boards/" + kept->board + "/scores",
                                         Json{{"player", player}, {"value", kept->value}}.dump(), true);
            // No answer, a busy service or a full minute: the row waits for the next try.
            if (!sent.reached || sent.status >= 500 || sent.status == 429) {
                // Stops at the first row that cannot go, since sending later ones would break the
                // order. Setting retryAt also tells Run to skip the last flush on stopping, so an
                // unreachable service does not hold up the exit.
                retryAt = std::chrono::steady_clock::now() + config.retryEvery;
                engine::Log::Warning(kTag, ": ", Pending(), " submissions wait for the boards service (", ErrorOf(sent), ")");
                return refused;
            }
            // Whatever is left besides 200 is a final refusal. The row is noted and still deleted
            // below; if it stayed, it would be the oldest again and block all the rows behind it.
            if (sent.status != 200) {
                refused[kept->seq] = ErrorOf(sent);
                engine::Log::Warning(kTag, ": the boards service refused a submission to ", kept->board, ": ",
                                     ErrorOf(sent));
            }
            // Deleted only after the service has answered, so a run cut off in between sends the
            // row again instead of losing it.
            Forget(kept->seq);
        }
        return refused;
    }

    // ---- Pages ---------------------------------------------------------------------------------

    void Remember(const std::string& board, const std::string& after, const std::string& rows, const std::string& me) {
        const std::lock_guard lock(dbMutex);
        sqlite3_stmt* raw = nullptr;
        if (!db || sqlite3_prepare_v2(db.get(), "INSERT OR REPLACE INTO pages VALUES (?1, ?2, ?3, ?4)", -1, &raw,
                                      nullptr) != SQLITE_OK)
            return;
        const sqlite::Statement statement(raw);
        for (const auto& [index, text] : {std::pair{1, &board}, {2, &after}, {3, &rows}, {4, &me}})
            sqlite::BindText(raw, index, *text);
        sqlite3_step(raw);
    }

    // Needs the exact cursor the page was fetched with; "" is the first page. Both texts are
    // copied before the statement is finalized, which ends the life of SQLite's pointers.
    std::optional<std::pair<std::string, std::string>> Recall(const std::string& board, const std::string& after) {
        const std::lock_guard lock(dbMutex);
        sqlite3_stmt* raw = nullptr;
        if (!db || sqlite3_prepare_v2(db.get(), "SELECT rows, player FROM pages WHERE board = ?1 AND after = ?2", -1,
                                      &raw, nullptr) != SQLITE_OK)
            return std::nullopt;
        const sqlite::Statement statement(raw);
        sqlite::BindText(raw, 1, board);
        sqlite::BindText(raw, 2, after);
        if (sqlite3_step(raw) != SQLITE_ROW) return std::nullopt;
        return std::pair{std::string(reinterpret_cast<const char*>(sqlite3_column_text(raw, 0))),
                         std::string(reinterpret_cast<const char*>(sqlite3_column_text(raw, 1)))};
    }

    /// One page after `after` ("" from the top), fetched or, failing that, the one last fetched.
    ScorePage Page(const std::string& board, int count, std::string& after) {
        if (!token.empty()) Flush();  // the page shows the player's own submissions
        std::string path = "/v1/boards/" + board + "/scores?count=" + std::to_string(count);
        if (!after.empty()) path += "&after=" + after;
        const HttpAnswer rows = Send("GET", path);
        HttpAnswer me;
        // The player's own row is a second request, made only once the rows have arrived. If it
        // fails, the page is still good and merely has no player record.
        if (rows.reached && rows.status == 200 && !player.empty()) me = Send("GET", "/v1/boards/" + board + "/players/" + player);
        ScorePage page;
        std::string rowsText, meText;
        if (rows.reached && rows.status == 200) {
            rowsText = rows.body;
            meText = me.reached && me.status == 200 ? me.body : "{}";
            // Must happen before after is changed below: the page is filed under the cursor that
            // asked for it, which is the one Recall will look for.
            Remember(board, after, rowsText, meText);
        } else if (const auto kept = Recall(board, after)) {
            engine::Log::Warning(kTag, ": ", board, " shows the rows fetched last (", ErrorOf(rows), ")");
            page.stale = true;
            std::tie(rowsText, meText) = *kept;
        } else {
            page.error = ErrorOf(rows);
            return page;
        }
        const Json body = Json::parse(rowsText, nullptr, false);
        std::vector<ScoreRecord> records;
        if (body.is_object() && body.contains("rows") && body["rows"].is_array()) {
            for (const Json& row : body["rows"])
                if (auto record = RecordOf(row, board)) records.push_back(std::move(*record));
        }
        // Holds for a kept page too: its stored text has the next cursor, so paging offline goes
        // on as far as pages were fetched before.
        if (body.is_object() && body.contains("next") && body["next"].is_string()) after = body["next"].get<std::string>();
        page.scores = std::move(records);
        const Json mine = Json::parse(meText, nullptr, false);
        if (mine.is_object() && mine.contains("row")) page.player = RecordOf(mine["row"], board);
        return page;
    }
};

namespace {

// A handle for one board that queues page loads on the shared worker. It keeps no rows, only the
// cursor that says where the next page starts.
class NetworkLeaderboard final : public Leaderboard {
public:
    NetworkLeaderboard(std::shared_ptr<NetworkGameServices::Worker> worker, std::string id, int maxResults)
        : m_worker(std::move(worker)), m_id(std::move(id)), m_maxResults(maxResults),
          m_cursor(std::make_shared<std::string>()) {}

    const std::string& GlobalId() const override { return m_id; }
    int MaxResults() const override { return m_maxResults; }
    void LoadTopScores(PageDone done) override { Load(true, std::move(done)); }
    void LoadMoreScores(PageDone done) override { Load(false, std::move(done)); }

private:
    // The cursor is cleared inside the job, not here, so a load still queued ahead is not
    // disturbed. LoadTopScores followed at once by LoadMoreScores gives page one, whose next
    // cursor the second job then uses.
    void Load(bool fromTop, PageDone done) {
        // The cursor is the worker's to change: jobs run one at a time, in order.
        m_worker->Queue([worker = m_worker.get(), id = m_id, count = m_maxResults, cursor = m_cursor, fromTop,
                         done = std::move(done)]() mutable {
            if (fromTop) cursor->clear();
            ScorePage page = worker->Page(id, count, *cursor);
            worker->poster.Post([done = std::move(done), page = std::move(page)] { done(page); });
        });
    }

    std::shared_ptr<NetworkGameServices::Worker> m_worker;
    std::string m_id;
    int m_maxResults;
    std::shared_ptr<std::string> m_cursor;
};

}  // namespace

NetworkGameServicesConfig NetworkGameServicesConfig::FromSettings(const SettingsValues& settings,
                                                                  std::filesystem::path dataFolder,
                                                                  std::vector<std::string> boardIds) {
    NetworkGameServicesConfig config;
    // Slashes at the end are removed because request paths begin with one: "base//" becomes
    // "base", giving "base/v1/players". It also lets kept credentials match whether or not the
    // setting ends in a slash.
    config.url = settings.boardsUrl;
    while (!config.url.empty() && config.url.back() == '/') config.url.pop_back();
    config.dataFolder = std::move(dataFolder);
    config.boardIds = std::move(boardIds);
    config.available = settings.gameServicesAvailable;
    config.displayName = settings.playerName;
    return config;
}

// Must run on the thread that should receive the answers, as the poster is taken from the current
// one. Config, poster and outbox are all set up before Start, because the worker uses them without
// further checks that they are ready.
NetworkGameServices::NetworkGameServices(NetworkGameServicesConfig config)
    : m_config(std::move(config)), m_worker(std::make_shared<Worker>()) {
    m_worker->config = m_config;
    m_worker->poster = engine::MainThreadQueue::CurrentPoster();
    std::error_code error;
    std::filesystem::create_directories(m_config.dataFolder, error);
    if (!m_worker->OpenOutbox())
        engine::Log::Error(kTag, ": cannot open the outbox in ", m_config.dataFolder.string(),
                           "; submissions are sent only while the service answers");
    m_worker->Start();
}

NetworkGameServices::~NetworkGameServices() {
    // Jobs still queued end with the services; the worker sends the outbox once more unless the
    // service was just found unreachable, and what it cannot send waits for the next run.
    m_worker->Stop();
}

// Tells what the settings allow, not whether the service can be reached.
bool NetworkGameServices::IsAvailable() const {
    return m_config.available;
}

// Not null even before sign-in; the player's authenticated flag tells whether that has succeeded.
const LocalPlayer* NetworkGameServices::LocalUser() const {
    return m_config.available ? &m_player : nullptr;
}

// An exact comparison. Both opening a board and reporting a score pass through it before the id
// becomes part of a request path.
bool NetworkGameServices::Defines(std::string_view globalId) const {
    return std::find(m_config.boardIds.begin(), m_config.boardIds.end(), globalId) != m_config.boardIds.end();
}

// done is called from the main queue in either case, not from inside this call, so callers can
// rely on one order of events.
void NetworkGameServices::Authenticate(AuthenticateDone done) {
    if (!m_config.available) {
        engine::MainThreadQueue::Post([done = std::move(done)] { done(false, "game services are not available"); });
        return;
    }
    const std::string name = ServiceName(m_config.displayName.empty() ? OsUserName() : m_config.displayName);
    m_worker->Queue([worker = m_worker.get(), name, self = this, done = std::move(done)]() mutable {
        const std::string error = worker->SignIn(name);
        // Copied here on the worker thread, because the main thread must not read worker->player
        // while another job might change it.
        const std::string player = worker->player;
        // The services outlive every job: the destructor stops the worker before anything goes.
        worker->poster.Post([self, player, name, error, done = std::move(done)] {
            self->m_player = {player, name, error.empty()};
            done(error.empty(), error);
        });
        // Sends what earlier runs left behind. It comes after the answer is posted, so a long
        // outbox does not delay the sign-in result.
        if (error.empty()) worker->Flush();
    });
}

// Returns null when services are off, the board is not defined or maxResults is not positive, so
// callers must test the handle.
std::unique_ptr<Leaderboard> NetworkGameServices::CreateLeaderboard(std::string_view globalId, int maxResults) {
    if (!m_config.available || !Defines(globalId) || maxResults <= 0) return nullptr;
    return std::make_unique<NetworkLeaderboard>(m_worker, std::string(globalId), maxResults);
}

// The checks run in order and Keep comes last, so nothing is written for a player who is not
// signed in or for an unknown board. After that, done reports failure only if this job's flush saw
// the row refused.
void NetworkGameServices::ReportScore(std::string_view globalId, std::int64_t value, ReportDone done) {
    std::string error;
    std::optional<std::int64_t> seq;
    if (!m_player.authenticated) {
        error = "the local player is not signed in";
    } else if (!Defines(globalId)) {
        error = "unknown leaderboard " + std::string(globalId);
    } else if (!(seq = m_worker->Keep(std::string(globalId), value))) {
        error = "cannot keep the submission in the outbox";
    }
    if (!error.empty()) {
        engine::MainThreadQueue::Post([done = std::move(done), error] { done(false, error); });
        return;
    }
    m_worker->Queue([worker = m_worker.get(), seq = *seq, done = std::move(done)]() mutable {
        const auto refused = worker->Flush();
        const auto it = refused.find(seq);
        // Kept for later counts as taken: it is on disk and goes out in order.
        const std::string error = it == refused.end() ? "" : it->second;
        worker->poster.Post([done = std::move(done), error] { done(error.empty(), error); });
    });
}

std::size_t NetworkGameServices::PendingSubmissions() const {
    return m_worker->Pending();
}

// Makes a name for the service from at most 20 characters, counted as UTF-8 sequences and not
// bytes, so a letter of several bytes is not cut in half by the limit. Spaces at the ends are
// removed after the cut and still count towards the 20.
std::string ServiceName(const std::string& name) {
    std::string out;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < name.size() && characters < 20; ++characters) {
        const auto c = static_cast<unsigned char>(name[i]);
        // The top bits of the first byte give the sequence length: 0xC3 >> 5 is 6, so 2 bytes;
        // 0xE2 >> 4 is 14, so 3; 0xF0 >> 3 is 30, so 4. A stray continuation byte counts as 1, so
        // the loop still moves on.
        const std::size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        if (c < 0x80) {
            // ASCII outside this set becomes an underscore and is not dropped: "Jo#1" turns into
            // "Jo_1".
            const bool allowed = std::isalnum(c) || c == ' ' || c == '_' || c == '-' || c == '.';
            out.push_back(allowed ? static_cast<char>(c) : '_');
        } else {
            out.append(name, i, length);  // the service judges letters of other scripts
        }
        i += length;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    while (!out.empty() && out.front() == ' ') out.erase(out.begin());
    // Reached with nothing left for an empty name or one made only of spaces.
    return out.empty() ? "Player" : out;
}

}  // namespace platform::online
