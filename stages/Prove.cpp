/*
 * Finds winning tap plans by playing candidates in the game and extending the promising ones tap
 * by tap. Prove starts from the plan without taps; at each tap count it adds one tap near the
 * balls of each kept plan, plays the new plans on the trial seeds as one batch, and sorts the
 * outcomes into wins and plans to extend. The leading wins are then compared on a fixed set of
 * seeds and the best becomes the proof. ScriptOf and FramesFor turn plans into game runs for the
 * search and the later checks alike, so the same plan is always played the same way. Run does this
 * for one stage or all of them and prints or writes the proofs.
 */
#include "stages/Prove.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <set>

#include "play/Tile.h"
#include "stages/GameRuns.h"

using Clock = std::chrono::steady_clock;

namespace {

constexpr double kFirstTap = 0.8;           // the race starts at 0.7 s
constexpr double kGaps[] = {0.4, 1.2};      // moments of a next tap after the one before
constexpr double kSettleSeconds = 8;        // after the last tap, time for the stage to end
constexpr int kTilesPerState = 6;           // the nearest tappable tiles below a ball, at beam 10
// Also the number of rounds the search can take, as each round adds one tap.
constexpr int kMaxTaps = 16;
constexpr int kWinsToCompare = 6;           // leading wins tried on ten seeds
// The play camera (scenes/PlayField): 5 units above and below its centre, 2.8 either side; it
// follows a ball 2 units above it and stops 4 units above the supports.
constexpr float kViewHalfHeight = 5;
constexpr float kViewHalfWidth = 2.8125f;

constexpr double kWonValue = 100;           // a won seed outweighs any depth reached

// One plan, played on every trial seed.
struct State {
    std::vector<PlanTap> taps;
    std::vector<GameResult> results;  // one per trial seed
    int won = 0;
    int guide = -1;        // the first trial still in play: its balls choose the next taps
    // Set when a run did not start or the game refused a tap; such a plan is neither kept as a win
    // nor extended.
    bool refused = false;
    double value = 0;      // the mean over the trials of how far down the balls got
};

double Elapsed(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Further down is better; below the last strip, nearer the goal's centre.
double ValueOf(const GameResult& result, const tbStage& stage, float fieldHeight) {
    // The deepest ball alone decides. Without balls, or with all of them above y = 0, the value
    // stays 0.
    double value = 0;
    // Maps 0 to 100 onto the strip's width: 50 is the centre, 75 is half of kStripHalfWidth to the
    // right.
    const float goalX = static_cast<float>(stage.nPosX - 50) / 50.0f * Tile::kStripHalfWidth;
    for (const engine::Vec2 ball : result.balls) {
        double v = -ball.y;
        // With a field height of 10 and the goal at 0.5, a ball at (1, -10.5) is worth 10.5 + 3 -
        // 0.5 = 13. More than 3 units from the goal the term turns negative.
        if (ball.y < -fieldHeight) v += 3 - std::abs(ball.x - goalX);
        value = std::max(value, v);
    }
    return value;
}

// True if the view following at least one of the balls shows the point; without balls nothing is
// in view.
bool InView(engine::Vec2 point, const GameResult& result, float fieldHeight) {
    for (const engine::Vec2 ball : result.balls) {
        // In a field 20 high, a ball at -5 puts the centre at -7 and points between -11.8 and -2.2
        // pass; a ball at -19 would give -21, but the centre stops at -16.
        const float cameraY = std::max(ball.y - 2, -fieldHeight + 4);
        if (std::abs(point.y - cameraY) < kViewHalfHeight - 0.2f && std::abs(point.x) < kViewHalfWidth) return true;
    }
    return false;
}

std::string Fixed(double value, int digits = 2) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", digits, value);
    return text;
}

}  // namespace

// Equal tallies give false both ways, which sorting requires, and a stable sort then leaves them
// in the order found. Three seeds won with five taps go before two seeds won with one.
bool Prover::Ahead(const TrialTally& a, const TrialTally& b) {
    if (a.won != b.won) return a.won > b.won;
    if (a.taps != b.taps) return a.taps < b.taps;
    return a.meanScore > b.meanScore;
}

