/*
 * Answers polls for pointer and keys from the engine's InputState, and queues the events that
 * change it. A queued event is a small function that Engine::SampleInput applies at the start of a
 * frame, so polled state holds still between samplings. ConsumePointer is the exception: it writes
 * the live state at once and hides the pointer from later polls in the same frame.
 */
#include "engine/core/Input.h"

#include "engine/core/Engine.h"

namespace engine {

static const InputState& Now() { return Engine::Current().InputNow(); }

Vec2 Input::PointerPosition() { return Now().pointerPosition; }
bool Input::GetPointer() { return Now().pointerHeld && !Now().pointerConsumed; }
bool Input::GetPointerDown() { return Now().pointerDown && !Now().pointerConsumed; }
bool Input::GetPointerUp() { return Now().pointerUp && !Now().pointerConsumed; }
bool Input::GetKey(const std::string& name) { return Now().keysHeld.contains(name); }
bool Input::GetKeyDown(const std::string& name) { return Now().keysDown.contains(name); }
bool Input::GetKeyUp(const std::string& name) { return Now().keysUp.contains(name); }
const InputState& Input::State() { return Now(); }
void Input::ConsumePointer() { Engine::Current().InputNow().pointerConsumed = true; }

// Any action updates the position, a move included. A Down while held or an Up while not held sets
// no edge flag.
void Input::QueuePointer(PointerAction action, Vec2 screenPosition, bool touch) {
    Engine::Current().QueueInput([=](InputState& s) {
        s.pointerPosition = screenPosition;
        s.touch = touch;
        if (action == PointerAction::Down && !s.pointerHeld) {
            s.pointerHeld = true;
            s.pointerDown = true;
        } else if (action == PointerAction::Up && s.pointerHeld) {
            s.pointerHeld = false;
            s.pointerUp = true;
        }
    });
}

void Input::QueueKey(KeyAction action, const std::string& name) {
    Engine::Current().QueueInput([=](InputState& s) {
        if (action == KeyAction::Down) {
            // Only a key not yet held counts as going down, so repeated Down events give one
            // keysDown.
            if (s.keysHeld.insert(name).second) s.keysDown.insert(name);
        } else if (s.keysHeld.erase(name) > 0) {
            s.keysUp.insert(name);
        }
    });
}

// Both events land in one sampling: down and up are set together, while held is already false
// again.
void Input::QueueTap(Vec2 screenPosition) {
    QueuePointer(PointerAction::Down, screenPosition);
    QueuePointer(PointerAction::Up, screenPosition);
}

void Input::QueueKeyPress(const std::string& name) {
    QueueKey(KeyAction::Down, name);
    QueueKey(KeyAction::Up, name);
}

}  // namespace engine
