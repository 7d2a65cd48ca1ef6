#pragma once
// Plays stages with the game itself, as child processes run several at a time: each run gets a
// fresh data folder, its script as a file and a report, so runs never share stored state and the
// same seed and script always give the same result.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "stages/ScratchFolder.h"

struct GameRun {
    int stage = 0;
    std::uint32_t seed = 1;
    int frames = 600;
    std::string script;     // the text of a --script file; empty: no script
    std::string resources;  // empty: the game's own
};

struct GameResult {
    bool ran = false;                    // the game started and wrote its report
    std::optional<bool> won;             // none while the stage is still in play
    std::optional<double> score;
    std::vector<engine::Vec2> balls;
    std::vector<int> refusedLines;       // script lines the game refused (taps outside the view)
    std::string error;                   // why it did not run
};

class GameRuns {
public:
    /// `game`: the program; `jobs`: runs at once (0: one per core).
    GameRuns(std::string game, int jobs);
    GameRuns(const GameRuns&) = delete;
    GameRuns& operator=(const GameRuns&) = delete;

    /// Plays every run, `Jobs()` at a time; results in the order of the runs.
    std::vector<GameResult> Play(const std::vector<GameRun>& runs);
    int Jobs() const { return m_jobs; }
    long long RunsPlayed() const { return m_played; }

    /// The game program: `given`, else crumbala beside this program.
    static std::string FindGame(const std::string& given);

private:
    GameResult Collect(const std::string& folder) const;

    std::string m_game;
    int m_jobs = 1;
    ScratchFolder m_folder{"runs"};  // the runs' temporary folders live under it
    long long m_played = 0;
};
