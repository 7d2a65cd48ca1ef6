#pragma once
// Work that finishes on another thread (downloads, ad callbacks) posts its effect to the queue of
// the engine it was started for; the frame loop runs the closures at the start of each frame, on
// the main thread. Each engine owns one queue: when the engine ends, what is left is dropped unrun
// and later posts to it go nowhere, so a late worker never reaches the next engine's scene.
#include <functional>
#include <memory>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {

class MainThreadQueue {
public:
    struct Shared;

    /// A handle on one queue that any thread may post through; a no-op once its engine has ended.
    class Poster {
    public:
        Poster() = default;
        void Post(std::function<void()> fn) const { Post(HandleId{}, std::move(fn)); }
        /// Dropped at its turn if the host is gone by then.
        void Post(HandleId host, std::function<void()> fn) const;

    private:
        friend class MainThreadQueue;
        explicit Poster(std::weak_ptr<Shared> shared) : m_shared(std::move(shared)) {}
        std::weak_ptr<Shared> m_shared;
    };

    /// Made by an engine; the newest queue is the current one until it goes.
    MainThreadQueue();
    ~MainThreadQueue();
    MainThreadQueue(const MainThreadQueue&) = delete;
    MainThreadQueue& operator=(const MainThreadQueue&) = delete;

    /// The current engine's queue. A worker takes its Poster on the main thread when it starts.
    static Poster CurrentPoster();
    static void Post(std::function<void()> fn) { CurrentPoster().Post(std::move(fn)); }
    template <class T>
    static void Post(const Ref<T>& host, std::function<void()> fn) {
        CurrentPoster().Post(host.Handle(), std::move(fn));
    }
    /// Whether the current queue holds nothing (true without an engine).
    static bool Empty();

    /// Main thread: runs everything posted so far, in order.
    void Drain();

private:
    std::shared_ptr<Shared> m_shared;
    std::weak_ptr<Shared> m_previous;
};

}  // namespace engine
