#pragma once
// The game program run as a player runs it, from a test: its own process, its own data folder,
// its output kept in files of that folder.
#include <string>
#include <vector>

#include "support/TempDir.h"

struct ProgramRun {
    int status = -1;      // the exit status; -1 when it did not exit (a signal ended it)
    int signal = 0;       // the signal that ended it, or 0
    std::string out, err;
};

/// Runs `program` with exactly these arguments; no display unless `display`. Each of `env`
/// ("NAME=value") is added to the test's environment. What it prints is kept outside every
/// folder it is given, so a test can see that a run left a folder untouched.
ProgramRun RunProgramWith(const char* program, std::vector<std::string> args, bool display = false,
                          const std::vector<std::string>& env = {});
/// The same with "--data-dir <data>" first.
ProgramRun RunProgram(const char* program, const TempDir& data, std::vector<std::string> args, bool display = false,
                      const std::vector<std::string>& env = {});