// Counts 60 frames a second from the last list entry, so the taps must be in time order. A last
// tap at 2.0 s gives 600 frames; no taps count as one at kFirstTap.
int Prover::FramesFor(const std::vector<PlanTap>& taps) {
    const double last = taps.empty() ? kFirstTap : taps.back().time;
    return static_cast<int>(std::ceil((last + kSettleSeconds) * 60));
}

// `tiles` must be the same list the plan's indices were taken from; they are not checked here.
std::string Prover::ScriptOf(const std::vector<PlanTap>& taps, const std::vector<StageTile>& tiles) {
    std::string text;
    for (const PlanTap& tap : taps) {
        const StageTile& tile = tiles[tap.tile];
        text += "at " + Fixed(tap.time) + " tap " + Fixed(tile.tapPoint.x, 3) + " " + Fixed(tile.tapPoint.y, 3) +
                "   # tile " + std::to_string(tile.key) + "\n";
    }
    // The quit comes from the same frame count the runs are given, so script and frame limit end
    // together: 600 frames quit at 10.00.
    text += "at " + Fixed(FramesFor(taps) / 60.0) + " quit\n";
    return text;
}

// Plays the plan once per seed in a single batch. A run that ends without a result counts as not
// won.
int Prover::SeedsWon(const tbStage& stage, const std::vector<PlanTap>& taps, std::uint32_t first, int count) {
    const std::string script = ScriptOf(taps, m_book.Tiles(stage));
    std::vector<GameRun> batch;
    for (int i = 0; i < count; ++i) {
        batch.push_back({.stage = stage.nLevel, .seed = first + static_cast<std::uint32_t>(i),
                         .frames = FramesFor(taps), .script = script, .resources = m_book.Resources()});
    }
    int won = 0;
    for (const GameResult& result : m_runs.Play(batch)) won += result.won.value_or(false) ? 1 : 0;
    return won;
}

double Prover::RandomWinShare(const tbStage& stage, int count, int samples, std::uint32_t seed) {
    const std::vector<StageTile> tiles = m_book.Tiles(stage);
    std::vector<int> tappable;
    for (int i = 0; i < static_cast<int>(tiles.size()); ++i) {
        if (tiles[i].tappable) tappable.push_back(i);
    }
    // Also keeps the division at the end from having zero samples.
    if (samples <= 0 || tappable.empty()) return 0;
    // Seeding from both numbers repeats the same sets for the same stage and seed, yet draws
    // others for the next stage.
    std::mt19937 random(seed * 7919u + static_cast<std::uint32_t>(stage.nLevel));
    std::vector<GameRun> batch;
    for (int s = 0; s < samples; ++s) {
        // The front of a fresh shuffle is a random set without repeats. If `count` exceeds the
        // tappable tiles, all of them are used.
        std::vector<int> pick = tappable;
        std::shuffle(pick.begin(), pick.end(), random);
        pick.resize(std::min<std::size_t>(pick.size(), static_cast<std::size_t>(count)));
        // Larger y is higher up, so this puts the top tile first; the taps then fall at 0.8, 1.8,
        // 2.8 s and so on.
        std::sort(pick.begin(), pick.end(), [&](int a, int b) { return tiles[a].tapPoint.y > tiles[b].tapPoint.y; });
        std::vector<PlanTap> taps;
        for (std::size_t i = 0; i < pick.size(); ++i) taps.push_back({kFirstTap + static_cast<double>(i), pick[i]});
        batch.push_back({.stage = stage.nLevel, .seed = seed, .frames = FramesFor(taps),
                         .script = ScriptOf(taps, tiles), .resources = m_book.Resources()});
    }
    int won = 0;
    // Only the outcome counts here: a refused tap does not drop the sample, unlike in Prove.
    for (const GameResult& result : m_runs.Play(batch)) won += result.won.value_or(false) ? 1 : 0;
    return static_cast<double>(won) / samples;
}

