/*
 * Turns the command line into RunOptions or an exit status. CLI11 stores plain options straight
 * into the result, while the numeric ones arrive as text in Texts and are converted by Check,
 * which words its own messages. Three stages run in order, each only if the one before found
 * nothing: the CLI11 parse, EmptyValue, then Check. The last two hand back a problem as text,
 * empty when all is well, and ParseCommandLine alone prints it.
 */
#include "CommandLine.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <iostream>
#include <utility>

#include "base/Global.h"
#include "boot/Boot.h"
#include "cli/ProgramArguments.h"
#include "engine/core/SceneManager.h"
#include "platform/Version.h"

namespace {

using program_arguments::kBadArgument;

// The whole text must be the number: "60x", " 60", "+60" and an empty text give nullopt, as does a
// value outside T. For an unsigned T a minus sign is refused too, so -1 does not wrap round to a
// large seed. from_chars ignores the locale, so the decimal point is the same everywhere.
template <class T>
std::optional<T> Number(const std::string& text) {
    T value{};
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// Joins with commas for the messages: en and ko become "en, ko". No items give an empty text.
std::string List(const auto& items) {
    std::string text;
    for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
    return text;
}

// Accepts an entry of either table, matched exactly and with case. The text stays in the options
// as typed, so later code may meet either form.
bool KnownLanguage(const std::string& lang) {
    const auto& codes = Global::LANGUAGE_ISO;
    const auto& names = Global::LANGUAGE_CODES;
    return std::find(codes.begin(), codes.end(), lang) != codes.end() ||
           std::find(names.begin(), names.end(), lang) != names.end();
}

// Numeric options as typed. Empty means not given, which holds only because EmptyValue has already
// refused an option given an empty value.
struct Texts {
    std::string frames, fixedDt, stage, seed;
};

// The first problem as one line, or empty.
std::string Check(const Texts& texts, RunOptions& opt) {
    if (!texts.frames.empty()) {
        opt.frames = Number<int>(texts.frames);
        // Zero is allowed and differs from no --frames at all, which leaves the optional unset.
        if (!opt.frames || *opt.frames < 0) return "--frames takes a whole number of frames, 0 or more (not '" + texts.frames + "')";
    }
    if (!texts.fixedDt.empty()) {
        opt.fixedDt = Number<double>(texts.fixedDt);
        // Written as a negated range so that "nan", which from_chars accepts, is refused as well:
        // every comparison with it is false. Testing for <= 0 or > 1 would let it through.
        if (!opt.fixedDt || !(*opt.fixedDt > 0 && *opt.fixedDt <= 1)) {
            return "--fixed-dt takes seconds, more than 0 and at most 1 (not '" + texts.fixedDt + "')";
        }
    }
    if (!texts.seed.empty()) {
        opt.seed = Number<std::uint32_t>(texts.seed);
        if (!opt.seed) return "--seed takes a whole number from 0 to 4294967295 (not '" + texts.seed + "')";
    }
    if (!texts.stage.empty()) {
        opt.stage = Number<int>(texts.stage);
        // Checks only that it is a number, not that there is such a stage.
        if (!opt.stage) return "--stage takes a stage number (not '" + texts.stage + "')";
    }
    if (!opt.lang.empty() && !KnownLanguage(opt.lang)) {
        return "--lang '" + opt.lang + "' is not one of " + List(Global::LANGUAGE_ISO);
    }
    if (!opt.scene.empty() && !engine::SceneManager::IsRegistered(opt.scene)) {
        return "--scene '" + opt.scene + "' is not a scene; the scenes are " + List(engine::SceneManager::Names());
    }
    // Comes after the scene check, so a mistyped scene is reported as unknown rather than as one
    // that plays no stages. --stage 5 alone sets the scene to Game, which then passes the test
    // below.
    if (opt.stage) {
        if (opt.scene.empty()) opt.scene = "Game";  // a stage alone is played
        if (!Boot::IsPlayScene(opt.scene)) return "--stage is played with --scene Game or Quest, not " + opt.scene;
    }
    // Found now rather than after the whole run.
    for (const auto& [name, path] : {std::pair{"--screenshot", opt.screenshot}, std::pair{"--report", opt.report}}) {
        if (path.empty()) continue;
        if (const std::string problem = Boot::OutputFileProblem(path); !problem.empty()) {
            return std::string(name) + " " + path + ": " + problem;
        }
    }
    return {};
}

// An option given with an empty value would quietly mean its default.
std::string EmptyValue(const CLI::App& cli) {
    // Looks at the values as given, since the bound strings cannot tell --seed '' from no --seed.
    // Options never given are passed over.
    for (const CLI::Option* option : cli.get_options()) {
        const auto& results = option->results();
        if (option->count() > 0 && std::find(results.begin(), results.end(), "") != results.end()) {
            return option->get_name() + " needs a value, not ''";
        }
    }
    return {};
}

}  // namespace

std::variant<RunOptions, int> ParseCommandLine(int argc, char** argv) {
    RunOptions opt;
    Texts texts;
    CLI::App cli{"Crumbala - tap the blocks, drop the ball into the goal"};
    cli.footer(
        "Without a display and without --frames it plays a short demo headless and saves its picture in the data\n"
        "folder. The data folder is $XDG_DATA_HOME/crumbala (else ~/.local/share/crumbala) unless --data-dir names\n"
        "one; the resources are found with --resources, else $CRUMBALA_RESOURCES, else beside the program, else\n"
        "in ../share/crumbala beside it (an installed game), else ./resources.\n"
        "Exit status: 0 when the run ended well, 1 when a picture, report or the demo failed, 2 for a bad\n"
        "argument or a run that could not start. See man crumbala.");
    cli.set_version_flag("--version", std::string("crumbala ") + platform::kVersion, "Print the version and exit");
    cli.add_flag("--headless", opt.headless, "Run offscreen, without audio device");
    cli.add_option("--frames", texts.frames, "Run this many frames, then exit");
    cli.add_option("--fixed-dt", texts.fixedDt, "Every frame lasts this many seconds of game time (headless: 1/60)");
    cli.add_option("--data-dir", opt.dataDir, "Folder for the save, logs and downloads");
    cli.add_option("--resources", opt.resources, "Resource folder (default: found as below)");
    cli.add_option("--scene", opt.scene, "Start in this scene on its own (Game plays the test stage)");
    cli.add_option("--stage", texts.stage, "Stage to play (with --scene Game or Quest; alone: Game)");
    cli.add_option("--lang", opt.lang, "Interface language: en, ko, ja, de, fr (or the English name)");
    cli.add_option("--seed", texts.seed, "Seed of the random source (replays a run exactly)");
    cli.add_option("--script", opt.script, "Timed taps and keys to play, one `at T ...` command a line");
    cli.add_option("--screenshot", opt.screenshot, "Write a PNG of the last frame");
    cli.add_option("--report", opt.report, "Write a JSON report when the run ends");
    if (const std::optional<int> done = program_arguments::Parse(cli, argc, argv, "crumbala")) return *done;
    // Has to run before Check, which skips empty texts: --seed '' would otherwise start a run
    // without the seed asked for.
    std::string problem = EmptyValue(cli);
    if (problem.empty()) problem = Check(texts, opt);
    if (!problem.empty()) {
        std::cerr << "crumbala: " << problem << '\n';
        return kBadArgument;
    }
    return opt;
}
