#include "platform/online/RemoteSettingsEmbedded.h"

#include <curl/curl.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>
#include <utility>

#include "engine/core/Log.h"
#include "platform/online/CurlReady.h"

namespace platform {

namespace {

// A settings object is a few lines; anything far larger is not ours.
constexpr std::size_t kMaxBytes = 1 << 20;

struct Fetched {
    bool ok = false;
    std::string text;
    std::string error;  // why nothing usable came, when !ok
};

struct Transfer {
    std::string body;
    const std::atomic<bool>* stop = nullptr;
};

std::size_t Append(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    if (transfer.body.size() + bytes > kMaxBytes) {
        return 0;  // stops the transfer with a write error
    }
    transfer.body.append(data, bytes);
    return bytes;
}

int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(user)->stop->load() ? 1 : 0;
}

Fetched FetchUrl(const std::string& url, const std::atomic<bool>& stop) {
    online::EnsureCurlReady();
    const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) {
        return {false, {}, "no transfer handle"};
    }
    Transfer transfer;
    transfer.stop = &stop;
    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "file,http,https");
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, 5L);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT, 15L);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, Append);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, Progress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
    const CURLcode code = curl_easy_perform(handle);
    if (code != CURLE_OK) {
        return {false, {}, curl_easy_strerror(code)};
    }
    return {true, std::move(transfer.body), {}};
}

Fetched ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return {false, {}, "missing or unreadable"};
    }
    std::ostringstream text;
    text << in.rdbuf();
    return {true, text.str(), {}};
}

Fetched Fetch(const std::string& source, const std::atomic<bool>& stop) {
    return source.find("://") != std::string::npos ? FetchUrl(source, stop) : ReadFile(source);
}

}  // namespace

struct RemoteSettingsEmbedded::State {
    std::string source;
    engine::MainThreadQueue::Poster poster;
    double checkSeconds = kCheckSeconds;
    Values values;
    bool loaded = false;
    std::function<void()> listener;
    std::optional<double> nextCheck;
    bool busy = false;
    std::optional<std::string> lastText;  // the last text fetched, good or bad
    std::string lastProblem;              // the last fetch error logged, so a lasting one logs once
    std::atomic<bool> stop{false};
    // One worker for the run, woken for each check: a check costs the main loop no allocation.
    std::thread worker;
    std::mutex mutex;
    std::condition_variable wake;
    bool fetchAsked = false;

    void Apply(Fetched fetched) {
        busy = false;
        if (!fetched.ok) {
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
        lastProblem.clear();
        if (lastText == fetched.text) {
            return;
        }
        lastText = fetched.text;
        auto parsed = Parse(fetched.text, source);
        if (!parsed || (loaded && *parsed == values)) {
            return;
        }
        values = std::move(*parsed);
        loaded = true;
        if (listener) {
            listener();
        }
    }
};

RemoteSettingsEmbedded::RemoteSettingsEmbedded(std::string source, engine::MainThreadQueue::Poster poster,
                                               double checkSeconds)
    : m_state(std::make_shared<State>()) {
    m_state->source = std::move(source);
    m_state->poster = std::move(poster);
    m_state->checkSeconds = checkSeconds;
}

RemoteSettingsEmbedded::~RemoteSettingsEmbedded() {
    {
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

void RemoteSettingsEmbedded::SetUpdateListener(std::function<void()> listener) {
    m_state->listener = std::move(listener);
}

bool RemoteSettingsEmbedded::Busy() const { return m_state->busy; }

void RemoteSettingsEmbedded::Update(double nowSeconds) {
    State& state = *m_state;
    if (state.busy || (state.nextCheck && nowSeconds < *state.nextCheck)) {
        return;
    }
    state.nextCheck = nowSeconds + state.checkSeconds;
    StartFetch();
}

void RemoteSettingsEmbedded::StartFetch() {
    State& state = *m_state;
    state.busy = true;
    if (!state.worker.joinable()) {
        std::weak_ptr<State> weak = m_state;
        state.worker = std::thread([&state, weak] { FetchWhenAsked(state, weak); });
    }
    {
        const std::lock_guard lock(state.mutex);
        state.fetchAsked = true;
    }
    state.wake.notify_one();
}

void RemoteSettingsEmbedded::FetchWhenAsked(State& state, const std::weak_ptr<State>& weak) {
    for (;;) {
        {
            std::unique_lock lock(state.mutex);
            state.wake.wait(lock, [&state] { return state.fetchAsked || state.stop; });
            if (state.stop) return;
            state.fetchAsked = false;
        }
        auto fetched = std::make_shared<Fetched>(Fetch(state.source, state.stop));
        state.poster.Post([weak, fetched] {
            if (const auto alive = weak.lock()) {
                alive->Apply(std::move(*fetched));
            }
        });
    }
}

std::optional<RemoteSettingsEmbedded::Values> RemoteSettingsEmbedded::Parse(std::string_view text,
                                                                             const std::string& source) {
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        engine::Log::Error("# remote settings are not a JSON object, last values kept : ", source);
        return std::nullopt;
    }
    Values values;
    for (const auto& [key, value] : json.items()) {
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
