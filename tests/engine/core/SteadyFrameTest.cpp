// A steady frame of the frame loop allocates nothing: waiting routines, raised notifications, moved
// transforms and an empty main-thread queue reuse what they have. Counted by the benchmarks'
// allocator hook, linked into this program.
#include <gtest/gtest.h>

#include <thread>

#include "bench/support/AllocCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Notification.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"

namespace {

using namespace engine;

Notification<int> g_ticked;

class Busy : public ComponentOf<Busy> {
public:
    int frames = 0, heard = 0;

private:
    void Start() override {
        g_ticked.Subscribe(this, &Busy::Hear);
        StartRoutine(EveryFrame());
        StartRoutine(Later());
    }
    void Update() override {
        transform()->SetLocalPosition({static_cast<float>(frames), 1, 0});
        (void)transform()->position();
        g_ticked.Raise(frames);
    }
    void Hear(int) { ++heard; }
    Routine EveryFrame() {
        for (;;) {
            co_await NextFrame{};
            ++frames;
        }
    }
    Routine Later() {
        for (;;) co_await Seconds{1000.0f};
    }
};

TEST(SteadyFrameTest, RoutinesNotificationsAndTransformsAllocateNothingOnceWarm) {
    Engine engine(EngineConfig{.fixedFrameLength = 1.0 / 60});
    SceneObject* parent = CreateObject("parent");
    std::vector<Busy*> busy;
    for (int i = 0; i < 10; ++i)
        busy.push_back(CreateObject("busy", parent->transform())->AddComponent<Busy>());
    engine.RunFrames(30);

    bench::AllocationMeter meter;
    meter.Start();
    engine.RunFrames(60);
    meter.Stop();
    EXPECT_EQ(meter.Total().count, 0);
    EXPECT_EQ(meter.Total().bytes, 0);
    // The frames did their work.
    EXPECT_EQ(busy[0]->frames, 89);
    EXPECT_EQ(busy[0]->heard, 90 * 10);
    g_ticked.UnsubscribeAll();
}

TEST(SteadyFrameTest, RemovingObjectsAllocatesNothingOnceWarm) {
    Engine engine(EngineConfig{.fixedFrameLength = 1.0 / 60});
    // Trees of a parent and two parts, as a piece with its parts.
    std::vector<SceneObject*> trees;
    auto plant = [&] {
        trees.clear();
        for (int i = 0; i < 40; ++i) {
            SceneObject* root = CreateObject("piece");
            CreateObject("part", root->transform());
            CreateObject("part", root->transform())->AddComponent<Busy>();
            trees.push_back(root);
        }
        engine.RunFrame();
    };
    // Each frame removes a whole tree and a part of the next one.
    auto removeTwo = [&](std::size_t i) {
        Destroy(trees[i]);
        Destroy(trees[i + 1]->transform()->GetChild(0)->GetObject());
        engine.RunFrame();
    };
    // A first round warms the lists up, the handle table's free list included.
    plant();
    for (std::size_t i = 0; i < trees.size(); i += 2) removeTwo(i);
    for (SceneObject* root : engine.ActiveScene().RootObjects()) Destroy(root);
    engine.RunFrame();
    plant();

    bench::AllocationMeter meter;
    meter.Start();
    for (std::size_t i = 0; i < trees.size(); i += 2) removeTwo(i);
    meter.Stop();
    EXPECT_EQ(meter.Total().count, 0);
    EXPECT_EQ(engine.ActiveScene().Objects().size(), 20u * 2);  // the odd trees, less a part each
    g_ticked.UnsubscribeAll();
}

// A worker's answer now and then (a periodic check): the frame that runs it allocates nothing on
// the main thread once the queue has run a batch before.
TEST(SteadyFrameTest, RunningWhatAWorkerPostedAllocatesNothingOnceWarm) {
    Engine engine(EngineConfig{.fixedFrameLength = 1.0 / 60});
    const MainThreadQueue::Poster poster = MainThreadQueue::CurrentPoster();
    int answers = 0;
    const auto answerFromWorker = [&] {
        std::thread([&poster, &answers] { poster.Post([&answers] { ++answers; }); }).join();
    };
    answerFromWorker();
    engine.RunFrame();

    bench::AllocationMeter meter;
    for (int i = 0; i < 5; ++i) {
        answerFromWorker();
        meter.Start();
        engine.RunFrame();
        meter.Stop();
    }
    EXPECT_EQ(meter.Total().count, 0);
    EXPECT_EQ(answers, 6);
}

}  // namespace
