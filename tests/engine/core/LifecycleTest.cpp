/*
 * Runs an Engine frame by frame and checks when component hooks fire, mostly by reading back a
 * shared event log. Probe components append strings such as "a:Start" to one global list; a test
 * builds objects, runs frames, then compares the list or looks up positions in it. Callbacks
 * stored in the probes let a test create, destroy or hide objects from inside a hook. The log is
 * cleared after set-up steps, so a later check sees only what came after. A last test leaves the
 * log aside and counts fixed steps against frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

// Global because the probes have no link to the fixture. It outlives each engine, so events logged
// during one test's teardown are still in it when the next test begins.
std::vector<std::string> g_events;

// Records every hook it receives, tagged with its object's name.
class Recorder : public ComponentOf<Recorder> {
public:
    // Each callback serves one call: the hook empties the field as it fires it.
    std::function<void(Recorder&)> onUpdate, onFixed;

private:
    void Note(const char* what) { g_events.push_back(name() + ":" + what); }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override {
        Note("FixedUpdate");
        // The exchange clears the field before the call, so the callback runs once and may store a
        // new one without destroying itself while it runs. Note comes first, so this hook's event
        // stands ahead of whatever the callback causes.
        if (onFixed) std::exchange(onFixed, nullptr)(*this);
    }
    void Update() override {
        Note("Update");
        if (onUpdate) std::exchange(onUpdate, nullptr)(*this);
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
};

class LifecycleTest : public ::testing::Test {
protected:
    // This body runs after the engine member is built, so the log starts empty for the test
    // whatever an earlier teardown left there.
    LifecycleTest() { g_events.clear(); }
    // At 0.02 s a frame covers exactly one fixed step, which is why a single frame is expected to
    // show one FixedUpdate.
    Engine engine{EngineConfig{.fixedFrameLength = 0.02}};

    // Gives the first occurrence, or -1 when the event is absent. As -1 is less than any position,
    // a test checks that an event exists before it compares order.
    static int IndexOf(const std::string& event) {
        for (std::size_t i = 0; i < g_events.size(); ++i) {
            if (g_events[i] == event) return static_cast<int>(i);
        }
        return -1;
    }
};

TEST_F(LifecycleTest, OneFrameRunsHooksInOrder) {
    CreateObject("a")->AddComponent<Recorder>();
    engine.RunFrame();
    const std::vector<std::string> expected{"a:Awake",       "a:OnEnable", "a:Start",
                                            "a:FixedUpdate", "a:Update",   "a:LateUpdate"};
    EXPECT_EQ(g_events, expected);
}

// Two frames are needed: the object made in Update gets its Start only after the spawner's first
// LateUpdate, and its own Update later still.
TEST_F(LifecycleTest, StartPrecedesFirstUpdateForObjectsMadeMidFrame) {
    auto* spawner = CreateObject("spawner")->AddComponent<Recorder>();
    spawner->onUpdate = [](Recorder&) { CreateObject("fromUpdate")->AddComponent<Recorder>(); };
    spawner->onFixed = [](Recorder&) { CreateObject("fromFixed")->AddComponent<Recorder>(); };
    engine.RunFrames(2);

    for (const std::string name : {"fromUpdate", "fromFixed"}) {
        SCOPED_TRACE(name);
        const int start = IndexOf(name + ":Start");
        const int update = IndexOf(name + ":Update");
        ASSERT_GE(start, 0);
        ASSERT_GE(update, 0);
        EXPECT_LT(start, update);
    }
    // Made during Update: no Update in the frame of its birth, Awake at once.
    EXPECT_LT(IndexOf("fromUpdate:Awake"), IndexOf("spawner:LateUpdate"));
    // IndexOf finds the spawner's LateUpdate of the first frame, so this places the Start after
    // that frame's late updates.
    EXPECT_GT(IndexOf("fromUpdate:Start"), IndexOf("spawner:LateUpdate"));
}

TEST_F(LifecycleTest, InactiveObjectWaitsWithAwakeUntilActivated) {
    SceneObject* object = CreateObject("idle");
    // Must come before AddComponent, since a component added to an active object wakes at once.
    object->SetActive(false);
    object->AddComponent<Recorder>();
    engine.RunFrame();
    EXPECT_TRUE(g_events.empty());

    object->SetActive(true);
    // Both hooks run inside SetActive, with no frame between; Start waits for the next frame.
    EXPECT_EQ(g_events, (std::vector<std::string>{"idle:Awake", "idle:OnEnable"}));
    engine.RunFrame();
    EXPECT_GE(IndexOf("idle:Start"), 0);
}

TEST_F(LifecycleTest, ChildFollowsParentActivationAndStopsTicking) {
    SceneObject* parent = CreateObject("parent");
    SceneObject* child = CreateObject("child", parent->transform());
    child->AddComponent<Recorder>();
    engine.RunFrame();
    parent->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_EQ(g_events.back(), "child:OnDisable");
    g_events.clear();
    engine.RunFrame();
    EXPECT_TRUE(g_events.empty());
    parent->SetActive(true);
    engine.RunFrame();
    // The log was cleared after the first frame, which held the only Start, so -1 here means that
    // no second one followed.
    EXPECT_EQ(IndexOf("child:Start"), -1);  // Start runs once only
    EXPECT_GE(IndexOf("child:Update"), 0);
}

TEST_F(LifecycleTest, DestroyIsDeferredToFrameEndAndEmptiesRefs) {
    SceneObject* parent = CreateObject("parent");
    SceneObject* child = CreateObject("child", parent->transform());
    auto* recorder = child->AddComponent<Recorder>();
    Ref<SceneObject> parentRef(parent), childRef(child);
    Ref<Recorder> recorderRef(recorder);
    engine.RunFrame();

    // The first frame logged a child:LateUpdate; without this clear the last check would find that
    // one.
    g_events.clear();
    recorder->onUpdate = [&](Recorder&) {
        // Only the parent is destroyed, yet the child is marked as well and loses its LateUpdate
        // in this same frame. The raw pointers must not be used once the frame ends, hence the
        // Refs.
        Destroy(parent);
        EXPECT_TRUE(childRef);  // still there for the rest of the frame
        EXPECT_TRUE(childRef->IsDestroying());
    };
    engine.RunFrame();
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(recorderRef);
    EXPECT_GE(IndexOf("child:OnDestroy"), 0);
    EXPECT_EQ(IndexOf("child:LateUpdate"), -1);  // a doomed object no longer ticks
}

TEST_F(LifecycleTest, DisablingBehaviourStopsItsUpdates) {
    auto* recorder = CreateObject("b")->AddComponent<Recorder>();
    engine.RunFrame();
    recorder->SetEnabled(false);
    g_events.clear();
    engine.RunFrame();
    EXPECT_TRUE(g_events.empty());
    recorder->SetEnabled(true);
    engine.RunFrame();
    EXPECT_EQ(g_events.front(), "b:OnEnable");
    EXPECT_GE(IndexOf("b:Update"), 0);
}

// What an owner sees of its children from its own activation hooks.
class Owner : public ComponentOf<Owner> {
public:
    // Unlike Recorder's, these stay set and fire at every activation change, so a test has to
    // clear them or destroy the owner before the locals they capture go away.
    std::function<void(Owner&)> onEnable, onDisable;

private:
    void OnEnable() override {
        g_events.push_back(name() + ":OnEnable");
        if (onEnable) onEnable(*this);
    }
    void OnDisable() override {
        g_events.push_back(name() + ":OnDisable");
        if (onDisable) onDisable(*this);
    }
};

class Worker : public ComponentOf<Worker> {
public:
    // StartRoutine runs this up to the co_await at once, within the caller's hook; the rest
    // follows in a later frame.
    Routine Fetch() {
        g_events.push_back(name() + ":fetch started");
        co_await NextFrame{};
        g_events.push_back(name() + ":fetch done");
    }

private:
    void OnEnable() override { g_events.push_back(name() + ":OnEnable"); }
    void OnDisable() override { g_events.push_back(name() + ":OnDisable"); }
};

// A tree that becomes active is active as a whole before any OnEnable of it runs: an owner's
// OnEnable may start a routine on a grandchild; OnEnable still runs parent first.
TEST_F(LifecycleTest, AnActivatedTreeIsWholeActiveBeforeItsFirstOnEnable) {
    for (const bool startsInactive : {true, false}) {  // first activation (Awake too), and again
        SCOPED_TRACE(startsInactive ? "first activation" : "activated again");
        g_events.clear();
        SceneObject* root = CreateObject("root");
        SceneObject* parent = CreateObject("parent", root->transform());
        SceneObject* child = CreateObject("child", parent->transform());
        if (startsInactive) root->SetActive(false);
        auto* owner = parent->AddComponent<Owner>();
        auto* worker = child->AddComponent<Worker>();
        if (!startsInactive) {
            engine.RunFrame();
            root->SetActive(false);
        }
        LogCapture log;
        // Drops the events of the set-up frame and of the deactivation, so both rounds expect the
        // same list.
        g_events.clear();
        bool childActive = false;
        owner->onEnable = [&](Owner&) {
            childActive = child->activeInHierarchy();
            worker->StartRoutine(worker->Fetch());
        };
        root->SetActive(true);
        EXPECT_TRUE(childActive);
        EXPECT_FALSE(log.Contains("routine not started"));
        engine.RunFrame();
        // The routine starts inside the parent's OnEnable, thus ahead of the child's own OnEnable,
        // and finishes in the frame run above.
        EXPECT_EQ(g_events, (std::vector<std::string>{"parent:OnEnable", "child:fetch started",
                                                      "child:OnEnable", "child:fetch done"}));
        // The callback refers to locals of this round, so the owner must be gone before the round
        // ends.
        Destroy(root);
        engine.RunFrame();
    }
}

// The same both ways: an owner's OnDisable finds its children already inactive, and an OnEnable
// that hides a child spares that child its OnEnable.
TEST_F(LifecycleTest, ActivationHooksSeeTheTreeAsItNowStands) {
    SceneObject* parent = CreateObject("parent");
    SceneObject* child = CreateObject("child", parent->transform());
    auto* owner = parent->AddComponent<Owner>();
    child->AddComponent<Worker>();
    engine.RunFrame();
    g_events.clear();
    bool childActive = true;
    owner->onDisable = [&](Owner&) { childActive = child->activeInHierarchy(); };
    parent->SetActive(false);
    EXPECT_FALSE(childActive);
    EXPECT_EQ(g_events, (std::vector<std::string>{"parent:OnDisable", "child:OnDisable"}));
    owner->onDisable = nullptr;  // it reads this test's locals; the engine's teardown disables again

    g_events.clear();
    owner->onEnable = [&](Owner&) { child->SetActive(false); };
    parent->SetActive(true);
    // The child has no OnDisable either: it was hidden before it was ever enabled again.
    EXPECT_EQ(g_events, (std::vector<std::string>{"parent:OnEnable"}));
    EXPECT_FALSE(child->activeInHierarchy());
    owner->onEnable = nullptr;
    child->SetActive(true);
    EXPECT_EQ(g_events.back(), "child:OnEnable");
}

// Ten frames of 0.01 s make 0.1 s of game time. Five steps in that time mean one step for each
// 0.02 s: the step keeps its length and unused frame time carries over to the next frame.
TEST(FixedClockTest, HalfLengthFramesRunAStepEveryOtherFrame) {
    Engine engine(EngineConfig{.fixedFrameLength = 0.01});
    struct Counter : ComponentOf<Counter> {
        int steps = 0;
        void FixedUpdate() override { ++steps; }
    };
    auto* counter = CreateObject("c")->AddComponent<Counter>();
    engine.RunFrames(10);
    EXPECT_EQ(counter->steps, 5);
    EXPECT_EQ(Time::FrameCount(), 10);
    EXPECT_NEAR(Time::GameTime(), 0.1, 1e-9);
}

}  // namespace
