#pragma once
// Benchmarks find the packaged resources the way the program does ($CRUMBALA_RESOURCES, else
// "resources" beside the executable, else ./resources) and refuse to measure without them.
#include <string>

namespace benchmark {
class State;
}

namespace bench {

/// Sets the resource root like the program; false, with a line on stderr saying where it looked,
/// when there is none.
[[nodiscard]] bool FindResources();
/// FindResources, or the benchmark ends with that error (and the program fails at its end).
[[nodiscard]] bool RequireResources(benchmark::State& state);
/// Ends the benchmark with the error and says so on stderr; false, for `return Fail(...)`.
bool Fail(benchmark::State& state, const std::string& error);
/// The path of this program, as the program passes argv[0] on.
std::string ExecutablePath();

}  // namespace bench
