/*
 * Checks a resource folder's stages in two passes and reports what it finds as lines of text.
 * TableProblems works from the table and strips alone: the readers' own warnings, then strips,
 * material keys, goal and balls for each stage. MovingBalls plays each buildable stage twice up to
 * the race, once as it is and once with its materials stripped, and compares where the balls are.
 * Run opens the book, joins both passes, takes out the stages allowed to move, and turns the
 * outcome into an exit code.
 */
#include "stages/Validate.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>

#include "stages/GameRuns.h"
#include "stages/ScratchFolder.h"
#include "stages/StageBook.h"
#include "play/Tile.h"

namespace fs = std::filesystem;

namespace {

// The play field's cup (scenes/PlayField), in the goal's own units: its scale across is
// 2 x nWidth / 100, upright 1. Lips 0.04 wide centred at +-0.48 with their tops at -0.34; the
// goal's trigger reaches up to -0.46. Balls are 0.475 x their size in radius.
constexpr float kGoalLipOuter = 0.50f;
// The lips' inner faces: 0.48 less half their width of 0.04. Balls must pass between these, while
// the outer faces at 0.50 decide whether the goal fits the field.
constexpr float kGoalLipInner = 0.46f;
constexpr float kGoalLipTop = -0.34f;
constexpr float kGoalTriggerTop = -0.46f;
constexpr float kBallRadiusPerSize = 0.475f;
// The race starts at 0.7 s; the last frame before it at a 60th of a second each.
constexpr int kFramesBeforeRace = 41;
// A ball this much lower than on plain tiles has had a tile give way under it. Smaller
// differences come from a bounce tile or a roll that a material's friction changes.
constexpr float kDropTolerance = 0.25f;

std::string StageName(const tbStage& stage) { return "stage " + std::to_string(stage.nLevel); }

// Two decimals for the messages; snprintf cuts a longer text off at the buffer's end.
std::string Fixed(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// Places are filled from the top without gaps. With strips 5, 0, 7 the flag is set at the second
// place, so szBlock3 is reported as coming after the gap, and whether strip 7 has a file is not
// looked at.
void CheckStrips(const StageBook& book, const tbStage& stage, std::vector<std::string>& out) {
    bool ended = false;
    for (int place = 0; place < tbStage::MAX_BLOCK; ++place) {
        const int strip = stage.nBlocks[place];
        if (strip == 0) {
            ended = true;
            continue;
        }
        if (ended) {
            out.push_back(StageName(stage) + ": szBlock" + std::to_string(place + 1) + " names strip " +
                          std::to_string(strip) + " after an empty place; the play field never builds it");
        } else if (!book.Strips().contains(strip)) {
            out.push_back(StageName(stage) + ": szBlock" + std::to_string(place + 1) + " names strip " +
                          std::to_string(strip) + ", which has no file Strips/Block_" + (strip < 10 ? "0" : "") +
                          std::to_string(strip) + ".xml");
        }
    }
    if (stage.nBlocks[0] == 0) out.push_back(StageName(stage) + ": no strip at all");
}

// Splits a key back into strip and tile, so 123 is tile 3 of strip 12. The key is good when the
// stage names that strip and the strip's file has that tile. The message ends in "builds without
// it" when just the tile is lacking, and in "does not build" when the stage does not name the
// strip.
void CheckMaterialKeys(const StageBook& book, const tbStage& stage, std::vector<std::string>& out) {
    for (int row = 0; row < kTileMaterialCount; ++row) {
        for (const int key : stage.nMatTileList[row]) {
            const int strip = key / 10, no = key % 10;
            const auto tiles = book.Strips().find(strip);
            const bool inStage = std::find(stage.nBlocks.begin(), stage.nBlocks.end(), strip) != stage.nBlocks.end();
            const bool real = tiles != book.Strips().end() &&
                              std::any_of(tiles->second.begin(), tiles->second.end(),
                                          [no](const StripTile& tile) { return tile.no == no; });
            if (!inStage || !real) {
                out.push_back(StageName(stage) + ": " + std::string(kTileMaterials[row].name) + " key " +
                              std::to_string(key) + " names tile " + std::to_string(no) + " of strip " +
                              std::to_string(strip) + ", which the stage " + (inStage ? "builds without it" : "does not build"));
            }
        }
    }
}

void CheckGoalAndBalls(const tbStage& stage, std::vector<std::string>& out) {
    const float scale = 2.0f * static_cast<float>(stage.nWidth) / 100.0f;
    // nPosX runs from 0 to 100 across the field with 50 in the middle. For nPosX 70 and nWidth 40
    // the centre is 20 / 50 x 2.5 = 1.0 and the scale 0.8, so the goal spans 0.60 to 1.40. The
    // small slack in the test below lets a goal end exactly at the wall, as nPosX 80 with nWidth
    // 100 does at 2.50, despite float rounding.
    const float centre = static_cast<float>(static_cast<long long>(stage.nPosX) - 50) / 50.0f * Tile::kStripHalfWidth;
    const float half = kGoalLipOuter * scale;
    if (stage.nWidth <= 0 || centre - half < -Tile::kStripHalfWidth - 1e-4f ||
        centre + half > Tile::kStripHalfWidth + 1e-4f) {
        out.push_back(StageName(stage) + ": the goal (nPosX " + std::to_string(stage.nPosX) + ", nWidth " +
                      std::to_string(stage.nWidth) + ") spans x " + Fixed(centre - half) + " to " + Fixed(centre + half) +
                      ", outside the field's -2.50 to 2.50");
        // The ball test needs a goal of real width, so it is left out here.
        return;
    }
    const float edge = kGoalLipInner * scale;
    for (int order = 0; order < stage.nBallCnt && order < 2; ++order) {
        const stBall& ball = stage.sBall[order];
        // A wedged ball's centre sits sqrt(radius² - edge²) above the lips' tops. With nWidth 40
        // the edge is 0.368. Size 1 has radius 0.475 and reaches down to about -0.51, below the
        // trigger's top at -0.46, so it counts. Size 1.5 has radius 0.7125, reaches just -0.44 and
        // is reported.
        const float radius = kBallRadiusPerSize * ball.fSize;
        // Wider than the gap, the ball wedges between the lips' corners; it counts if it still
        // reaches down into the trigger.
        const float bottom = radius <= edge ? kGoalTriggerTop - 1
                                            : kGoalLipTop + std::sqrt(radius * radius - edge * edge) - radius;
        // A size of zero or less would pass the gap test as a ball that fits, so it has a message
        // of its own.
        if (ball.fSize <= 0) {
            out.push_back(StageName(stage) + ": ball " + std::to_string(order + 1) + " has no size");
        } else if (bottom >= kGoalTriggerTop) {
            out.push_back(StageName(stage) + ": ball " + std::to_string(order + 1) + " (" + Fixed(2 * radius) +
                          " wide) rests on the cup's lips, " + Fixed(2 * edge) + " apart, above the goal");
        }
    }
}

// A copy of the resource folder, linked file by file, whose stage table names no materials: where
// the balls lie on plain tiles is where the strips' shapes alone put them.
std::string PlainTileResources(const std::string& resources, const std::string& folder) {
    // Table is made as a real folder. If it were a link, the changed stage table would be written
    // into the folder being checked.
    std::error_code ec;
    fs::create_directories(fs::path(folder) / "Table", ec);
    for (const auto& entry : fs::directory_iterator(resources, ec)) {
        // Link targets are made absolute because a relative one would be looked up from the
        // scratch folder.
        if (entry.path().filename() != "Table") fs::create_symlink(fs::absolute(entry.path()), fs::path(folder) / entry.path().filename(), ec);
    }
    for (const auto& entry : fs::directory_iterator(fs::path(resources) / "Table", ec)) {
        if (entry.path().filename() != "tb_stage.xml") {
            fs::create_symlink(fs::absolute(entry.path()), fs::path(folder) / "Table" / entry.path().filename(), ec);
        }
    }
    std::ifstream in(fs::path(resources) / "Table" / "tb_stage.xml");
    std::ostringstream text;
    text << in.rdbuf();
    // Cuts a block string at its first underscore, so a value of 12_ followed by materials becomes
    // plain 12. Values without an underscore do not match and stay as they are.
    static const std::regex materials(R"((szBlock[1-4]="[0-9]+)_[^"]*")");
    std::ofstream(fs::path(folder) / "Table" / "tb_stage.xml") << std::regex_replace(text.str(), materials, "$1\"");
    return folder;
}

}  // namespace

std::vector<std::string> Validate::TableProblems(const StageBook& book) {
    std::vector<std::string> out = book.TableWarnings();
    for (const std::string& line : book.StripWarnings()) out.push_back(line);
    for (const tbStage* stage : book.Stages()) {
        CheckStrips(book, *stage, out);
        CheckMaterialKeys(book, *stage, out);
        CheckGoalAndBalls(*stage, out);
    }
    return out;
}

// The scratch folder has to outlive runs.Play, since half of the runs read their resources from
// it. It goes when the method returns, and removing it deletes the links, not the files they point
// to.
std::vector<std::pair<int, std::string>> Validate::MovingBalls(const StageBook& book, GameRuns& runs) {
    const ScratchFolder scratch("plain");
    if (!scratch.Made()) return {{0, "cannot make a temporary folder"}};
    const std::string plain = PlainTileResources(book.Resources(), scratch.Path());
    std::vector<const tbStage*> stages;
    std::vector<GameRun> batch;
    for (const tbStage* stage : book.Stages()) {
        const bool built = std::all_of(stage->nBlocks.begin(), stage->nBlocks.end(),
                                       [&](int strip) { return strip == 0 || book.Strips().contains(strip); });
        // A stage with a missing strip or with no first strip is left out of the runs, as
        // CheckStrips already has a line for it.
        if (!built || stage->nBlocks[0] == 0) continue;  // reported already
        stages.push_back(stage);
        // Each stage adds two runs side by side, so its results are at 2 x i for the real one and
        // 2 x i + 1 for the plain one. Stages and batch must grow together.
        batch.push_back({.stage = stage->nLevel, .frames = kFramesBeforeRace, .script = {}, .resources = book.Resources()});
        batch.push_back({.stage = stage->nLevel, .frames = kFramesBeforeRace, .script = {}, .resources = plain});
    }
    const std::vector<GameResult> results = runs.Play(batch);
    std::vector<std::pair<int, std::string>> moving;
    for (std::size_t i = 0; i < stages.size(); ++i) {
        const GameResult& real = results[2 * i];
        const GameResult& still = results[2 * i + 1];
        const std::string name = StageName(*stages[i]);
        if (!real.ran || !still.ran) {
            moving.emplace_back(stages[i]->nLevel, name + ": the game did not play it (" + real.error + still.error + ")");
            continue;
        }
        for (std::size_t ball = 0; ball < real.balls.size() && ball < still.balls.size(); ++ball) {
            // Plain at y 1.00 and real at 0.90 is within the tolerance; real at 0.50 is below 0.75
            // and is reported.
            if (real.balls[ball].y > still.balls[ball].y - kDropTolerance) continue;
            moving.emplace_back(stages[i]->nLevel,
                                name + ": ball " + std::to_string(ball + 1) + " drops before the race starts: at 0.68 s it is at (" +
                                    Fixed(real.balls[ball].x) + ", " + Fixed(real.balls[ball].y) + "), on plain tiles at (" +
                                    Fixed(still.balls[ball].x) + ", " + Fixed(still.balls[ball].y) + ")");
            // One line per stage is enough, so the balls after the first dropped one are not
            // compared.
            break;
        }
    }
    return moving;
}

int Validate::Run(const ValidateOptions& options) {
    std::string error;
    const auto book = StageBook::Open(options.resources, error);
    if (!book) {
        std::cerr << "validate: " << error << '\n';
        return 2;
    }
    std::vector<std::string> problems = TableProblems(*book);
    std::set<int> allowedSeen;
    if (!options.skipStill) {
        // Made inside the branch, so a run with skipStill does not look for the game program.
        GameRuns runs(GameRuns::FindGame(options.game), options.jobs);
        for (auto& [level, line] : MovingBalls(*book, runs)) {
            if (options.allowMoving.contains(level)) {
                allowedSeen.insert(level);
                std::cout << "allowed: " << line << '\n';
            } else {
                problems.push_back(line);
            }
        }
        // An allowance that no longer matches a reported stage is a problem itself, which keeps
        // the list from hiding a later change. With skipStill nothing was watched, so the list is
        // not judged.
        for (const int level : options.allowMoving) {
            if (!allowedSeen.contains(level)) {
                problems.push_back("stage " + std::to_string(level) + ": its balls lie still now; take it off --allow-moving");
            }
        }
    }
    for (const std::string& line : problems) std::cout << line << '\n';
    if (!problems.empty()) return 1;
    std::cout << "validate: " << book->Stages().size() << " stages over " << book->Strips().size()
              << " strips, no problems" << (options.skipStill ? " (balls before the race not watched)" : "")
              << (allowedSeen.empty() ? "" : "; " + std::to_string(allowedSeen.size()) + " stages allowed to move") << '\n';
    return 0;
}
