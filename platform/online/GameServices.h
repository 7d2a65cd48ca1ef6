#pragma once
// The game-services platform as the game sees it: sign-in of a local player and leaderboards.
// Every request answers later, once, on the main loop (through the engine's MainThreadQueue), so a
// networked service can stand behind this without the game changing.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::online {

struct ScoreRecord {
    std::int32_t rank = -1;  // 1-based; -1 when the player has no rank on the board
    std::string displayName;
    std::int64_t value = 0;
    std::string boardId;  // the board's global identifier
};

struct ScorePage {
    std::optional<std::vector<ScoreRecord>> scores;  // nothing on failure
    std::optional<ScoreRecord> player;               // the local player's record, when it has one
    std::string error;                               // empty on success
    bool stale = false;  // the service could not be reached: these are the rows last fetched
};

struct LocalPlayer {
    std::string id;
    std::string displayName;
    bool authenticated = false;
};

using AuthenticateDone = std::function<void(bool success, const std::string& error)>;
using PageDone = std::function<void(const ScorePage& page)>;
using ReportDone = std::function<void(bool success, const std::string& error)>;

/// One board, global scope, all time. It keeps where the last page ended, so "more" continues.
class Leaderboard {
public:
    virtual ~Leaderboard() = default;
    virtual const std::string& GlobalId() const = 0;
    /// Rows asked for by each page.
    virtual int MaxResults() const = 0;
    /// The best rows from rank 1; the next "more" continues after them.
    virtual void LoadTopScores(PageDone done) = 0;
    /// The rows after those delivered so far (the top page when none was); empty past the end.
    virtual void LoadMoreScores(PageDone done) = 0;
};

class GameServices {
public:
    virtual ~GameServices() = default;
    virtual bool IsAvailable() const = 0;
    /// Null when there is no local player (services unavailable).
    virtual const LocalPlayer* LocalUser() const = 0;
    virtual void Authenticate(AuthenticateDone done) = 0;
    /// Null for an identifier the platform does not know.
    virtual std::unique_ptr<Leaderboard> CreateLeaderboard(std::string_view globalId, int maxResults) = 0;
    /// The board keeps the player's best value; a lower one still succeeds and changes nothing.
    virtual void ReportScore(std::string_view globalId, std::int64_t value, ReportDone done) = 0;

    /// The run's services, made by the start-up; null before it and after it ends.
    static GameServices* Current() { return s_current; }
    static void SetCurrent(GameServices* services) { s_current = services; }

private:
    static inline GameServices* s_current = nullptr;
};

}  // namespace platform::online
