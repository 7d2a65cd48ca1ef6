// The benchmark programs' main: Google Benchmark's own, except that a benchmark which ended with an
// error (a missing resource, an empty stage) makes the program fail, so nothing measures nothing
// quietly.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

template <class Base>
class ErrorCounting final : public Base {
public:
    using Base::Base;
    void ReportRuns(const std::vector<benchmark::BenchmarkReporter::Run>& runs) override {
        for (const auto& run : runs) {
            if (run.error_occurred) ++errors;
        }
        Base::ReportRuns(runs);
    }
    int errors = 0;
};

template <class Base, class... Options>
int RunAll(Options... options) {
    ErrorCounting<Base> reporter(options...);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (reporter.errors == 0) return 0;
    std::fprintf(stderr, "bench: %d benchmark(s) ended with an error\n", reporter.errors);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    // The display format and colour are the flags the reporter must follow; read them before
    // Initialize eats them. (Console and JSON: the CSV reporter is on its way out of the library.)
    const char* format = "console";
    bool color = isatty(STDOUT_FILENO) != 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--benchmark_format=", 19) == 0) format = argv[i] + 19;
        if (std::strncmp(argv[i], "--benchmark_color=", 18) == 0) {
            const char* value = argv[i] + 18;
            color = std::strcmp(value, "false") != 0 && std::strcmp(value, "no") != 0 &&
                    std::strcmp(value, "0") != 0;
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (std::strcmp(format, "json") == 0) return RunAll<benchmark::JSONReporter>();
    return RunAll<benchmark::ConsoleReporter>(color ? benchmark::ConsoleReporter::OO_Defaults
                                                    : benchmark::ConsoleReporter::OO_Tabular);
}
