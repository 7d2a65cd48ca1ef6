#pragma once

#include <optional>
#include <string>

// What `crumbala-stages edit N` was asked for.
struct EditOptions {
    int stage = 0;
    bool headless = false;            // offscreen, for tests with a script
    std::string script;               // timed input, as the game's --script
    std::string resources;            // resource folder (default: beside the program)
    std::string dataDir;              // where the edited strips and the log go
    std::optional<int> frames;        // stop after this many frames
    std::string screenshot;           // a PNG of the last frame
    const char* program = "crumbala-stages";  // argv[0], to find the resources beside it
};

// Opens the stage editor on one stage; the exit status of the program.
int RunEdit(const EditOptions& options);
