#include "boot/FramePacer.h"

#include <thread>

FramePacer::FramePacer(double framesPerSecond, Now now, SleepUntil sleepUntil)
    : m_frame(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / framesPerSecond))),
      m_now(std::move(now)),
      m_sleepUntil(std::move(sleepUntil)),
      m_due(m_now()) {}

void FramePacer::DefaultSleep(Clock::time_point until) { std::this_thread::sleep_until(until); }

void FramePacer::Wait() {
    const Clock::time_point now = m_now();
    m_due += m_frame;
    if (m_due <= now) {
        m_due = now;  // late: go on at once, and count the next frame from here
        return;
    }
    m_sleepUntil(m_due);
}
