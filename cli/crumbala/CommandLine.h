#pragma once
// The program's options and their checks. A bad argument is one short line on stderr and exit
// status 2, before anything is written to the data folder.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

struct RunOptions {
    bool headless = false;
    std::optional<int> frames;
    std::optional<double> fixedDt;
    std::string dataDir;
    std::string resources;
    /// Empty: the start scene (or Game when a stage is given).
    std::string scene;
    std::optional<int> stage;
    std::string lang;
    std::optional<std::uint32_t> seed;
    std::string script;
    std::string screenshot;
    std::string report;
};

/// The options, or the exit status to leave with: 0 after --help, 2 after a bad argument (its
/// line already printed). The scenes must be registered first.
std::variant<RunOptions, int> ParseCommandLine(int argc, char** argv);
