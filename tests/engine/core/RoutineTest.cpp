/*
 * Drives coroutine routines through an engine whose frames last a fixed 0.1 s, so wake-up times
 * can be checked as exact frame numbers. A test starts a routine on a component, steps the engine
 * by hand and compares what the routine recorded with the expected frames. Most routines append to
 * one shared list on the host, where offsets of 100 and 200 and negative values tell apart which
 * step wrote an entry. The cases cover waiting, nesting, stopping, failure and paused time.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

class Host : public ComponentOf<Host> {
public:
    std::vector<std::int64_t> marks;  // frame numbers at which steps ran

    Routine WaitSeconds(float s) {
        co_await Seconds{s};
        marks.push_back(Time::FrameCount());
    }
    Routine TwoFrames() {
        marks.push_back(Time::FrameCount());
        co_await NextFrame{};
        marks.push_back(Time::FrameCount());
        co_await NextFrame{};
        marks.push_back(Time::FrameCount());
    }
    Routine Inner() {
        co_await NextFrame{};
        marks.push_back(100 + Time::FrameCount());
    }
    // Inner's end and the next Inner's start share a frame: frame 1 gives 101 then 201, and frame
    // 2 gives 102 then 202.
    Routine Outer() {
        co_await Inner();
        marks.push_back(200 + Time::FrameCount());
        co_await Inner();
        marks.push_back(200 + Time::FrameCount());
    }
    Routine Forever() {
        for (;;) {
            co_await NextFrame{};
            marks.push_back(Time::FrameCount());
        }
    }
    Routine CountForever(int* resumes) {
        for (;;) {
            co_await NextFrame{};
            ++*resumes;
        }
    }
    // The co_await in the body makes this a coroutine even when frames is 0, so that throw too
    // comes from inside the routine, before any suspension.
    Routine ThrowAfter(int frames) {
        for (int i = 0; i < frames; ++i) co_await NextFrame{};
        throw std::runtime_error("boom");
    }
    Routine AwaitThrowing() {
        co_await ThrowAfter(1);
        marks.push_back(-3);  // never reached: the failure ends the whole routine
    }
    Routine DeactivateSelfThenContinue() {
        co_await NextFrame{};
        GetObject()->SetActive(false);
        marks.push_back(-1);  // the rest of this step still runs
        co_await NextFrame{};
        marks.push_back(-2);  // never reached
    }
};

class RoutineTest : public ::testing::Test {
protected:
    // Must stay declared before host: members initialise in declaration order, and host's
    // initialiser already creates an object.
    Engine engine{EngineConfig{.fixedFrameLength = 0.1}};
    Host* host = CreateObject("host")->AddComponent<Host>();
};

TEST_F(RoutineTest, SecondsWakeOnTheFirstFrameWhoseTimeHasCome) {
    struct Case {
        // As doubles, 0.1f and 0.3f lie slightly above 0.1 and 0.3, so these rows also demand that
        // rounding does not delay the wake-up by a frame.
        float seconds;
        std::int64_t frame;
    };
    // Started before frame 1 at game time 0; frame n ends at time 0.1 n.
    for (const Case c : {Case{0.05f, 1}, Case{0.1f, 1}, Case{0.3f, 3}, Case{0.7f, 7}}) {
        host->marks.clear();
        // The engine keeps counting across cases, so frames are taken relative to this: the 0.3 s
        // case starts at 20 and marks 23, giving 3.
        const std::int64_t base = Time::FrameCount();
        host->StartRoutine(host->WaitSeconds(c.seconds));
        engine.RunFrames(10);
        ASSERT_EQ(host->marks.size(), 1u) << c.seconds;
        EXPECT_EQ(host->marks[0] - base, c.frame) << c.seconds;
    }
}

TEST_F(RoutineTest, RunsAtOnceToFirstAwaitThenOncePerFrame) {
    host->StartRoutine(host->TwoFrames());
    EXPECT_EQ(host->marks, (std::vector<std::int64_t>{0}));
    engine.RunFrames(3);
    EXPECT_EQ(host->marks, (std::vector<std::int64_t>{0, 1, 2}));
}

TEST_F(RoutineTest, AwaitingARoutineResumesWhenItEnds) {
    host->StartRoutine(host->Outer());
    engine.RunFrames(3);
    EXPECT_EQ(host->marks, (std::vector<std::int64_t>{101, 201, 102, 202}));
}

TEST_F(RoutineTest, UntilWaitsForItsPredicate) {
    bool open = false;
    int passed = 0;
    struct Waiter : ComponentOf<Waiter> {
        Routine Run(bool* flag, int* out) {
            co_await Until{[flag] { return *flag; }};
            ++*out;
        }
    };
    auto* waiter = host->GetObject()->AddComponent<Waiter>();
    waiter->StartRoutine(waiter->Run(&open, &passed));
    engine.RunFrames(3);
    EXPECT_EQ(passed, 0);
    // Changed between frames, so the next frame's check is the first that can see it.
    open = true;
    engine.RunFrame();
    EXPECT_EQ(passed, 1);
}

TEST_F(RoutineTest, StopsWhenHostIsDestroyedOrDeactivated) {
    host->StartRoutine(host->Forever());
    engine.RunFrames(2);
    EXPECT_EQ(host->marks.size(), 2u);

    host->GetObject()->SetActive(false);
    engine.RunFrames(2);
    EXPECT_EQ(host->marks.size(), 2u);
    host->GetObject()->SetActive(true);  // reactivation does not bring routines back
    engine.RunFrames(2);
    EXPECT_EQ(host->marks.size(), 2u);

    // The host is gone afterwards, so the count lives outside it.
    int resumes = 0;
    host->StartRoutine(host->CountForever(&resumes));
    engine.RunFrame();
    Destroy(host->GetObject());
    engine.RunFrames(3);
    // The one resume comes from the frame before Destroy; the three frames after it add none.
    EXPECT_EQ(resumes, 1);
}

TEST_F(RoutineTest, ThrowingRoutineIsLoggedAndEndedWhileOthersGoOn) {
    // Has to exist before the first throw, which happens inside StartRoutine below.
    LogCapture log;
    host->GetObject()->SetName("thrower");
    host->StartRoutine(host->Forever());
    EXPECT_EQ(host->StartRoutine(host->ThrowAfter(0)), 0u);  // fails before its first await
    EXPECT_EQ(log.Count("boom"), 1);
    host->StartRoutine(host->ThrowAfter(2));
    host->StartRoutine(host->AwaitThrowing());
    engine.RunFrames(4);

    // One from the immediate throw, one from AwaitThrowing in frame 1 and one from ThrowAfter(2)
    // in frame 2.
    EXPECT_EQ(log.Count("boom"), 3);
    for (const LogLine& line : log.Lines()) {
        if (line.text.find("boom") != std::string::npos) {
            EXPECT_NE(line.text.find("thrower"), std::string::npos) << line.text;
        }
    }
    EXPECT_EQ(host->marks, (std::vector<std::int64_t>{1, 2, 3, 4}));  // the other routine went on
}

// The host goes inactive while its routine is still executing, and a coroutine may only be
// destroyed while suspended, so the stop has to take effect at the next await.
TEST_F(RoutineTest, RoutineThatDeactivatesItsOwnHostEndsSafely) {
    host->StartRoutine(host->DeactivateSelfThenContinue());
    engine.RunFrames(3);
    EXPECT_EQ(host->marks, (std::vector<std::int64_t>{-1}));
}

TEST_F(RoutineTest, StopAllRoutinesAndScheduleCancel) {
    host->StartRoutine(host->Forever());
    int calls = 0;
    host->Schedule(0.25f, [&] { ++calls; });
    // Adding 10 rather than 1 shows which callback ran: this one is due in frame 1, the other not
    // before frame 3.
    host->Schedule(0.05f, [&] { calls += 10; });
    engine.RunFrame();
    EXPECT_EQ(calls, 10);
    host->StopAllRoutines();
    host->CancelScheduled();
    // Runs to 0.6 s, well past the 0.25 s callback, so an uncancelled one would show up as 11.
    engine.RunFrames(5);
    EXPECT_EQ(calls, 10);
    EXPECT_EQ(host->marks.size(), 1u);
}

TEST_F(RoutineTest, PausedTimeHoldsSecondsButNotRealtime) {
    struct Both : ComponentOf<Both> {
        int game = 0, real = 0;
        Routine Game() {
            co_await Seconds{0.2f};
            ++game;
        }
        Routine Real() {
            co_await SecondsRealtime{0.2f};
            ++real;
        }
    };
    auto* both = host->GetObject()->AddComponent<Both>();
    both->StartRoutine(both->Game());
    both->StartRoutine(both->Real());
    Time::SetTimeScale(0);
    // Three frames are 0.3 s of unscaled time, enough for the 0.2 s realtime wait, while game time
    // stands still.
    engine.RunFrames(3);
    EXPECT_EQ(both->game, 0);
    EXPECT_EQ(both->real, 1);
    Time::SetTimeScale(1);
    engine.RunFrames(3);
    EXPECT_EQ(both->game, 1);
}

}  // namespace
