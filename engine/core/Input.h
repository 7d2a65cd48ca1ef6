#pragma once
// Pointer (mouse or touch, the primary button), keys by lower-case name ("escape", "lctrl", "a").
// Events are queued by the window backend or injected by tests and scripts, and sampled once at
// the start of each frame.
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class PointerAction { Down, Up, Move };
enum class KeyAction { Down, Up };

struct InputState {
    Vec2 pointerPosition;  // screen pixels, y down
    bool pointerHeld = false;
    bool pointerDown = false;  // went down this frame
    bool pointerUp = false;    // went up this frame
    bool touch = false;        // the last pointer event came from a touch
    /// The press went to a UI control: world code no longer sees the pointer down, held or up.
    bool pointerConsumed = false;
    std::unordered_set<std::string> keysHeld, keysDown, keysUp;
};

class Input {
public:
    static Vec2 PointerPosition();
    static bool GetPointer();
    static bool GetPointerDown();
    static bool GetPointerUp();
    static bool GetKey(const std::string& name);
    static bool GetKeyDown(const std::string& name);
    static bool GetKeyUp(const std::string& name);

    // Queued for the next frame's sampling.
    static void QueuePointer(PointerAction action, Vec2 screenPosition, bool touch = false);
    static void QueueKey(KeyAction action, const std::string& name);
    /// A press and release at one point, both seen in the next frame.
    static void QueueTap(Vec2 screenPosition);
    static void QueueKeyPress(const std::string& name);

    /// Everything sampled, a consumed press included (the UI reads this).
    static const InputState& State();
    /// Marks the current press as taken by the UI until it is released.
    static void ConsumePointer();
};

}  // namespace engine
