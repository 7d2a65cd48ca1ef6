#pragma once
// Remote settings read from a JSON object of integers: the data folder's remote_settings.json, or
// a file://, http:// or https:// URL, on a worker thread. Files and bodies are capped at 1 MiB and
// only regular files are read, without blocking; a file whose size and time have not changed is
// not read again. The worker parses, the main loop takes the values; a broken text (not JSON, a
// value not an int32) keeps the last good values.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/MainThreadQueue.h"
#include "platform/online/RemoteSettings.h"

namespace platform {

class RemoteSettingsEmbedded final : public RemoteSettings {
public:
    using Values = std::map<std::string, int, std::less<>>;
    static constexpr double kCheckSeconds = 5.0;

    /// `source` is a URL or a file path; `poster` is the main loop's queue (taken on the main thread).
    RemoteSettingsEmbedded(std::string source, engine::MainThreadQueue::Poster poster,
                           double checkSeconds = kCheckSeconds);
    /// The URL of the settings when one is set, else remote_settings.json in `dataFolder`.
    static std::string SourceFor(const std::string& url, const std::string& dataFolder);
    /// Waits for a fetch under way (bounded by its timeouts, cut short here).
    ~RemoteSettingsEmbedded() override;
    RemoteSettingsEmbedded(const RemoteSettingsEmbedded&) = delete;
    RemoteSettingsEmbedded& operator=(const RemoteSettingsEmbedded&) = delete;

    [[nodiscard]] int GetInt(std::string_view key, int fallback) const override;
    void SetUpdateListener(std::function<void()> listener) override;
    void Update(double nowSeconds) override;

    /// Whether a fetch is under way or its answer not yet applied on the main loop.
    [[nodiscard]] bool Busy() const;
    /// The values of a settings text, or nothing (one error line naming `source`) when the text is
    /// not a JSON object of integers that fit in 32 bits.
    static std::optional<Values> Parse(std::string_view text, const std::string& source);

    struct State;

private:
    struct Fetched;
    struct Seen;
    /// One look at the source, on the worker.
    static Fetched Check(const State& state, Seen& seen);
    void StartFetch();
    /// The worker's loop: one fetch per ask, its answer posted to the main loop, until stopped.
    static void FetchWhenAsked(State& state, const std::weak_ptr<State>& weak);
    std::shared_ptr<State> m_state;
};

}  // namespace platform
