/*
 * Hands out the clock in use and reads the system's time. One atomic pointer holds the installed
 * clock; null stands for the system clock, so Current and SetCurrent both translate it.
 */
#include "platform/time/Clock.h"

#include <atomic>
#include <chrono>
#include <ctime>

namespace platform {
namespace {

// Worker threads may read the time while the main loop installs a test clock.
std::atomic<const Clock*> g_current{nullptr};

std::int64_t UtcMillisecondsNow() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

const Clock& Clock::Current() {
    // Acquire pairs with the release in SetCurrent, so a thread that sees a new clock also sees it
    // fully built.
    const Clock* clock = g_current.load(std::memory_order_acquire);
    return clock != nullptr ? *clock : SystemClock::Instance();
}

const Clock* Clock::SetCurrent(const Clock* clock) {
    const Clock* previous = g_current.exchange(clock, std::memory_order_acq_rel);
    return previous != nullptr ? previous : &SystemClock::Instance();
}

DateTime SystemClock::NowUtc() const {
    return DateTime::FromUnixMilliseconds(UtcMillisecondsNow());
}

DateTime SystemClock::NowLocal() const {
    const std::int64_t utcMs = UtcMillisecondsNow();
    const std::time_t seconds = static_cast<std::time_t>(utcMs / 1000);
    std::tm local{};
    if (localtime_r(&seconds, &local) == nullptr) return DateTime::FromUnixMilliseconds(utcMs);
    // tm_gmtoff includes daylight saving; UTC+9 adds 32,400,000 ms. If localtime_r fails, UTC is
    // returned instead.
    return DateTime::FromUnixMilliseconds(utcMs + static_cast<std::int64_t>(local.tm_gmtoff) * 1000);
}

const SystemClock& SystemClock::Instance() {
    static const SystemClock clock;
    return clock;
}

}  // namespace platform
