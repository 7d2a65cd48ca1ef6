/*
 * Keeps a map of integer settings in step with a file or an http(s) URL without holding up the
 * main loop. Update decides when a check is due and wakes one worker thread, which fetches the
 * text, compares it with what it saw last, parses it, and posts the outcome back. Apply then swaps
 * in the new values on the main loop and calls the listener. The two threads share one State
 * object: the mutex guards only the wake-up flags, while values, listener and busy stay with the
 * main loop. The destructor stops and joins the worker before State can go.
 */
#include "platform/online/RemoteSettingsEmbedded.h"

#include <curl/curl.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>
#include <utility>

#include "engine/core/BoundedFile.h"
#include "engine/core/Log.h"
#include "platform/online/CurlReady.h"

namespace platform {

namespace {

// A settings object is a few lines; anything far larger is not ours, from a URL or a file.
constexpr std::size_t kMaxBytes = 1 << 20;

struct Transfer {
    std::string body;
    const std::atomic<bool>* stop = nullptr;
    bool overCap = false;
};

// libcurl may deliver a body in many pieces, so the cap is tested against the running total. With
// 1,040,000 bytes held, a piece of 16,384 makes 1,056,384, over the 1,048,576 allowed, and is
// refused whole; a body of exactly the cap still passes. This also stops a body whose size the
// server did not announce.
std::size_t Append(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    if (transfer.body.size() + bytes > kMaxBytes) {
        transfer.overCap = true;
        return 0;  // stops the transfer with a write error
    }
    transfer.body.append(data, bytes);
    return bytes;
}

// A non-zero answer makes libcurl abort the transfer. It calls this regularly even while no data
// arrives, so the destructor's join need not sit out the full transfer timeout.
int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(user)->stop->load() ? 1 : 0;
}

struct Body {
    std::string text;
    std::string error;  // why nothing usable came
};

Body FetchUrl(const std::string& url, const std::atomic<bool>& stop) {
    online::EnsureCurlReady();
    const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) {
        return {{}, "no transfer handle"};
    }
    Transfer transfer;
    transfer.stop = &stop;
    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    // Without this, the page sent with a 404 would count as a good fetch and go on to Parse as
    // settings text.
    curl_easy_setopt(handle, CURLOPT_FAILONERROR, 1L);
    // Transfers run on the worker thread, where libcurl's signal-based timeouts must not be used.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, 5L);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT, 15L);
    curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxBytes));
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, Append);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    // The progress callback is off by default in libcurl; unless it is turned on here, Progress is
    // not called and stop goes unseen.
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, Progress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
    const CURLcode code = curl_easy_perform(handle);
    // Tested before the general error, because a refusal by Append ends as a plain write error
    // that would hide the real reason.
    if (transfer.overCap || code == CURLE_FILESIZE_EXCEEDED) {
        return {{}, "larger than " + std::to_string(kMaxBytes) + " bytes"};
    }
    if (code != CURLE_OK) {
        return {{}, curl_easy_strerror(code)};
    }
    return {std::move(transfer.body), {}};
}

// The file a source names: a plain path, or the path of a file:// URL (read like the data
// folder's file); nothing for a network URL.
std::optional<std::string> LocalPath(const std::string& source) {
    if (source.rfind("file://", 0) != 0) {
        return source.find("://") == std::string::npos ? std::optional(source) : std::nullopt;
    }
    const std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> url(curl_url(), curl_url_cleanup);
    char* path = nullptr;
    if (!url || curl_url_set(url.get(), CURLUPART_URL, source.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK ||
        curl_url_get(url.get(), CURLUPART_PATH, &path, CURLU_URLDECODE) != CURLUE_OK) {
        // A file URL that cannot be parsed still counts as a file source; nullopt here would make
        // Check hand it to FetchUrl.
        return std::string();
    }
    std::string decoded = path;
    curl_free(path);
    return decoded;
}

}  // namespace

// What one check found, worked out on the worker so the main loop only takes the values.
struct RemoteSettingsEmbedded::Fetched {
    // Failed means no text was obtained, Broken that a text came but Parse refused it. Only Values
    // can change what GetInt returns.
    enum class Kind { Failed, Unchanged, Broken, Values };
    Kind kind = Kind::Failed;
    std::string error;  // when Failed
    Values values;      // when Values
};

