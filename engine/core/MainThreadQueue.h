#pragma once
// Work that finishes on another thread (downloads, ad callbacks) posts its effect here; the frame
// loop runs the closures at the start of each frame, on the main thread.
#include <functional>

namespace engine {

class MainThreadQueue {
public:
    /// Any thread.
    static void Post(std::function<void()> fn);
    /// Main thread: runs everything posted so far, in order.
    static void Drain();
    static bool Empty();
};

}  // namespace engine
