// crumbala-stages: the stage designer's tool. validate checks the stage table against the strips,
// prove searches a winning tap script by running the game, measure tabulates how hard every stage
// is, edit opens the stage editor.
#include <CLI/CLI.hpp>
#include <charconv>
#include <iostream>
#include <set>
#include <sstream>
#include <string>

#include "cli/ProgramArguments.h"
#include "platform/Version.h"
#include "stages/Edit.h"
#include "stages/Measure.h"
#include "stages/Prove.h"
#include "stages/Validate.h"

namespace {

using program_arguments::kBadArgument;

// "12,31,38" as numbers; nullopt on anything else.
std::optional<std::set<int>> NumberList(const std::string& text) {
    // A set, so a stage named twice counts once and the order typed does not matter. An empty text
    // gives an empty set, not nullopt.
    std::set<int> numbers;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        int value = 0;
        const auto [ptr, ec] = std::from_chars(item.data(), item.data() + item.size(), value);
        // from_chars skips no spaces and stops at the first character it cannot use, so the end
        // pointer is compared as well: "12x" stops after 12 and is refused, and "12, 31" fails on
        // the space. A number too large for int is refused through ec.
        if (item.empty() || ec != std::errc() || ptr != item.data() + item.size()) return std::nullopt;
        numbers.insert(value);
    }
    return numbers;
}

}  // namespace

