#pragma once
// Counts heap allocations per thread. Every benchmark program links the replaced global operator
// new and delete of AllocCounter.cpp, so a benchmark can say how many allocations and bytes one of
// its frames costs, as counters beside its time; the steady-frame tests link it too.
#include <cstdint>
#include <string>

namespace bench {

struct Allocations {
    std::int64_t count = 0;
    std::int64_t bytes = 0;  // as asked for, not as the allocator rounds them
};

/// This thread's allocations since it began.
Allocations ThreadAllocations();

/// Sums this thread's allocations over the spans between Start and Stop (the measured frames).
/// With CRUMBALA_ALLOC_TRACE=N in the environment, the first N allocations inside a span print a
/// stack trace on stderr, to find where a steady frame still allocates.
class AllocationMeter {
public:
    /// Both do nothing when the meter already runs, or already stands.
    void Start();
    void Stop();
    /// "<prefix>allocs/frame" and "<prefix>bytes/frame" on a benchmark's state, averaged over the
    /// frames. (A template, so the tests can count without linking the benchmark library.)
    template <class State>
    void Report(State& state, std::int64_t frames, const std::string& prefix = "") const {
        const double n = frames > 0 ? static_cast<double>(frames) : 1.0;
        state.counters[prefix + "allocs/frame"] = static_cast<double>(m_total.count) / n;
        state.counters[prefix + "bytes/frame"] = static_cast<double>(m_total.bytes) / n;
    }
    Allocations Total() const { return m_total; }

private:
    Allocations m_start;
    Allocations m_total;
    bool m_running = false;
};

}  // namespace bench
