#pragma once
// Holds a real-time loop to a frame rate by sleeping, never by spinning. A frame that ran late
// starts the next one at once and the schedule moves on from there: no burst of catch-up frames.
#include <chrono>
#include <functional>

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;
    using Now = std::function<Clock::time_point()>;
    using SleepUntil = std::function<void(Clock::time_point)>;

    explicit FramePacer(double framesPerSecond, Now now = Clock::now, SleepUntil sleepUntil = DefaultSleep);

    /// Call once per frame, after it ran: sleeps until the next frame is due. The first frame
    /// counts from the pacer's making.
    void Wait();

private:
    static void DefaultSleep(Clock::time_point until);

    Clock::duration m_frame;
    Now m_now;
    SleepUntil m_sleepUntil;
    Clock::time_point m_due;  // when the frame being run should end
};
