#pragma once
// The summary a run writes when it ends (--report): the seed it played with, where it ended, how
// the last stage went and where the balls are, and what the player has stored.
#include <cstdint>
#include <string>

class RunReport {
public:
    /// The report as one JSON object.
    static std::string Compose(long long framesRun, std::uint32_t seed);
    /// Writes it; false (logged) when the file cannot be written.
    [[nodiscard]] static bool Write(const std::string& path, long long framesRun, std::uint32_t seed);
};
