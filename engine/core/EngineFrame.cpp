// The frame loop, and the routines and delayed calls it resumes.
#include <algorithm>
#include <chrono>
#include <string>
#include <utility>

#include "engine/core/EngineDetail.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"

namespace engine {
namespace {
// Tolerance in seconds for comparing summed times with a target. Ten steps of 0.1 add up to
// 0.9999999999999999, so a wait until 1.0 would otherwise end a frame late.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

double detail::RealSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The quit flag is read between frames, so a frame that asks to quit still runs to its end.
void Engine::RunFrames(int count) {
    for (int i = 0; i < count && !m_quitRequested; ++i) RunFrame();
}

// The inner scope has to close before the load: with m_inFrame still set, LoadSceneNow would only
// queue the request again.
void Engine::RunFrame() {
    {
        const detail::FlagScope inFrame(m_inFrame);
        RunFrameSteps();
    }
    LoadPendingScene();
}

// Pending starts run before the fixed steps and again before Update, so a component enabled by
// input or physics gets Start ahead of its first tick. Destruction waits until rendering is over,
// and compaction comes last because ending components leaves null slots in the ticker list.
void Engine::RunFrameSteps() {
    AdvanceClock();
    m_mainThreadQueue->Drain();
    SampleInput();
    for (std::size_t i = 0; i < m_hooks.size(); ++i) {
        if (m_hooks[i].input) m_hooks[i].input();
    }
    RunPendingStarts();
    RunFixedSteps();
    RunPendingStarts();
    ForEachTicker([](Component& c) { c.Update(); });
    RunScheduled();
    ForEachTicker([](Component& c) { c.LateUpdate(); });
    for (std::size_t i = 0; i < m_hooks.size(); ++i) {
        if (m_hooks[i].render) m_hooks[i].render();
    }
    ProcessDestruction();
    CompactTickers();
}

// A positive fixedFrameLength replaces the measured time; without it the first frame counts as 0.
// Only uncutRealTime takes the full length: with a maximum of 0.1, a timeScale of 0.5 and a 2 s
// stall it grows by 2, realTime by 0.1, and gameTime and the fixed accumulator by 0.05.
void Engine::AdvanceClock() {
    const double now = detail::RealSeconds();
    double real = m_config.fixedFrameLength > 0 ? m_config.fixedFrameLength : now - m_lastRealStamp;
    m_lastRealStamp = now;
    if (m_time.frameCount == 0 && m_config.fixedFrameLength <= 0) real = 0;
    m_time.uncutRealTime += real;
    real = std::min<double>(real, m_config.maximumDeltaTime);
    ++m_time.frameCount;
    m_time.unscaledDeltaTime = static_cast<float>(real);
    m_time.deltaTime = static_cast<float>(real * m_time.timeScale);
    m_time.realTime += real;
    m_time.gameTime += real * m_time.timeScale;
    m_time.fixedAccumulator += real * m_time.timeScale;
}

// The consumed test sees pointerHeld as the last frame left it, so the frame that brings the
// release still counts as consumed. The queue is moved out first, so an event queued while these
// run waits for the next frame.
void Engine::SampleInput() {
    m_input.pointerDown = m_input.pointerUp = false;
    // A press taken by the UI stays taken until it is released.
    if (!m_input.pointerHeld) m_input.pointerConsumed = false;
    m_input.keysDown.clear();
    m_input.keysUp.clear();
    auto queue = std::move(m_inputQueue);
    m_inputQueue.clear();
    for (auto& event : queue) event(m_input);
}

// Repeats until the queue stays empty, so components enabled by a Start are started in the same
// call. Resetting startIndex lets Enable queue a component again if it was disabled before its
// turn.
void Engine::RunPendingStarts() {
    while (!m_pendingStart.empty()) {
        auto batch = std::move(m_pendingStart);
        m_pendingStart.clear();
        for (const Ref<Component>& ref : batch) {
            Component* c = ref.Get();
            if (!c) continue;
            c->m_life.startIndex = -1;
            if (!c->m_life.enabledCalled || c->m_life.started || c->m_object->m_destroying) continue;
            c->m_life.started = true;
            c->Start();
            // Start may have disabled or removed the component. If it was disabled and enabled
            // again, Enable has listed it already and AddTicker does nothing.
            if (ref && c->m_life.enabledCalled) AddTicker(*c);
        }
    }
}

// The count is taken once, so tickers added during the pass wait for the next one. Null slots
// belong to tickers removed since the last compaction.
template <class F>
void Engine::ForEachTicker(F&& fn) {
    const std::size_t count = m_tickers.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = m_tickers[i];
        if (c && !c->m_object->m_destroying) fn(*c);
    }
}

// Spends the accumulated game time in whole steps and keeps the rest: with a step of 0.25, an
// accumulator of 0.625 gives two steps and leaves 0.125. A maximumDeltaTime of 1 allows at most 5
// steps here.
void Engine::RunFixedSteps() {
    const double step = m_config.fixedDeltaTime;
    int steps = 0;
    // Cap the catch-up so one long frame cannot snowball.
    const int maxSteps = static_cast<int>(m_config.maximumDeltaTime / step) + 1;
    while (m_time.fixedAccumulator + kTimeEpsilon >= step && steps < maxSteps) {
        m_time.fixedAccumulator -= step;
        ++steps;
        m_time.inFixedStep = true;
        RunPendingStarts();
        ForEachTicker([](Component& c) { c.FixedUpdate(); });
        for (std::size_t i = 0; i < m_hooks.size(); ++i) {
            if (m_hooks[i].physics) m_hooks[i].physics(static_cast<float>(step));
        }
        m_time.inFixedStep = false;
    }
    // When the cap is reached, backlog beyond one step is dropped rather than carried into later
    // frames.
    if (steps == maxSteps) m_time.fixedAccumulator = std::min(m_time.fixedAccumulator, step);
}

void Engine::RunScheduled() {
    // Routines: only those that were waiting when this pass began; new ones already ran.
    auto& states = m_routines->states;
    const std::size_t count = states.size();
    for (std::size_t i = 0; i < count; ++i) {
        RoutineState& s = *states[i];
        if (s.done || s.cancelled) continue;
        const auto* host = static_cast<const Component*>(detail::Resolve(s.host));
        if (host == nullptr) {
            s.cancelled = true;
            continue;
        }
        if (host->m_object->m_destroying) continue;  // goes at frame end
        bool ready = false;
        switch (s.wait) {
            case RoutineState::Wait::None: ready = false; break;
            // A wait begun in this frame cannot end in it, since frameCount must have moved on.
            case RoutineState::Wait::NextFrame: ready = m_time.frameCount > s.sinceFrame; break;
            case RoutineState::Wait::GameTime: ready = m_time.gameTime + kTimeEpsilon >= s.wakeAt; break;
            // realTime ignores timeScale, so this wait also ends while game time stands still.
            case RoutineState::Wait::RealTime: ready = m_time.realTime + kTimeEpsilon >= s.wakeAt; break;
            case RoutineState::Wait::Until: ready = s.until && s.until(); break;
        }
        if (!ready) continue;
        // Cleared before resuming, because the routine sets its next wait while it runs.
        s.wait = RoutineState::Wait::None;
        s.until = nullptr;
        ResumeRoutine(s);
    }
    // Finished states are swept only after the loop; erasing them earlier would shift the indices
    // it walks.
    std::erase_if(states, [](const std::unique_ptr<RoutineState>& s) { return s->done || s->cancelled; });

    // Delayed calls that are due, in the order they were asked for.
    std::vector<ScheduledCall> due;
    std::erase_if(m_scheduled, [&](ScheduledCall& call) {
        if (detail::Resolve(call.host) == nullptr) return true;
        if (m_time.gameTime + kTimeEpsilon < call.due) return false;
        due.push_back(std::move(call));
        return true;
    });
    // The due calls have already left m_scheduled, so one of them may schedule more without
    // disturbing this loop. The host is looked up again because earlier calls have run in between.
    for (ScheduledCall& call : due) {
        if (detail::Resolve(call.host)) call.fn();
    }
}

// ---- routines --------------------------------------------------------------------------------

RoutineId Engine::StartRoutine(Component& host, Routine routine) {
    // Ids begin at 1, which leaves 0 to mean that nothing is left running: not started, or already
    // over after its first stretch.
    if (routine.Done()) return 0;
    if (!host.GetObject() || !host.GetObject()->activeInHierarchy()) {
        Log::Warning("routine not started: ", host.name(), " is inactive");
        return 0;
    }
    auto state = std::make_unique<RoutineState>();
    RoutineState* s = state.get();
    s->id = m_routines->nextId++;
    s->host = host.Handle();
    s->root = std::move(routine);
    s->root.GetHandle().promise().state = s;
    s->leaf = s->root.GetHandle();
    // Stored before the first resume, so a StopRoutine from inside the routine finds it. The state
    // sits behind a unique_ptr, so s stays valid when nested starts grow the vector.
    m_routines->states.push_back(std::move(state));
    ResumeRoutine(*s);
    const RoutineId id = s->id;
    if (s->cancelled) s->root.Reset();
    return s->done || s->cancelled ? 0 : id;
}

// The running flag tells the stop methods not to free a frame that is executing. An exception kept
// in s.error is logged and cancels this routine alone, so the frame loop goes on.
void Engine::ResumeRoutine(RoutineState& s) {
    s.running = true;
    s.leaf.resume();
    s.running = false;
    if (!s.error) return;
    std::string what = "unknown exception";
    try {
        std::rethrow_exception(std::exchange(s.error, nullptr));
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    const auto* host = static_cast<const Component*>(detail::Resolve(s.host));
    Log::Error("# routine of ", host ? host->name() : std::string("(gone)"), " stopped by an exception : ", what);
    s.cancelled = true;
}

// Frees the coroutine at once if it is suspended, but leaves its entry for the sweep in
// RunScheduled, which may be walking the list right now.
void Engine::StopRoutine(RoutineId id) {
    for (auto& s : m_routines->states) {
        if (s->id != id || s->done) continue;
        s->cancelled = true;
        if (!s->running) s->root.Reset();
    }
}

void Engine::StopRoutines(const Component& host) {
    for (auto& s : m_routines->states) {
        if (s->host != host.Handle() || s->done || s->cancelled) continue;
        s->cancelled = true;
        // A routine cannot free its own running frame; it is freed once it suspends.
        if (!s->running) s->root.Reset();
    }
}

// Due times follow game time, so a timeScale of 0 holds them back. A delay of 0 asked for in
// Update runs later in that frame; asked for in LateUpdate, it runs in the next.
void Engine::Schedule(Component& host, float delay, std::function<void()> fn) {
    m_scheduled.push_back({host.Handle(), m_time.gameTime + delay, std::move(fn)});
}

void Engine::CancelScheduled(const Component& host) {
    std::erase_if(m_scheduled, [&](const ScheduledCall& call) { return call.host == host.Handle(); });
}

}  // namespace engine