// Every subcommand fills an options struct of its own, and one parse serves them all. Afterwards
// the parsed subcommand gets the shared resource folder copied in, and the result of its run is
// the exit status.
int main(int argc, char** argv) {
    CLI::App cli{"crumbala-stages - check, prove, measure and edit Crumbala's stages"};
    cli.set_version_flag("--version", std::string("crumbala-stages ") + platform::kVersion, "Print the version and exit");
    // Exactly one subcommand must be given. The dispatch at the end relies on this: whatever is
    // not validate, prove or measure is taken to be edit.
    cli.require_subcommand(1);
    cli.fallthrough();  // --resources may come after the subcommand too
    std::string resources;
    cli.add_option("--resources", resources, "Resource folder (default: beside the program)");

    ValidateOptions validate;
    // Kept as text because the comma list is split by NumberList after the parse, which lets a bad
    // list be reported in one line like the other bad arguments.
    std::string allowMoving;
    CLI::App* validateCmd = cli.add_subcommand("validate", "Check every stage row against its strips; exit 1 on a problem");
    validateCmd->add_option("--allow-moving", allowMoving, "Stages whose balls may move before the race, e.g. 12,31");
    validateCmd->add_flag("--no-still", validate.skipStill, "Skip the headless runs that watch the balls before the race");
    validateCmd->add_option("--jobs", validate.jobs, "Game runs at once (default: one per core)")->check(CLI::NonNegativeNumber);
    validateCmd->add_option("--game", validate.game, "The game program (default: crumbala beside this one)");

    ProveOptions prove;
    // A plain int for the parser to write to. It reaches prove.stage only when --stage was given,
    // so its 0 is never mistaken for a stage asked for.
    int proveStage = 0;
    CLI::App* proveCmd = cli.add_subcommand("prove", "Search a winning tap script by playing the game headless");
    proveCmd->add_option("--stage", proveStage, "The stage (default: every level and weekly stage)");
    proveCmd->add_option("--budget", prove.budgetSeconds, "Seconds of search per stage")->check(CLI::PositiveNumber);
    proveCmd->add_option("--jobs", prove.jobs, "Game runs at once (default: one per core)")->check(CLI::NonNegativeNumber);
    proveCmd->add_option("--seed", prove.seed, "The seed the search plays on");
    proveCmd->add_option("--beam", prove.beam, "Plans kept from one tap count to the next (wider: slower, finds more)")
        ->check(CLI::PositiveNumber);
    proveCmd->add_option("--trials", prove.trials, "Seeds every plan is played on; a win must win on all")
        ->check(CLI::Range(1, 10));
    proveCmd->add_option("--out", prove.out, "Write each win as stage_N.txt into this folder");
    proveCmd->add_option("--game", prove.game, "The game program (default: crumbala beside this one)");

    // Options such as --budget, --jobs and --trials carry the same names as under prove but write
    // to this struct; the subcommand on the command line decides which one gets the value. A
    // change to a shared limit has to be made in both places.
    MeasureOptions measure;
    CLI::App* measureCmd = cli.add_subcommand("measure", "Tabulate and chart how hard every stage is");
    measureCmd->add_option("--budget", measure.budgetSeconds, "Seconds of search per stage")->check(CLI::PositiveNumber);
    measureCmd->add_option("--jobs", measure.jobs, "Game runs at once (default: one per core)")->check(CLI::NonNegativeNumber);
    measureCmd->add_option("--trials", measure.trials, "Seeds every plan is played on; a win must win on all")
        ->check(CLI::Range(1, 10));
    measureCmd->add_option("--chart", measure.chart, "Where to write the PNG chart");
    measureCmd->add_option("--out", measure.out, "Also write each win as stage_N.txt into this folder");
    measureCmd->add_option("--random", measure.randomSamples, "Random tap sets tried per stage")->check(CLI::NonNegativeNumber);
    measureCmd->add_option("--game", measure.game, "The game program (default: crumbala beside this one)");

    EditOptions edit;
    // -1 means not given. The NonNegativeNumber check keeps a user from typing it, so --frames 0
    // stays a real request for no frames.
    int editFrames = -1;
    CLI::App* editCmd = cli.add_subcommand("edit", "Open the stage editor on one stage");
    // Without dashes in its name this is a positional argument: edit 12 opens stage 12. It is
    // required only when edit is the subcommand chosen.
    editCmd->add_option("stage", edit.stage, "The stage to edit")->required();
    editCmd->add_flag("--headless", edit.headless, "Run offscreen (with --script, for tests)");
    editCmd->add_option("--script", edit.script, "Timed input to play");
    editCmd->add_option("--data-dir", edit.dataDir, "Folder for the log and the save the tries play on");
    editCmd->add_option("--save-to", edit.saveTo, "Resource folder the strips are saved into (default: the one read)");
    editCmd->add_option("--seed", edit.seed, "Seed of the tries' random source");
    editCmd->add_option("--frames", editFrames, "Run this many frames, then exit")->check(CLI::NonNegativeNumber);
    editCmd->add_option("--screenshot", edit.screenshot, "Write a PNG of the last frame");

    if (const std::optional<int> done = program_arguments::Parse(cli, argc, argv, "crumbala-stages")) return *done;

    if (validateCmd->parsed()) {
        validate.resources = resources;
        // Without the option, validate.allowMoving keeps the default of its struct.
        if (!allowMoving.empty()) {
            auto stages = NumberList(allowMoving);
            if (!stages) {
                std::cerr << "crumbala-stages: --allow-moving takes stage numbers with commas (not '" << allowMoving << "')\n";
                return kBadArgument;
            }
            validate.allowMoving = *stages;
        }
        return Validate::Run(validate);
    }
    if (proveCmd->parsed()) {
        prove.resources = resources;
        // Asks whether the option was given rather than looking at the value, so --stage 0 is
        // passed on as 0 while a missing --stage leaves prove.stage as it was.
        if (proveCmd->count("--stage")) prove.stage = proveStage;
        return Prover::Run(prove);
    }
    if (measureCmd->parsed()) {
        measure.resources = resources;
        return Measure::Run(measure);
    }
    // Only edit is left here, because require_subcommand(1) has ruled out a command line without a
    // subcommand.
    edit.resources = resources;
    edit.executablePath = argv[0];
    // Sets the frame limit only when one was given; 0 counts as given.
    if (editFrames >= 0) edit.frames = editFrames;
    return RunEdit(edit);
}
