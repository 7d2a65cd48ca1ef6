/*
 * Replaces the global operator new and delete of the program it is linked into, so that
 * allocations made through them can be counted per thread. Each form of new adds to thread-local
 * totals and then takes its memory from malloc or aligned_alloc; the delete forms only free, so
 * the totals never go down. AllocationMeter reads the totals at Start and Stop and sums the
 * differences, which means both calls must come from the same thread. While a meter runs, its
 * thread may also print stack traces, up to a budget read from the environment.
 */
#include "bench/support/AllocCounter.h"

#include <execinfo.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <new>

namespace bench {
namespace {

// Plain thread-locals: constant-initialised, so they work before main and in every thread.
thread_local std::int64_t t_count = 0;
thread_local std::int64_t t_bytes = 0;
// A number and not a flag, so that with two meters running, stopping one leaves the other's span
// open for tracing.
thread_local int t_spans = 0;         // meters running on this thread
thread_local bool t_tracing = false;  // inside a trace (backtrace itself may allocate)

// The environment is read on the first call only, so changing the variable later has no effect.
// Unset or non-numeric text gives 0, which turns tracing off.
int TraceBudget() {
    static const int budget = [] {
        const char* text = std::getenv("CRUMBALA_ALLOC_TRACE");
        return text ? std::atoi(text) : 0;
    }();
    return budget;
}

// An allocation made while a trace is being written comes back here through Count; t_tracing ends
// it at once, which prevents endless recursion. Such an allocation is still counted.
void Trace(std::size_t size) {
    static int traced = 0;
    if (t_tracing || traced >= TraceBudget()) return;
    t_tracing = true;
    ++traced;
    void* frames[24];
    const int depth = backtrace(frames, 24);
    std::fprintf(stderr, "-- allocation of %zu bytes in a measured frame:\n", size);
    // Writes straight to the descriptor, where backtrace_symbols would allocate an array of
    // strings.
    backtrace_symbols_fd(frames, depth, STDERR_FILENO);
    t_tracing = false;
}

void Count(std::size_t size) {
    ++t_count;
    t_bytes += static_cast<std::int64_t>(size);
    if (t_spans > 0 && TraceBudget() > 0) Trace(size);
}

// malloc(0) may return null, which the callers would take for a failure, so an empty request gets
// one byte but is counted as zero.
void* Allocate(std::size_t size) {
    Count(size);
    return std::malloc(size ? size : 1);
}

// The size is rounded up for the call only: 100 bytes at alignment 64 asks for 163 / 64 * 64 =
// 128, while 100 is counted.
void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
    Count(size);
    const auto align = static_cast<std::size_t>(alignment);
    // aligned_alloc wants a size that is a multiple of the alignment.
    return std::aligned_alloc(align, (size + align - 1) / align * align);
}

}  // namespace

Allocations ThreadAllocations() {
    return {t_count, t_bytes};
}

void AllocationMeter::Start() {
    if (m_running) return;
    m_running = true;
    ++t_spans;
    m_start = ThreadAllocations();
}

// Spans add up: one from count 100 to 107 and another from 110 to 112 leave a total of 9. What is
// allocated between them is left out.
void AllocationMeter::Stop() {
    if (!m_running) return;
    m_running = false;
    const Allocations now = ThreadAllocations();
    --t_spans;
    m_total.count += now.count - m_start.count;
    m_total.bytes += now.bytes - m_start.bytes;
}

}  // namespace bench

// The replaceable global allocation functions. They pair malloc with free themselves; GCC cannot
// see that through the inlining.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size) {
    if (void* p = bench::Allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = bench::Allocate(size)) return p;
    throw std::bad_alloc();
}
// The nothrow forms hand a null back to the caller instead of throwing.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return bench::Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return bench::Allocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    if (void* p = bench::AllocateAligned(size, alignment)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    if (void* p = bench::AllocateAligned(size, alignment)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return bench::AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return bench::AllocateAligned(size, alignment);
}

// Memory from aligned_alloc is released with free just like that from malloc, so the delete forms
// need neither the size nor the alignment.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
