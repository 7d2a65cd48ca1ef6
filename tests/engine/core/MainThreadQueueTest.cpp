/*
 * Checks when closures handed to the main thread run and when they are dropped. A closure waits in
 * the queue until the next RunFrame; it is discarded if its engine has ended or the object it is
 * bound to is gone.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/SceneManager.h"

using namespace engine;

namespace {

TEST(MainThreadQueueTest, ClosuresOfAnEngineThatEndedNeverRunInTheNext) {
    bool ranLate = false;
    MainThreadQueue::Poster late;
    {
        Engine first(EngineConfig{.fixedFrameLength = 0.02});
        MainThreadQueue::Post([&] { ranLate = true; });
        // The poster stays tied to the first engine, so what it posts later is dropped instead of
        // reaching the second.
        late = MainThreadQueue::CurrentPoster();
    }
    Engine second(EngineConfig{.fixedFrameLength = 0.02});
    late.Post([&] { ranLate = true; });  // a worker of the first engine finishing late
    second.RunFrame();
    EXPECT_FALSE(ranLate);
    EXPECT_TRUE(MainThreadQueue::Empty());
}

TEST(MainThreadQueueTest, WorkerPostsRunInOrderOnTheNextFrame) {
    Engine engine(EngineConfig{.fixedFrameLength = 0.02});
    std::vector<int> order;
    const MainThreadQueue::Poster poster = MainThreadQueue::CurrentPoster();
    std::thread worker([&] {
        // `i` is taken by value, as the loop has moved on by the time the closure runs. Only the
        // main thread touches `order`.
        for (int i = 0; i < 3; ++i) poster.Post([&order, i] { order.push_back(i); });
    });
    worker.join();
    EXPECT_TRUE(order.empty());
    engine.RunFrame();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

TEST(MainThreadQueueTest, ClosureBoundToAHostIsDroppedOnceTheHostIsGone) {
    Engine engine(EngineConfig{.fixedFrameLength = 0.02});
    SceneObject* host = CreateObject("host");
    SceneObject* other = CreateObject("other");
    const Ref<SceneObject> hostRef(host);
    int ran = 0;
    Destroy(host);
    engine.RunFrame();
    // The amounts tell the outcomes apart: 1 or 11 would mean that the closure of the dead host
    // ran.
    MainThreadQueue::Post(hostRef, [&] { ran += 1; });
    MainThreadQueue::Post(Ref<SceneObject>(other), [&] { ran += 10; });
    engine.RunFrame();
    EXPECT_EQ(ran, 10);
}

}  // namespace
