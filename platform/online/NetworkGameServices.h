#pragma once
// The game services over the shared boards service (crumbala-boards), chosen by `boards_url`.
// Requests go out one at a time on a worker thread, in the order they were made, and answer on
// the main loop. A submission is first written to an outbox file in the data folder, so one made
// while the service cannot be reached survives a restart and is sent, in order, once it can be.
// Pages that cannot be fetched show the rows fetched last, marked stale.
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/online/GameServices.h"

namespace platform {
struct SettingsValues;
}

namespace platform::online {

struct NetworkGameServicesConfig {
    std::string url;  // "http://127.0.0.1:8080"
    std::filesystem::path dataFolder;
    std::vector<std::string> boardIds;  // the boards the game defines
    bool available = true;
    std::string displayName;  // empty: the OS user's name
    /// How long after a failed send the outbox is tried again.
    std::chrono::milliseconds retryEvery{5000};
    std::chrono::milliseconds timeout{5000};

    static NetworkGameServicesConfig FromSettings(const SettingsValues& settings, std::filesystem::path dataFolder,
                                                  std::vector<std::string> boardIds);
};

class NetworkGameServices final : public GameServices {
public:
    static constexpr const char* kOutboxFileName = "boards_outbox.db";
    /// The player's id and token from the service (readable by the user alone).
    static constexpr const char* kCredentialsFileName = "boards_player.json";

    explicit NetworkGameServices(NetworkGameServicesConfig config);
    ~NetworkGameServices() override;

    bool IsAvailable() const override;
    const LocalPlayer* LocalUser() const override;
    void Authenticate(AuthenticateDone done) override;
    std::unique_ptr<Leaderboard> CreateLeaderboard(std::string_view globalId, int maxResults) override;
    void ReportScore(std::string_view globalId, std::int64_t value, ReportDone done) override;

    /// Submissions kept in the outbox, not yet taken by the service.
    std::size_t PendingSubmissions() const;

    struct Worker;

private:
    bool Defines(std::string_view globalId) const;

    NetworkGameServicesConfig m_config;
    LocalPlayer m_player;
    std::shared_ptr<Worker> m_worker;
};

/// A display name the service takes: letters, digits, spaces and `_-.` kept, others made `_`,
/// at most 20 characters; "Player" when nothing is left.
std::string ServiceName(const std::string& name);

}  // namespace platform::online
