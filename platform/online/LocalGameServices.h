#pragma once
// The game services that ship: a local player and leaderboards in boards.db in the data folder.
// Work is done at the request (a page is one indexed range query, a rank a few sums of counted
// buckets, a report one commit) and the answer is posted to the main loop, as a remote service's
// would be.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/online/GameServices.h"

namespace platform {
struct SettingsValues;
}

namespace platform::online {

class BoardsDatabase;

struct LocalGameServicesConfig {
    std::filesystem::path dataFolder;
    /// The boards the game defines; any other identifier gets no handle.
    std::vector<std::string> boardIds;
    bool available = true;
    std::string displayName;  // empty: the OS user's name
    int rivalRows = 0;        // made-up rival rows seeded into each board, for paging offline
    /// The highest score a rival may hold on a board, so its rivals stay within what a player can
    /// reach there; a board not named here takes kRivalTopScore.
    std::map<std::string, std::int64_t, std::less<>> rivalTopScores;
    static constexpr std::int64_t kRivalTopScore = 999'999;
    /// Turns a rival's score and two-letter country into the value the board stores, the way the
    /// game packs its own reports.
    std::function<std::int64_t(std::int64_t score, const std::string& country)> packRival;

    /// Availability, name and rival rows from the settings.
    static LocalGameServicesConfig FromSettings(const SettingsValues& settings,
                                                std::filesystem::path dataFolder,
                                                std::vector<std::string> boardIds);
};

class LocalGameServices final : public GameServices {
public:
    static constexpr const char* kFileName = "boards.db";
    static constexpr const char* kPlayerIdFileName = "player_id";

    explicit LocalGameServices(LocalGameServicesConfig config);
    ~LocalGameServices() override;

    bool IsAvailable() const override { return m_config.available; }
    const LocalPlayer* LocalUser() const override;
    void Authenticate(AuthenticateDone done) override;
    std::unique_ptr<Leaderboard> CreateLeaderboard(std::string_view globalId, int maxResults) override;
    void ReportScore(std::string_view globalId, std::int64_t value, ReportDone done) override;

    /// The local player's record on a board, now (what each page carries).
    std::optional<ScoreRecord> PlayerRecord(std::string_view globalId) const;
    /// Whether boards.db is open; without it every board request fails with an error text.
    bool IsOpen() const;

private:
    bool Defines(std::string_view globalId) const;
    void EnsureSeeded(const std::string& globalId) const;

    LocalGameServicesConfig m_config;
    LocalPlayer m_player;
    // Shared with the handles, so a handle that outlives the services answers with an error.
    std::shared_ptr<BoardsDatabase> m_boards;
    mutable std::set<std::string, std::less<>> m_seeded;  // boards whose rivals are in place this run
};

/// The OS user's name, "Player" when there is none.
std::string OsUserName();
/// The id kept in folder/player_id, made and stored on first use.
std::string LoadOrCreatePlayerId(const std::filesystem::path& folder);

}  // namespace platform::online
