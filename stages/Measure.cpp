/*
 * Measures how hard the stages in the book are and shows it as a text table and a bar chart. Run
 * opens the book and takes its stages in order: a beam search looks for a winning plan, and a
 * stage it wins is played again with random tap sets of the same size. The rows gathered this way
 * feed both Table and Chart, which play nothing themselves. Progress and errors go to stderr, so
 * stdout carries just the table and the chart's path.
 */
#include "stages/Measure.h"

#include <cstdio>
#include <iostream>
#include <vector>

#include "stages/GameRuns.h"
#include "stages/PngWriter.h"

namespace {

constexpr int kBarWidth = 14, kBarGap = 4, kMargin = 30, kPixelsPerTap = 16, kMaxTapsShown = 16;
constexpr std::uint32_t kLabelColour = 0xb0b4c8;

}  // namespace

std::string Measure::Table(const std::vector<StageMeasure>& rows) {
    std::string text = "stage  taps  random wins  best score  seconds  seeds won\n";
    char line[128];
    for (const StageMeasure& row : rows) {
        const ProofResult& p = row.proof;
        if (!p.won) {
            std::snprintf(line, sizeof line, "%5d     -            -           -        -          -   (no win within budget)\n", p.stage);
        } else {
            std::snprintf(line, sizeof line, "%5d  %4zu  %10.0f%%  %10.2f  %7.1f  %6d/%d\n", p.stage, p.taps.size(),
                          row.randomShare * 100, p.bestScore, p.secondsToWin, p.seedsWon, Prover::kSeedTrials);
        }
        text += line;
    }
    return text;
}

// Works in two passes: the first fixes the left edge of each bar, because the picture's width must
// be known before the PngWriter is made, and the second draws. No rows give a chart with the scale
// and no bars.
bool Measure::Chart(const std::vector<StageMeasure>& rows, const std::string& path) {
    const int n = static_cast<int>(rows.size());
    // The range test lets the two helpers below ask about the neighbours at i - 1 and i + 1
    // without reading outside `rows`.
    const auto weekly = [&](int i) { return i >= 0 && i < n && rows[i].proof.stage >= 200; };
    const auto firstWeekly = [&](int i) { return weekly(i) && !weekly(i - 1); };
    const auto lastWeekly = [&](int i) { return weekly(i) && !weekly(i + 1); };
    std::vector<int> left(static_cast<std::size_t>(n));
    int x = kMargin;
    for (int i = 0; i < n; ++i) {
        // Weekly stages that follow the levels are a group of their own, one bar's room apart.
        if (i > 0 && firstWeekly(i)) x += kBarWidth + kBarGap;
        // Three levels followed by two weekly stages start at 30, 48, 66, 102 and 120.
        left[static_cast<std::size_t>(i)] = x;
        x += kBarWidth + kBarGap;
    }
    const int plotHeight = kMaxTapsShown * kPixelsPerTap;
    PngWriter png(x + kMargin, plotHeight + 2 * kMargin, 0x1c1e2c);
    const int base = kMargin + plotHeight;
    for (int taps = 0; taps <= kMaxTapsShown; taps += 4) {
        png.Fill(kMargin - 6, base - taps * kPixelsPerTap, png.Width() - 2 * kMargin + 6, 1, 0x3a3d52);
        // The tap scale, right-aligned in the left margin.
        const std::string label = std::to_string(taps);
        // A digit is 10 pixels high at scale 2, so 5 up centres it on its line; "16" is 14 wide
        // and starts at x = 30 - 9 - 14 = 7.
        png.Digits(kMargin - 9 - PngWriter::DigitsWidth(label), base - taps * kPixelsPerTap - 5, label, kLabelColour);
    }
    for (int i = 0; i < n; ++i) {
        const ProofResult& p = rows[i].proof;
        const int bar = left[static_cast<std::size_t>(i)];
        // The first level, every fifth and the first and last weekly stage are named under their bars.
        if (p.stage == 1 || (!weekly(i) && p.stage % 5 == 0) || firstWeekly(i) || lastWeekly(i)) {
            png.Digits(bar, base + 8, std::to_string(p.stage), kLabelColour);  // from the bar's left edge: no two labels meet
        }
        // Without a win there is no tap count to draw, so the grey bar takes the full height and
        // gets no mark; it does not mean 16 taps.
        if (!p.won) {
            png.Fill(bar, base - plotHeight, kBarWidth, plotHeight, 0x55575f);
            continue;
        }
        // Levels blue, weekly stages orange; the white mark is the share of seeds won, full height = all.
        const int height = std::min(kMaxTapsShown, static_cast<int>(p.taps.size())) * kPixelsPerTap;
        png.Fill(bar, base - height, kBarWidth, height, weekly(i) ? 0xf0a030 : 0x4a90e2);
        // Multiplying before dividing keeps the fraction in whole numbers: 7 of 10 seeds give 256
        // * 7 / 10 = 179 pixels above the base.
        const int mark = base - plotHeight * p.seedsWon / Prover::kSeedTrials;
        png.Fill(bar - 1, mark - 1, kBarWidth + 2, 3, 0xffffff);
    }
    png.Fill(kMargin - 6, base, png.Width() - 2 * kMargin + 6, 2, 0xc0c0c0);
    return png.Save(path);
}

int Measure::Run(const MeasureOptions& options) {
    std::string error;
    const auto book = StageBook::Open(options.resources, error);
    if (!book) {
        std::cerr << "measure: " << error << '\n';
        return 2;
    }
    GameRuns runs(GameRuns::FindGame(options.game), options.jobs);
    Prover prover(*book, runs, 10, options.trials);
    std::vector<StageMeasure> rows;
    for (const tbStage* stage : book->Stages()) {
        StageMeasure row;
        row.proof = prover.Prove(*stage, 1, options.budgetSeconds);
        // The random sets need the size of the winning plan, so an unwon stage keeps a share of 0.
        if (row.proof.won) {
            row.randomShare = prover.RandomWinShare(*stage, static_cast<int>(row.proof.taps.size()),
                                                    options.randomSamples, 1);
        }
        std::cerr << "measure: stage " << stage->nLevel << (row.proof.won ? " won\n" : " not won\n");
        // A proof that cannot be written ends the whole run here, before the table is printed.
        if (row.proof.won && !options.out.empty() && !Prover::WriteProof(row.proof, options.out)) {
            std::cerr << "measure: cannot write into " << options.out << '\n';
            return 2;
        }
        rows.push_back(std::move(row));
    }
    std::cout << Table(rows);
    // The table is already out at this point, so a chart that cannot be saved costs only the chart
    // and the exit code 1.
    if (!Chart(rows, options.chart)) {
        std::cerr << "measure: cannot write " << options.chart << '\n';
        return 1;
    }
    std::cout << "chart: " << options.chart << '\n';
    return 0;
}