ProofResult Prover::Prove(const tbStage& stage, std::uint32_t seed, double budgetSeconds) {
    const Clock::time_point start = Clock::now();
    // The counter of `m_runs` goes on from stage to stage, so this stage's runs are the difference
    // at the end.
    const long long playedBefore = m_runs.RunsPlayed();
    const std::vector<StageTile> tiles = m_book.Tiles(stage);
    float fieldHeight = 0;
    // The strips end at the first zero block or at MAX_BLOCK; the bound is tested first so that a
    // full table is not read past its end.
    for (int place = 0; place < tbStage::MAX_BLOCK && stage.nBlocks[place] != 0; ++place) fieldHeight += Tile::kStripHeight;
    // At least one trial, since the values and mean scores below are divided by this number.
    const int trials = std::max(1, m_trials);

    ProofResult proof;
    proof.stage = stage.nLevel;
    proof.seed = seed;
    // Every plan on every trial seed; a plan's state sums up its runs.
    const auto play = [&](const std::vector<std::vector<PlanTap>>& plans) {
        std::vector<GameRun> batch;
        for (const auto& taps : plans) {
            const std::string script = ScriptOf(taps, tiles);
            for (int t = 0; t < trials; ++t) {
                batch.push_back({.stage = stage.nLevel, .seed = seed + static_cast<std::uint32_t>(t),
                                 .frames = FramesFor(taps), .script = script, .resources = m_book.Resources()});
            }
        }
        const std::vector<GameResult> results = m_runs.Play(batch);
        std::vector<State> states;
        for (std::size_t p = 0; p < plans.size(); ++p) {
            State state;
            state.taps = plans[p];
            // Results come back in batch order, so with three trials plan 2 owns results 6 to 8.
            // The nesting of the loops that fill the batch must match this.
            state.results.assign(results.begin() + static_cast<std::ptrdiff_t>(p * trials),
                                 results.begin() + static_cast<std::ptrdiff_t>((p + 1) * trials));
            for (int t = 0; t < trials; ++t) {
                const GameResult& result = state.results[t];
                // A tap no player could make, or a game that did not run, spoils the plan.
                if (!result.ran || !result.refusedLines.empty()) state.refused = true;
                // `won` has three states: an empty one does not equal true, and `!result.won`
                // below asks whether it is empty, not whether the seed was lost.
                if (result.won == true) {
                    ++state.won;
                    state.value += kWonValue;
                } else if (!result.won) {  // still in play; a lost seed adds nothing
                    state.value += ValueOf(result, stage, fieldHeight);
                    if (state.guide < 0) state.guide = t;
                }
            }
            // With one seed won, one lost and one in play at depth 12 this is (100 + 0 + 12) / 3,
            // about 37.3.
            state.value /= trials;
            states.push_back(std::move(state));
        }
        return states;
    };

    // A single plan without taps, the root of the search. Its guide gives the ball positions from
    // which the first taps are chosen.
    std::vector<State> beam = play({{}});
    if (beam[0].guide < 0 || beam[0].refused) beam.clear();  // over before any tap: nothing to search
    std::vector<State> wins;  // plans that won on at least one trial seed
    bool winsOnAll = false;
    // Stands if the loop runs out of tap counts; it has meaning only when no win was found.
    proof.stoppedBy = "every plan of " + std::to_string(kMaxTaps) + " taps tried";
    // A win on all trial seeds ends the search after its round, since further rounds could only
    // find longer plans.
    for (int depth = 1; depth <= kMaxTaps && !winsOnAll; ++depth) {
        if (beam.empty()) {
            proof.stoppedBy = "every plan lost at " + std::to_string(depth - 1) + " taps";
            break;
        }
        // Checked between rounds only: a batch once begun is played to its end, and the comparison
        // of the wins afterwards is not timed.
        if (Elapsed(start) > budgetSeconds) {
            proof.stoppedBy = "time";
            break;
        }
        std::vector<std::vector<PlanTap>> plans;
        for (const State& state : beam) {
            // The index is valid because only plans with a guide enter the beam.
            const GameResult& guide = state.results[state.guide];
            std::vector<int> near;
            for (int i = 0; i < static_cast<int>(tiles.size()); ++i) {
                // A plan taps each tile at most once.
                const bool used = std::any_of(state.taps.begin(), state.taps.end(), [i](const PlanTap& t) { return t.tile == i; });
                if (tiles[i].tappable && !used && InView(tiles[i].tapPoint, guide, fieldHeight)) near.push_back(i);
            }
            const auto distance = [&](int i) {
                // The smallest distance to a ball of the guide counts. A tile 3 across and 4 below
                // a ball is at 5; 4 above it would be at 5 + 4 = 9 and fall behind.
                float best = 1e9f;
                for (const engine::Vec2 ball : guide.balls) {
                    const engine::Vec2 d = tiles[i].tapPoint - ball;
                    // A tile above the ball frees nothing.
                    best = std::min(best, std::hypot(d.x, d.y) + (d.y > 0.5f ? 4.0f : 0.0f));
                }
                return best;
            };
            std::sort(near.begin(), near.end(), [&](int a, int b) { return distance(a) < distance(b); });
            // A beam of 10 or less tries 6 tiles, one of 20 tries 12.
            const std::size_t tilesTried = static_cast<std::size_t>(std::max(kTilesPerState, kTilesPerState * m_beam / 10));
            if (near.size() > tilesTried) near.resize(tilesTried);
            for (const int tile : near) {
                for (const double gap : kGaps) {
                    std::vector<PlanTap> taps = state.taps;
                    // Adding the gap to the latest time keeps the taps in order, as FramesFor
                    // needs. Ten plans with six tiles and two gaps make 120 plans, or 360 runs on
                    // three seeds.
                    taps.push_back({state.taps.empty() ? kFirstTap : state.taps.back().time + gap, tile});
                    plans.push_back(std::move(taps));
                    if (state.taps.empty()) break;  // the first tap needs one moment only
                }
            }
        }
        std::vector<State> next;
        for (State& state : play(plans)) {
            if (state.refused) continue;
            if (state.won > 0) {
                // The time is taken once the round's batch is back, and a win on any one trial
                // seed counts as the first.
                if (wins.empty()) proof.secondsToWin = Elapsed(start);
                winsOnAll = winsOnAll || state.won == trials;
                // Copied, not moved, because a plan that won on some seeds and is still in play on
                // another also goes on below.
                wins.push_back(state);
            }
            // A plan still in play on some seed may win there with one more tap.
            if (state.guide >= 0) next.push_back(std::move(state));
        }
        // kWonValue puts plans with more seeds won well ahead. The stable sort keeps equal plans
        // in the order they were made, so the choice does not vary.
        std::stable_sort(next.begin(), next.end(), [](const State& a, const State& b) { return a.value > b.value; });
        // Plans that leave the balls in the same places are one plan: keep the first.
        std::set<std::vector<int>> seen;
        beam.clear();
        for (State& state : next) {
            // The seeds won are part of the key, so plans that differ there stay apart. Positions
            // count to a tenth of a unit: balls at (1.24, -3.51) and (1.18, -3.48) both give 12
            // and -35.
            std::vector<int> where{state.won};
            for (const engine::Vec2 ball : state.results[state.guide].balls) {
                where.push_back(static_cast<int>(std::lround(ball.x * 10)));
                where.push_back(static_cast<int>(std::lround(ball.y * 10)));
            }
            if (!seen.insert(where).second) continue;
            beam.push_back(std::move(state));
            // Tested after adding, so at least one plan goes on even with a beam of 0.
            if (static_cast<int>(beam.size()) >= m_beam) break;
        }
    }
    if (!wins.empty()) {
        const auto tally = [](const State& s) {
            double sum = 0;
            for (const GameResult& r : s.results) sum += r.score.value_or(0);
            return TrialTally{s.won, s.taps.size(), sum / static_cast<double>(s.results.size())};
        };
        std::stable_sort(wins.begin(), wins.end(), [&](const State& a, const State& b) { return Ahead(tally(a), tally(b)); });
        // The best score is taken over all wins, so it may come from a plan that is not chosen.
        for (const State& win : wins) {
            for (const GameResult& r : win.results) proof.bestScore = std::max(proof.bestScore, r.score.value_or(0));
        }
        // Of the leading wins, the one that wins on the most of ten seeds.
        int bestSeeds = -1;
        for (int i = 0; i < static_cast<int>(wins.size()) && i < kWinsToCompare; ++i) {
            const int won = SeedsWon(stage, wins[i].taps, 1, kSeedTrials);
            // On a tie the earlier win stays, which Ahead ranked higher: 8, 9 and 9 seeds choose
            // the second. Starting from -1 makes the first win fill the proof in any case.
            if (won <= bestSeeds) continue;
            bestSeeds = won;
            proof.taps = wins[i].taps;
            // The proof's seed: the search seed if the plan wins there, else the first trial seed it wins on.
            for (int t = 0; t < trials; ++t) {
                // Each win has at least one trial won, so seed and score are always replaced
                // together with the taps.
                if (wins[i].results[t].won == true) {
                    proof.seed = seed + static_cast<std::uint32_t>(t);
                    proof.score = wins[i].results[t].score.value_or(0);
                    break;
                }
            }
        }
        proof.won = true;
        proof.seedsWon = bestSeeds;
        // Built last, as the header quotes the final seed, score and seeds won. The header lines
        // start with '#', like the tile notes in ScriptOf.
        proof.script = "# Proof of stage " + std::to_string(stage.nLevel) + ", found by crumbala-stages prove\n" +
                       "# seed " + std::to_string(proof.seed) + "\n" + "# taps " + std::to_string(proof.taps.size()) +
                       ", score " + Fixed(proof.score) + ", wins on " + std::to_string(proof.seedsWon) + " of " +
                       std::to_string(kSeedTrials) + " seeds\n" + ScriptOf(proof.taps, tiles);
    }
    // Includes the runs that compared the wins, not just those of the search.
    proof.runs = m_runs.RunsPlayed() - playedBefore;
    return proof;
}

