/*
 * Lets coroutines that await one another run as one routine, sharing a single RoutineState whose
 * leaf is the frame to resume. Awaiting a child moves the leaf down to it, and the child's end
 * moves it back to the parent. The timed awaiters record in the same state what the leaf is
 * waiting for.
 */
#include "engine/core/Routine.h"

#include "engine/core/Engine.h"
#include "engine/core/RoutineState.h"
#include "engine/core/Time.h"

namespace engine {

void Routine::promise_type::unhandled_exception() {
    if (state == nullptr) throw;  // not run by the engine: the caller of resume() gets it
    state->error = std::current_exception();
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    promise_type& promise = h.promise();
    // A failure ends the whole routine: the awaiting routines are not resumed.
    if (promise.state && promise.state->error) return std::noop_coroutine();
    // Returning the parent's handle resumes it directly; a frame without a continuation is the
    // outermost one, so its end marks the whole routine done.
    if (promise.continuation) {
        if (promise.state) {
            promise.state->leaf = promise.continuation;
            promise.state->wait = RoutineState::Wait::None;
        }
        return promise.continuation;
    }
    if (promise.state) promise.state->done = true;
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::Awaiter::await_suspend(Handle parent) noexcept {
    promise_type& childPromise = child.GetHandle().promise();
    // A child is created suspended and without a state, so it must get one before its first step
    // or its own waits would go unrecorded.
    childPromise.state = parent.promise().state;
    childPromise.continuation = parent;
    if (childPromise.state) childPromise.state->leaf = child.GetHandle();
    return child.GetHandle();
}

static RoutineState* Suspend(Routine::Handle h, RoutineState::Wait wait) {
    RoutineState* state = h.promise().state;
    if (state) {
        state->leaf = h;
        state->wait = wait;
        state->sinceFrame = Time::FrameCount();
    }
    return state;
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept { Suspend(h, RoutineState::Wait::NextFrame); }

void Seconds::await_suspend(Routine::Handle h) const noexcept {
    // Stored as an absolute point on the scaled clock: 0.7 seconds awaited at game time 10 wakes
    // at 10.7.
    if (RoutineState* state = Suspend(h, RoutineState::Wait::GameTime)) state->wakeAt = Time::GameTime() + seconds;
}

void SecondsRealtime::await_suspend(Routine::Handle h) const noexcept {
    if (RoutineState* state = Suspend(h, RoutineState::Wait::RealTime)) state->wakeAt = Time::RealTime() + seconds;
}

void Until::await_suspend(Routine::Handle h) noexcept {
    // Reached only after await_ready found the predicate false, so it can be moved out.
    if (RoutineState* state = Suspend(h, RoutineState::Wait::Until)) state->until = std::move(predicate);
}

}  // namespace engine
