#pragma once
// The summary a run writes when it ends (--report): where it ended, how the last stage went, and
// what the player has stored.
#include <string>

class RunReport {
public:
    /// The report as one JSON object.
    static std::string Compose(long long framesRun);
    /// Writes it; false (logged) when the file cannot be written.
    [[nodiscard]] static bool Write(const std::string& path, long long framesRun);
};
