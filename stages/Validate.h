#pragma once
// `crumbala-stages validate`: every stage row of a resource folder checked against its strips and
// the play field, and each stage played headless up to the race to see that its balls lie still.
#include <set>
#include <string>
#include <vector>

class StageBook;
class GameRuns;

struct ValidateOptions {
    std::string resources;       // resource folder (default: beside the program)
    std::set<int> allowMoving;   // stages whose balls are known to move before the race
    bool skipStill = false;      // leave out the runs that watch the balls before the race
    std::string game;            // the game program (default: crumbala beside this one)
    int jobs = 0;
};

class Validate {
public:
    /// One line per problem the table and strips show without running the game.
    static std::vector<std::string> TableProblems(const StageBook& book);
    /// Stages whose balls a tile's material moves before the race, each with a line saying how.
    static std::vector<std::pair<int, std::string>> MovingBalls(const StageBook& book, GameRuns& runs);
    /// The subcommand: prints the problems, or a summary; 0, 1 (problems) or 2 (cannot start).
    static int Run(const ValidateOptions& options);
};
