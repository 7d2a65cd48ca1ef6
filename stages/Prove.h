#pragma once

#include <optional>
#include <string>

// What `crumbala-stages prove` was asked for.
struct ProveOptions {
    std::optional<int> stage;    // one stage, or every level and weekly stage
    double budgetSeconds = 60;   // wall time per stage
    int jobs = 0;                // game runs at once (0: one per core)
    std::uint32_t seed = 1;      // the seed the search plays on
    std::string out;             // folder to write stage_N.txt proofs into (none: print only)
    std::string game;            // the game program (default: crumbala beside this one)
    std::string resources;
    const char* program = "crumbala-stages";
};

int RunProve(const ProveOptions& options);