// An error in making the folder is not reported by itself; it shows when the file cannot be
// opened. An existing file of the stage is replaced. Callers test for an empty folder first, as it
// would put the file at the root.
bool Prover::WriteProof(const ProofResult& proof, const std::string& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::ofstream file(folder + "/stage_" + std::to_string(proof.stage) + ".txt");
    file << proof.script;
    return static_cast<bool>(file);
}

// Returns 0 when each stage asked for was won, 1 when some were not, and 2 when the book, the
// stage or the output folder fails.
int Prover::Run(const ProveOptions& options) {
    std::string error;
    const auto book = StageBook::Open(options.resources, error);
    if (!book) {
        std::cerr << "prove: " << error << '\n';
        return 2;
    }
    std::vector<const tbStage*> stages;
    if (options.stage) {
        const tbStage* stage = book->Stage(*options.stage);
        if (!stage) {
            std::cerr << "prove: the stage table has no stage " << *options.stage << '\n';
            return 2;
        }
        stages.push_back(stage);
    } else {
        stages = book->Stages();
    }
    // One GameRuns and one Prover serve all stages; the Prover holds references, so the book and
    // the runs must outlive it.
    GameRuns runs(GameRuns::FindGame(options.game), options.jobs);
    Prover prover(*book, runs, options.beam, options.trials);
    int unproved = 0;
    for (const tbStage* stage : stages) {
        const ProofResult proof = prover.Prove(*stage, options.seed, options.budgetSeconds);
        if (!proof.won) {
            // Flushed at each stage, so results show while later stages are still being searched.
            std::cout << "stage " << stage->nLevel << ": no win found within budget (" << proof.runs << " runs; " << proof.stoppedBy << ")" << std::endl;
            ++unproved;
            continue;
        }
        std::cout << proof.script << "stage " << stage->nLevel << ": " << proof.taps.size() << " taps, score "
                  << Fixed(proof.score) << ", wins on " << proof.seedsWon << " of " << kSeedTrials << " seeds ("
                  << proof.runs << " runs, " << Fixed(proof.secondsToWin, 1) << " s to the first win)" << std::endl;
        if (!options.out.empty() && !WriteProof(proof, options.out)) {
            std::cerr << "prove: cannot write into " << options.out << '\n';
            return 2;
        }
    }
    return unproved == 0 ? 0 : 1;
}
