#pragma once
// Where the game reads the time. The game asks Clock::Current(); tests install a ManualClock.
#include "platform/time/DateTime.h"

namespace platform {

class Clock {
public:
    virtual ~Clock() = default;

    virtual DateTime NowLocal() const = 0;
    virtual DateTime NowUtc() const = 0;

    /// The clock the game reads: the system clock unless another one was installed.
    static const Clock& Current();
    /// Installs a clock (borrowed: it must outlive its use) and returns the previous one, so a
    /// test can put it back; nullptr goes back to the system clock.
    static const Clock* SetCurrent(const Clock* clock);
};

/// The machine's wall clock and time zone.
class SystemClock final : public Clock {
public:
    DateTime NowLocal() const override;
    DateTime NowUtc() const override;

    static const SystemClock& Instance();
};

/// A clock that moves only when told to. It keeps local time; UTC is local minus the offset, so
/// changing the offset moves UTC and leaves local time where it was. For one thread.
class ManualClock final : public Clock {
public:
    explicit ManualClock(DateTime local = {}, int utcOffsetSeconds = 0)
        : m_local(local), m_utcOffsetSeconds(utcOffsetSeconds) {}

    DateTime NowLocal() const override { return m_local; }
    DateTime NowUtc() const override { return m_local.AddSeconds(-m_utcOffsetSeconds); }

    void Set(DateTime local) { m_local = local; }
    /// Negative seconds turn the clock back, as a player changing the device time would.
    void Advance(double seconds) { m_local = m_local.AddSeconds(seconds); }
    /// Local time minus UTC: 32400 for UTC+9.
    void SetUtcOffset(int seconds) { m_utcOffsetSeconds = seconds; }
    int UtcOffset() const { return m_utcOffsetSeconds; }

private:
    DateTime m_local;
    int m_utcOffsetSeconds;
};

}  // namespace platform