// The worker's memory of the last check, so an unchanged source costs neither a read nor a parse.
struct RemoteSettingsEmbedded::Seen {
    std::optional<std::string> text;  // the last text fetched, good or bad
    std::optional<engine::BoundedFile::Stamp> stamp;  // the file it came from, once old enough to trust
};

struct RemoteSettingsEmbedded::State {
    std::string source;
    engine::MainThreadQueue::Poster poster;
    double checkSeconds = kCheckSeconds;
    Values values;
    bool loaded = false;
    std::function<void()> listener;
    // Empty until the first Update, which therefore checks at once.
    std::optional<double> nextCheck;
    bool busy = false;
    std::string lastProblem;  // the last fetch error logged, so a lasting one logs once
    std::atomic<bool> stop{false};
    // One worker for the run, woken for each check: a check costs the main loop no allocation.
    std::thread worker;
    std::mutex mutex;
    std::condition_variable wake;
    bool fetchAsked = false;

    void Apply(Fetched fetched) {
        busy = false;
        if (fetched.kind == Fetched::Kind::Failed) {
            if (fetched.error != lastProblem) {
                // No settings file at all is the normal state of a run without remote switches.
                engine::Log::Write(source.find("://") == std::string::npos && !std::filesystem::exists(source)
                                       ? engine::LogLevel::Info
                                       : engine::LogLevel::Warning,
                                   engine::Log::Join("# remote settings not read : ", source, " (", fetched.error, ")"));
                lastProblem = fetched.error;
            }
            return;
        }
        if (fetched.kind == Fetched::Kind::Unchanged) {
            return;
        }
        // A new text arrived, even if broken, so the same fetch error is worth logging again if it
        // returns.
        lastProblem.clear();
        // The loaded test matters for a first text of {}: its values equal the initial empty map,
        // yet the listener must still hear of the first good load.
        if (fetched.kind != Fetched::Kind::Values || (loaded && fetched.values == values)) {
            return;
        }
        values = std::move(fetched.values);
        loaded = true;
        if (listener) {
            listener();
        }
    }
};

// Tries the cheapest test first: the file's stamp, then the text itself, then a parse. A URL has
// no stamp, so it is fetched on each check and only the parse is saved.
RemoteSettingsEmbedded::Fetched RemoteSettingsEmbedded::Check(const State& state, Seen& seen) {
    std::string text;
    if (const std::optional<std::string> path = LocalPath(state.source)) {
        const auto stamp = engine::BoundedFile::StampOf(*path);
        // A missing stamp must not match an empty seen.stamp, or an absent file would pass as
        // Unchanged instead of being reported by the read below.
        if (stamp && seen.stamp == stamp) {
            return {Fetched::Kind::Unchanged, {}, {}};
        }
        engine::BoundedFile::Result file = engine::BoundedFile::Read(*path, kMaxBytes);
        // A stamp fresher than the file system's tick may hide a rewrite: such a file is read again.
        seen.stamp = engine::BoundedFile::Settled(file.stamp) ? std::optional(file.stamp) : std::nullopt;
        if (!file.Ok()) {
            return {Fetched::Kind::Failed, file.error == "no such file" ? "missing or unreadable" : file.error, {}};
        }
        text = std::move(file.bytes);
    } else {
        Body body = FetchUrl(state.source, state.stop);
        if (!body.error.empty()) {
            return {Fetched::Kind::Failed, std::move(body.error), {}};
        }
        text = std::move(body.text);
    }
    if (seen.text == text) {
        return {Fetched::Kind::Unchanged, {}, {}};
    }
    // Remembered before parsing, so a broken text logs its error once and then counts as Unchanged
    // until it is edited.
    seen.text = text;
    auto parsed = Parse(text, state.source);
    if (!parsed) {
        return {Fetched::Kind::Broken, {}, {}};
    }
    return {Fetched::Kind::Values, {}, std::move(*parsed)};
}

RemoteSettingsEmbedded::RemoteSettingsEmbedded(std::string source, engine::MainThreadQueue::Poster poster,
                                               double checkSeconds)
    : m_state(std::make_shared<State>()) {
    m_state->source = std::move(source);
    m_state->poster = std::move(poster);
    m_state->checkSeconds = checkSeconds;
}

