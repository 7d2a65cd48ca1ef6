#pragma once
// Book-keeping of one started routine (with the routines it awaits); engine internal.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

struct RoutineState {
    enum class Wait { None, NextFrame, GameTime, RealTime, Until };

    RoutineId id = 0;
    HandleId host;
    Routine root;                   // owns the outermost frame, and through it the nested ones
    std::coroutine_handle<> leaf;   // the innermost routine, the one to resume
    Wait wait = Wait::None;
    std::int64_t sinceFrame = 0;
    double wakeAt = 0;
    std::function<bool()> until;
    std::exception_ptr error;  // thrown out of the routine; the engine logs it and ends the routine
    bool done = false;
    bool cancelled = false;
    bool running = false;
};

}  // namespace engine
