#include "boot/FramePacer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Clock = FramePacer::Clock;
using std::chrono::milliseconds;

// A clock that moves only by the frames' own work and the pacer's sleeps.
struct FakeTime {
    Clock::time_point now{};
    std::vector<milliseconds> sleeps;
    FramePacer Pacer() {
        return FramePacer(
            50, [this] { return now; },
            [this](Clock::time_point until) {
                sleeps.push_back(std::chrono::duration_cast<milliseconds>(until - now));
                now = until;
            });
    }
};

TEST(FramePacerTest, SleepsOutTheRestOfEachFrameAndNeverCatchesUpInABurst) {
    FakeTime time;
    FramePacer pacer = time.Pacer();  // 50 frames a second: 20 ms each
    for (const int work : {5, 5, 45, 5, 5}) {
        time.now += milliseconds(work);
        pacer.Wait();
    }
    // The late frame (45 ms) goes on at once; the schedule restarts from it.
    EXPECT_EQ(time.sleeps, (std::vector<milliseconds>{milliseconds(15), milliseconds(15), milliseconds(15),
                                                         milliseconds(15)}));
}

}  // namespace
