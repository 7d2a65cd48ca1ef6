#pragma once
// `crumbala-stages prove`: a beam search for a winning tap script. A plan is a list of taps on
// tiles a player can tap, each at a moment after the race starts; every plan is judged by playing
// it in the real game (GameRuns), and the plans whose balls got furthest down go on.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "stages/StageBook.h"

class GameRuns;

struct ProveOptions {
    std::optional<int> stage;    // one stage, or every level and weekly stage
    double budgetSeconds = 60;   // wall time per stage
    int jobs = 0;                // game runs at once (0: one per core)
    std::uint32_t seed = 1;      // the seed the search plays on
    std::string out;             // folder to write stage_N.txt proofs into (none: print only)
    std::string game;            // the game program (default: crumbala beside this one)
    std::string resources;
    int beam = 10;               // plans kept from one tap count to the next
    int trials = 3;              // seeds every plan is played on, from `seed` up
};

struct PlanTap {
    double time = 0;
    int tile = 0;  // index into the stage's tiles
};

struct ProofResult {
    int stage = 0;
    std::uint32_t seed = 1;  // a seed the chosen plan wins on (the search seed when it does)
    bool won = false;
    std::vector<PlanTap> taps;
    double score = 0;        // of the chosen plan on `seed`
    double bestScore = 0;    // the best of every win found
    int seedsWon = 0;        // of seeds 1 to kSeedTrials
    double secondsToWin = 0; // wall time to the first win
    long long runs = 0;      // games played
    std::string stoppedBy;   // without a win: what ended the search
    std::string script;      // the --script text, with its header
};

/// How a winning plan fared on the trial seeds, for choosing among wins.
struct TrialTally {
    int won = 0;            // trial seeds won
    std::size_t taps = 0;
    double meanScore = 0;   // over the trial seeds, a lost or unfinished one counting 0
};

class Prover {
public:
    static constexpr int kSeedTrials = 10;

    /// Whether win `a` goes before win `b`: more trial seeds won, then fewer taps, then the
    /// better mean score.
    static bool Ahead(const TrialTally& a, const TrialTally& b);

    /// `beam`: plans kept from one tap count to the next; a wider beam also tries more tiles each.
    /// `trials`: every plan is played on this many seeds, and a win must win on all of them, so the
    /// search keeps plans that do not hang on one seed's cuts of the exploded tiles.
    Prover(const StageBook& book, GameRuns& runs, int beam = 10, int trials = 3)
        : m_book(book), m_runs(runs), m_beam(beam), m_trials(trials) {}

    /// Searches the stage for at most `budgetSeconds` of wall time, on seeds `seed` to
    /// `seed + trials - 1`; without a plan that wins on all of them, the one that wins on most.
    ProofResult Prove(const tbStage& stage, std::uint32_t seed, double budgetSeconds);
    /// How many of the seeds first..first+count-1 the plan wins on.
    int SeedsWon(const tbStage& stage, const std::vector<PlanTap>& taps, std::uint32_t first, int count);
    /// The share of `samples` random sets of `count` tappable tiles, tapped top first a second apart,
    /// that win on `seed`.
    double RandomWinShare(const tbStage& stage, int count, int samples, std::uint32_t seed);

    /// The taps as script lines, ending with a quit once the stage has had time to end.
    static std::string ScriptOf(const std::vector<PlanTap>& taps, const std::vector<StageTile>& tiles);
    /// Frames a plan's run needs for its stage to end.
    static int FramesFor(const std::vector<PlanTap>& taps);

    /// Writes a won proof as `folder/stage_N.txt`; false when it cannot.
    [[nodiscard]] static bool WriteProof(const ProofResult& proof, const std::string& folder);

    /// The subcommand.
    static int Run(const ProveOptions& options);

private:
    const StageBook& m_book;
    GameRuns& m_runs;
    int m_beam;
    int m_trials;
};
