/*
 * Gates benchmarks on the resource folder: the lookup is handed the path of the running binary,
 * and a failed lookup becomes a line on stderr and, through RequireResources, a benchmark skipped
 * with an error. The bool answers let a benchmark body return at once.
 */
#include "bench/support/BenchResources.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/Resources.h"

namespace bench {

std::string ExecutablePath() {
    std::error_code ec;
    // With the error_code overload a link that cannot be read gives an empty path instead of an
    // exception.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : self.string();
}

bool FindResources() {
    if (platform::Resources::Init("", ExecutablePath())) return true;
    const char* env = std::getenv("CRUMBALA_RESOURCES");
    std::fprintf(stderr,
                 "bench: no resource folder: looked at $CRUMBALA_RESOURCES (%s), resources beside %s and "
                 "./resources\n",
                 env && *env ? env : "unset", ExecutablePath().c_str());
    return false;
}

bool RequireResources(benchmark::State& state) {
    return FindResources() ||
           Fail(state, "no resource folder (set CRUMBALA_RESOURCES or keep resources beside the program)");
}

bool Fail(benchmark::State& state, const std::string& error) {
    std::fprintf(stderr, "bench: %s\n", error.c_str());
    state.SkipWithError(error.c_str());
    return false;
}

}  // namespace bench
