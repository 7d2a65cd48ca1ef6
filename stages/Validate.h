#pragma once

#include <set>
#include <string>

// What `crumbala-stages validate` was asked for.
struct ValidateOptions {
    std::string resources;       // resource folder (default: beside the program)
    std::string table;           // a stage table to check in place of the resources' own
    std::set<int> allowMoving;   // stages whose balls are known to move before the race
    bool skipStill = false;      // leave out the run that watches the balls before the race
    const char* program = "crumbala-stages";
};

int RunValidate(const ValidateOptions& options);
