#pragma once
// What every program does with its command line, so they all answer alike: --help and
// --version print and exit 0, a bad argument is one line on stderr and exit status 2.
#include <CLI/CLI.hpp>

#include <iostream>
#include <optional>
#include <string_view>

namespace program_arguments {

inline constexpr int kBadArgument = 2;

/// Parses the arguments into the app's options. The exit status when the program is done with
/// them already (help, version, a bad argument); nothing when it should run.
inline std::optional<int> Parse(CLI::App& app, int argc, char** argv, std::string_view program) {
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << program << ": " << e.what() << " (see --help)\n";
        return kBadArgument;
    }
    return std::nullopt;
}

}  // namespace program_arguments
