#pragma once
// `crumbala-stages measure`: how hard every stage is, as a table and a PNG chart. For each stage:
// the fewest taps the search found, the share of random tap sets of that size that win, the best
// score found, the time to the first win and the share of ten seeds the chosen plan wins.
#include <string>
#include <vector>

#include "stages/Prove.h"

struct MeasureOptions {
    double budgetSeconds = 20;   // wall time of the search per stage
    int trials = 3;              // seeds every plan is played on
    int randomSamples = 20;      // random tap sets tried per stage
    int jobs = 0;
    std::string chart = "difficulty.png";
    std::string out;             // folder to write the proofs found into (none: not written)
    std::string game;
    std::string resources;
};

struct StageMeasure {
    ProofResult proof;
    double randomShare = 0;
};

class Measure {
public:
    static std::string Table(const std::vector<StageMeasure>& rows);
    /// Bars of the fewest taps per stage in table order (grey: no win found), with a mark at the
    /// height of the share of seeds won; false when the file cannot be written.
    [[nodiscard]] static bool Chart(const std::vector<StageMeasure>& rows, const std::string& path);
    static int Run(const MeasureOptions& options);
};