RemoteSettingsEmbedded::~RemoteSettingsEmbedded() {
    {
        // stop is atomic for Progress, but it is set under the lock for the wait: otherwise the
        // worker could test it, miss the notify and then sleep, and the join would hang.
        const std::lock_guard lock(m_state->mutex);
        m_state->stop = true;
    }
    m_state->wake.notify_all();
    if (m_state->worker.joinable()) {
        m_state->worker.join();
    }
}

std::string RemoteSettingsEmbedded::SourceFor(const std::string& url, const std::string& dataFolder) {
    if (!url.empty()) {
        return url;
    }
    return (std::filesystem::path(dataFolder) / "remote_settings.json").string();
}

int RemoteSettingsEmbedded::GetInt(std::string_view key, int fallback) const {
    const auto it = m_state->values.find(key);
    return it == m_state->values.end() ? fallback : it->second;
}

// Values already loaded do not trigger a new listener; it is called from the next change on.
void RemoteSettingsEmbedded::SetUpdateListener(std::function<void()> listener) {
    m_state->listener = std::move(listener);
}

bool RemoteSettingsEmbedded::Busy() const { return m_state->busy; }

void RemoteSettingsEmbedded::Update(double nowSeconds) {
    State& state = *m_state;
    if (state.busy || (state.nextCheck && nowSeconds < *state.nextCheck)) {
        return;
    }
    // Counted from this call, not from the old due time, so missed checks do not pile up. With 5
    // seconds, a check at 10 sets 15; if its answer is applied only at 22, the next Update, at 22,
    // starts one check and sets 27.
    state.nextCheck = nowSeconds + state.checkSeconds;
    StartFetch();
}

// Needs busy to be false, which Update ensures. With at most one ask outstanding, a single flag is
// enough and no queue of requests is needed.
void RemoteSettingsEmbedded::StartFetch() {
    State& state = *m_state;
    state.busy = true;
    if (!state.worker.joinable()) {
        std::weak_ptr<State> weak = m_state;
        // The plain reference holds because the destructor joins this thread while m_state is
        // still alive; the weak pointer is for the posted answers, which may run later.
        state.worker = std::thread([&state, weak] { FetchWhenAsked(state, weak); });
    }
    {
        const std::lock_guard lock(state.mutex);
        state.fetchAsked = true;
    }
    state.wake.notify_one();
}

void RemoteSettingsEmbedded::FetchWhenAsked(State& state, const std::weak_ptr<State>& weak) {
    Seen seen;
    for (;;) {
        {
            std::unique_lock lock(state.mutex);
            state.wake.wait(lock, [&state] { return state.fetchAsked || state.stop; });
            if (state.stop) return;
            state.fetchAsked = false;
        }
        // Runs outside the lock, so a slow transfer blocks neither StartFetch nor the destructor's
        // setting of stop. The shared pointer keeps the posted lambda copyable.
        auto fetched = std::make_shared<Fetched>(Check(state, seen));
        state.poster.Post([weak, fetched] {
            // An answer still queued when the object is destroyed finds no State and is dropped.
            if (const auto alive = weak.lock()) {
                alive->Apply(std::move(*fetched));
            }
        });
    }
}

// All or nothing: one unsuitable value rejects the whole text, so new and old settings are not
// mixed. Parsing is told not to throw and yields a discarded value instead.
std::optional<RemoteSettingsEmbedded::Values> RemoteSettingsEmbedded::Parse(std::string_view text,
                                                                             const std::string& source) {
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        engine::Log::Error("# remote settings are not a JSON object, last values kept : ", source);
        return std::nullopt;
    }
    Values values;
    for (const auto& [key, value] : json.items()) {
        // The parser stores non-negative integers as unsigned, so each sign has its own range
        // test. Read as signed, 18446744073709551615 would become -1 and pass; here it is compared
        // with 2147483647 and refused, as is 3000000000. 1.0 and true are not integers and fail at
        // once.
        const bool fits = value.is_number_integer() &&
                          (value.is_number_unsigned()
                               ? value.get<std::uint64_t>() <= std::numeric_limits<std::int32_t>::max()
                               : value.get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                                     value.get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max());
        if (!fits) {
            engine::Log::Error("# remote settings value \"", key, "\" is not a 32-bit integer, last values kept : ",
                               source);
            return std::nullopt;
        }
        values.emplace(key, value.get<int>());
    }
    return values;
}

}  // namespace platform
