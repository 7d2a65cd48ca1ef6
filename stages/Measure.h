#pragma once

#include <string>

// What `crumbala-stages measure` was asked for.
struct MeasureOptions {
    double budgetSeconds = 20;   // wall time per stage
    int jobs = 0;
    std::string chart = "difficulty.png";
    std::string game;
    std::string resources;
    const char* program = "crumbala-stages";
};

int RunMeasure(const MeasureOptions& options);
