/*
 * Builds small object trees and checks what happens to them and to references into them when they
 * are copied, moved between scenes, sent messages or destroyed. Instantiate copies a tree and
 * points references between its members at the new members, while references to outside objects
 * keep their target. Scene loads free the old scene's objects but spare survivors, and a load
 * asked for during a frame waits for its end. Tests that create objects first build an Engine of
 * their own; scenes and templates are registered by name before that. Objects expected to die are
 * watched through Ref, as a raw pointer would dangle.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <type_traits>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Notification.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"

using namespace engine;

namespace {

// Holds a reference of each kind that a tree copy has to handle, one of them inside a vector, next
// to plain values that must come over unchanged.
class Linker : public ComponentOf<Linker> {
public:
    Ref<SceneObject> target;
    Ref<Transform> targetTransform;
    std::vector<Ref<Linker>> peers;
    // Copied like the other fields, so a copy starts from its original's count and its own Awake
    // adds one.
    int awakeCount = 0;
    int value = 0;

private:
    void Awake() override { ++awakeCount; }
};

TEST(TemplateCopyTest, RedirectsInternalRefsAndKeepsExternalOnes) {
    Engine engine(EngineConfig{.fixedFrameLength = 0.02});
    SceneObject* outside = CreateObject("outside");

    SceneObject* root = CreateObject("root");
    SceneObject* child = CreateObject("child", root->transform());
    auto* rootLink = root->AddComponent<Linker>();
    auto* childLink = child->AddComponent<Linker>();
    rootLink->target = Ref<SceneObject>(child);
    rootLink->targetTransform = Ref<Transform>(child->transform());
    // One peer inside the tree and one outside it, in the same vector: the copy must redirect the
    // first and keep the second.
    rootLink->peers = {Ref<Linker>(childLink), Ref<Linker>(outside->AddComponent<Linker>())};
    childLink->target = Ref<SceneObject>(outside);
    rootLink->value = 7;

    SceneObject* copy = Instantiate(root, Vec3{1, 2, 0}, 0);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "root(Clone)");
    auto* copyLink = copy->GetComponent<Linker>();
    ASSERT_NE(copyLink, nullptr);
    EXPECT_EQ(copyLink->value, 7);
    // Fields are copied as they stand, and the copy is a new object with an Awake of its own.
    EXPECT_EQ(copyLink->awakeCount, rootLink->awakeCount + 1);

    ASSERT_EQ(copy->transform()->childCount(), 1);
    SceneObject* copyChild = copy->transform()->GetChild(0)->GetObject();
    EXPECT_NE(copyChild, child);
    EXPECT_EQ(copyLink->target.Get(), copyChild);
    EXPECT_EQ(copyLink->targetTransform.Get(), copyChild->transform());
    EXPECT_EQ(copyLink->peers[0].Get(), copyChild->GetComponent<Linker>());
    EXPECT_EQ(copyLink->peers[1].Get(), outside->GetComponent<Linker>());
    EXPECT_EQ(copyChild->GetComponent<Linker>()->target.Get(), outside);
    EXPECT_EQ(copyChild->transform()->parent(), copy->transform());
    EXPECT_EQ(copy->transform()->parent(), nullptr);
    // The child has no offset of its own, so its world x is that of the copied root, placed at 1.
    EXPECT_FLOAT_EQ(copyChild->transform()->position().x, 1);

    // The original is untouched.
    EXPECT_EQ(rootLink->target.Get(), child);
    EXPECT_EQ(root->transform()->childCount(), 1);
}

// A handle pairs a slot index with a generation. The stale reference has the root's index but an
// older generation, so a redirect that looked at the index alone would take it for the root and
// bring it to life in the copy.
TEST(TemplateCopyTest, StaleRefWhoseSlotTheCopiedTreeReusesStaysEmpty) {
    Engine engine(EngineConfig{.fixedFrameLength = 0.02});
    SceneObject* gone = CreateObject("gone");
    const Ref<SceneObject> stale(gone);
    Destroy(gone);
    engine.RunFrame();
    ASSERT_FALSE(stale);

    SceneObject* root = CreateObject("root");  // takes the freed slot, with a new generation
    // The case exists only if the slot really is reused, so this is asserted before going on.
    ASSERT_EQ(root->Handle().index, stale.Handle().index);
    root->AddComponent<Linker>()->target = stale;
    SceneObject* copy = Instantiate(root);
    EXPECT_FALSE(copy->GetComponent<Linker>()->target);
}

// Copying it throws: the copy is abandoned half way.
struct Unclonable : ComponentOf<Unclonable> {
    // Declaring the copy constructor suppresses the implicit default one, which creating the
    // component still needs.
    Unclonable() = default;
    Unclonable(const Unclonable& other) : ComponentOf<Unclonable>(other) { throw std::runtime_error("no copies"); }
};

TEST(TemplateCopyTest, CopyThatThrowsLeavesNoCopyStateBehind) {
    Engine engine(EngineConfig{.fixedFrameLength = 0.02});
    SceneObject* root = CreateObject("root");
    SceneObject* child = CreateObject("child", root->transform());
    root->AddComponent<Linker>()->target = Ref<SceneObject>(child);
    child->AddComponent<Unclonable>();
    // Counted after the tree is complete, so an equal count later shows that the objects of the
    // abandoned copy have left the scene.
    const std::size_t objectsBefore = SceneManager::ActiveScene().Objects().size();
    EXPECT_THROW(Instantiate(root), std::runtime_error);

    // While a copy context is set, copying a Ref may redirect it. One left behind by the exception
    // would go on changing ordinary copies, which the next lines try out.
    EXPECT_EQ(detail::CurrentCopyContext(), nullptr);
    const Ref<SceneObject> copied = root->GetComponent<Linker>()->target;  // a plain copy again
    EXPECT_EQ(copied.Get(), child);
    EXPECT_EQ(SceneManager::ActiveScene().Objects().size(), objectsBefore);
}

// Workers hold references too (a download's callback, copied as it is queued back): a tree copy on
// the main thread at the same moment must leave their copies alone, even of the tree's members.
TEST(TemplateCopyTest, RefsCopiedOnAWorkerDuringTreeCopiesKeepTheirTarget) {
    Engine engine(EngineConfig{.fixedFrameLength = 0.02});
    SceneObject* root = CreateObject("root");
    SceneObject* child = CreateObject("child", root->transform());
    root->AddComponent<Linker>()->target = Ref<SceneObject>(child);
    const Ref<SceneObject> held(child);

    std::atomic<bool> stop{false};
    std::atomic<int> copies{0}, redirected{0};
    std::thread worker([&] {
        while (!stop.load()) {
            const Ref<SceneObject> copy = held;
            // Compares handles only, so the worker never looks up the object itself, which belongs
            // to the main thread.
            if (!(copy.Handle() == held.Handle())) ++redirected;
            ++copies;
        }
    });
    while (copies.load() == 0) std::this_thread::yield();
    // Begins only once the worker has made its first copy, so that the two loops overlap.
    for (int i = 0; i < 300; ++i) {
        SceneObject* copy = Instantiate(root);
        // The main thread's own references must still be redirected in each copy.
        ASSERT_EQ(copy->GetComponent<Linker>()->target.Get(), copy->transform()->GetChild(0)->GetObject());
    }
    stop = true;
    worker.join();

    EXPECT_EQ(redirected.load(), 0);
    EXPECT_EQ(held.Get(), child);
}

// Notes the world pose its object has when Awake and OnEnable run.
class PoseProbe : public ComponentOf<PoseProbe> {
public:
    Vec3 awakePosition{}, enablePosition{};
    // No rotation used below is -1, so the value shows whether Awake ran.
    float awakeRotation = -1;
    Transform* awakeParent = nullptr;

private:
    void Awake() override {
        awakePosition = transform()->position();
        awakeRotation = transform()->rotation();
        awakeParent = transform()->parent();
    }
    void OnEnable() override { enablePosition = transform()->position(); }
};

TEST(TemplateCopyTest, AwakeOfACopySeesItsFinalPoseAndParent) {
    Engine engine(EngineConfig{.fixedFrameLength = 0.02});
    SceneObject* original = CreateObject("original");
    // Set before the probe is added, so the original records (-5, -5, 0). Its copies inherit those
    // fields and pass only if their own Awake and OnEnable write the new pose over them.
    original->transform()->SetPosition({-5, -5, 0});
    original->AddComponent<PoseProbe>();
    SceneObject* parent = CreateObject("parent");
    parent->transform()->SetPosition({10, 0, 0});
    parent->transform()->SetRotation(90);

    struct Case {
        Transform* parent;
        Vec3 position;
        float rotation;
    };
    // Position and rotation are world values even under a parent. In the second case the parent
    // stands at (10, 0) turned by 90, so world (1, 2) becomes local (2, 9). Read as local, the
    // same numbers would put the copy at (8, 1).
    for (const Case c : {Case{nullptr, {3, 4, 0}, 30}, Case{parent->transform(), {1, 2, 0}, 45}}) {
        SceneObject* copy = Instantiate(original, c.position, c.rotation, c.parent);
        const auto* probe = copy->GetComponent<PoseProbe>();
        EXPECT_EQ(probe->awakeParent, c.parent);
        EXPECT_NEAR(probe->awakePosition.x, c.position.x, 1e-5);
        EXPECT_NEAR(probe->awakePosition.y, c.position.y, 1e-5);
        EXPECT_NEAR(probe->enablePosition.x, c.position.x, 1e-5);
        EXPECT_NEAR(probe->awakeRotation, c.rotation, 1e-4);
        EXPECT_NEAR(copy->transform()->position().y, c.position.y, 1e-5);
    }
}

TEST(TemplateCopyTest, RegisteredTemplateIsDormantAndCopiesComeAlive) {
    Templates::Register("Widget", [] {
        SceneObject* root = CreateObject("Widget");
        root->AddComponent<Linker>();
        return root;
    });
    Engine engine(EngineConfig{.fixedFrameLength = 0.02});
    Ref<SceneObject> tmpl = Templates::Load("Widget");
    ASSERT_TRUE(tmpl);
    // In a loaded scene AddComponent would have woken the Linker at once; in a template it stays
    // asleep.
    EXPECT_EQ(tmpl->GetComponent<Linker>()->awakeCount, 0);
    EXPECT_EQ(FindObject("Widget"), nullptr);  // templates are not in the loaded scenes
    EXPECT_EQ(Templates::Load("Widget").Get(), tmpl.Get());  // built once

    SceneObject* parent = CreateObject("parent");
    SceneObject* copy = Instantiate(tmpl.Get(), parent->transform());
    // The template's count of 0 is copied and the copy's own Awake raises it to 1.
    EXPECT_EQ(copy->GetComponent<Linker>()->awakeCount, 1);
    EXPECT_EQ(copy->GetScene(), &SceneManager::ActiveScene());

    LogCapture log;
    // An unknown name gives an empty Ref and a log line that holds the name, not an exception.
    EXPECT_FALSE(Templates::Load("NoSuchTemplate"));
    EXPECT_TRUE(log.Contains("NoSuchTemplate"));
}

TEST(SceneLoadTest, SurvivorsOutliveLoadsAndOthersGo) {
    SceneManager::Register("First", [] { CreateObject("first-only"); });
    SceneManager::Register("Second", [] {
        SceneObject* object = CreateObject("second-only");
        // The layout fills references before Awake runs.
        object->AddComponent<Linker>()->value = 5;
    });
    Engine engine(EngineConfig{.fixedFrameLength = 0.02});
    // Outside a frame LoadSceneNow takes effect before it returns, so the objects of the layout
    // can be looked up right away.
    ASSERT_TRUE(SceneManager::LoadSceneNow("First"));
    SceneObject* keeper = CreateObject("keeper");
    SceneManager::MarkSurvivor(keeper);
    Ref<SceneObject> firstOnly(FindObject("first-only"));
    ASSERT_TRUE(firstOnly);

    // LoadScene only queues the change, even here between frames; the next RunFrame carries it out
    // at its end.
    SceneManager::LoadScene("Second");
    EXPECT_EQ(SceneManager::ActiveSceneName(), "First");  // applied at frame end
    engine.RunFrame();
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Second");
    EXPECT_FALSE(firstOnly);
    EXPECT_EQ(FindObject("keeper"), keeper);
    EXPECT_EQ(FindObjectOfType<Linker>()->value, 5);

    LogCapture log;
    // A name that was never registered leaves the current scene in place and is logged when the
    // frame ends.
    SceneManager::LoadScene("Missing");
    engine.RunFrame();
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Second");
    EXPECT_TRUE(log.Contains("Missing"));
}

TEST(SceneLoadTest, ReparentingMovesTheChildIntoItsParentsScene) {
    SceneManager::Register("ReparentA", [] {});
    SceneManager::Register("ReparentB", [] {});
    Engine engine(EngineConfig{.fixedFrameLength = 0.02});
    ASSERT_TRUE(SceneManager::LoadSceneNow("ReparentA"));
    SceneObject* keeper = CreateObject("keeper");
    SceneManager::MarkSurvivor(keeper);
    SceneObject* local = CreateObject("local");
    SceneObject* localChild = CreateObject("localChild", local->transform());
    SceneObject* wanderer = CreateObject("wanderer");
    SceneManager::MarkSurvivor(wanderer);

    // The whole subtree changes scene with its root, so localChild becomes a survivor without
    // being marked.
    local->transform()->SetParent(keeper->transform());  // goes along with the survivor
    SceneObject* host = CreateObject("host");
    wanderer->transform()->SetParent(host->transform());  // now belongs to this scene
    EXPECT_EQ(local->GetScene(), &engine.SurvivorScene());
    EXPECT_EQ(localChild->GetScene(), &engine.SurvivorScene());
    EXPECT_EQ(wanderer->GetScene(), &SceneManager::ActiveScene());

    const Ref<SceneObject> localRef(local), childRef(localChild), wandererRef(wanderer);
    // Loading frees the objects of the old scene. The wanderer goes with them although it was
    // marked a survivor, because its new parent decided where it belongs.
    ASSERT_TRUE(SceneManager::LoadSceneNow("ReparentB"));
    EXPECT_TRUE(localRef);
    EXPECT_TRUE(childRef);
    EXPECT_FALSE(wandererRef);
    EXPECT_EQ(FindObject("local"), local);
}

TEST(SceneLoadTest, LoadSceneNowInsideAFrameWaitsForTheFrameEnd) {
    SceneManager::Register("LoadFromUpdateA", [] {});
    SceneManager::Register("LoadFromUpdateB", [] {});
    struct Loader : ComponentOf<Loader> {
        std::string sceneDuringUpdate;
        int updatesAfterLoad = 0;
        // Points to a string of the test, because the component is already destroyed when the
        // result is read.
        std::string* seen = nullptr;
        void Update() override {
            // Returns true although the load has only been accepted: until the frame ends the old
            // scene stays active.
            ASSERT_TRUE(SceneManager::LoadSceneNow("LoadFromUpdateB"));
            ++updatesAfterLoad;  // still here: the scene of this component was not freed
            *seen = SceneManager::ActiveSceneName();
        }
    };
    Engine engine(EngineConfig{.fixedFrameLength = 0.02});
    ASSERT_TRUE(SceneManager::LoadSceneNow("LoadFromUpdateA"));
    std::string seen;
    CreateObject("loader")->AddComponent<Loader>()->seen = &seen;
    engine.RunFrame();
    EXPECT_EQ(seen, "LoadFromUpdateA");
    EXPECT_EQ(SceneManager::ActiveSceneName(), "LoadFromUpdateB");
    EXPECT_EQ(FindObject("loader"), nullptr);
}

TEST(NotificationTest, RaisingUsesASnapshot) {
    Notification<int> changed;
    std::vector<std::string> calls;
    // Declared after the notification and so destroyed before it. The first subscriber fills it
    // from within a Raise.
    Subscription late;
    Subscription first = changed.Subscribe([&](int v) {
        calls.push_back("first " + std::to_string(v));
        // Subscribing in the middle of a Raise must not disturb the list being walked: the new
        // subscriber misses value 1 and hears 2. The Active check keeps the second Raise from
        // adding it again.
        if (!late.Active()) late = changed.Subscribe([&](int w) { calls.push_back("late " + std::to_string(w)); });
    });
    changed.Raise(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1"}));
    changed.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "first 2", "late 2"}));
    late.Reset();
    // Assigning an empty Subscription ends the old one just as Reset does, so the third Raise
    // reaches nobody and the count of calls stays at 3.
    first = Subscription();
    changed.Raise(3);
    EXPECT_EQ(calls.size(), 3u);
}

TEST(NotificationTest, KeyedSubscribersAreRemovedAndDeadOnesSkipped) {
    Engine engine(EngineConfig{.fixedFrameLength = 0.02});
    struct Listener : ComponentOf<Listener> {
        int got = 0;
        void OnValue(int v) { got += v; }
    };
    Notification<int> changed;
    auto* a = CreateObject("a")->AddComponent<Listener>();
    auto* b = CreateObject("b")->AddComponent<Listener>();
    // This form returns nothing the test has to keep: the component itself is the key that
    // Unsubscribe takes.
    changed.Subscribe(a, &Listener::OnValue);
    changed.Subscribe(b, &Listener::OnValue);
    changed.Raise(2);
    changed.Unsubscribe(a);
    changed.Raise(3);
    EXPECT_EQ(a->got, 2);
    // The second listener hears both values, 2 + 3; the first left after 2.
    EXPECT_EQ(b->got, 5);
    Destroy(b->GetObject());
    engine.RunFrame();
    changed.Raise(4);  // must not call into the destroyed listener
    EXPECT_EQ(changed.Count(), 0);  // and its entry is gone

    // Entries of subscribers that died unraised go at the next subscription.
    auto* c = CreateObject("c")->AddComponent<Listener>();
    changed.Subscribe(c, &Listener::OnValue);
    Destroy(c->GetObject());
    engine.RunFrame();
    changed.Subscribe(a, &Listener::OnValue);
    // Only the entry of a is left. Without the sweep on subscribing, the dead entry of c would
    // make it 2.
    EXPECT_EQ(changed.Count(), 1);
}

TEST(MessageTest, DeliversToEveryComponentWithTheHandler) {
    Engine engine(EngineConfig{.fixedFrameLength = 0.02});
    struct Answer : ComponentOf<Answer> {
        int got = 0;
        // The handler is registered by name in the constructor, so the table exists before any
        // message can arrive.
        Answer() { messages().On("OnMsgOk", &Answer::OnMsgOk); }
        void OnMsgOk(int v) { got = v; }
    };
    SceneObject* target = CreateObject("target");
    auto* one = target->AddComponent<Answer>();
    auto* two = target->AddComponent<Answer>();
    SendMessage(target, "OnMsgOk", std::any(42));
    EXPECT_EQ(one->got, 42);
    EXPECT_EQ(two->got, 42);
    SendMessage(target, "Unknown", std::any(1));  // no handler: nothing happens
    LogCapture log;
    // The handler takes an int and the message holds a string: the handler is not called, its
    // value stays 42, and the mismatch is logged under the message's name.
    SendMessage(target, "OnMsgOk", std::any(std::string("text")));
    EXPECT_EQ(one->got, 42);
    EXPECT_TRUE(log.Contains("OnMsgOk"));

    // Handlers survive a copy and act on the copy.
    SceneObject* copy = Instantiate(target);
    SendMessage(copy, "OnMsgOk", std::any(9));
    EXPECT_EQ(copy->GetComponent<Answer>()->got, 9);
    EXPECT_EQ(one->got, 42);
}

TEST(TransformTest, WorldValuesThroughParents) {
    Engine engine(EngineConfig{.fixedFrameLength = 0.02});
    SceneObject* parent = CreateObject("parent");
    parent->transform()->SetLocalPosition({10, 0, 0});
    parent->transform()->SetLocalRotation(90);
    parent->transform()->SetLocalScale({2, 2, 1});
    SceneObject* child = CreateObject("child", parent->transform());
    child->transform()->SetLocalPosition({1, 0, 0});
    // The local point (1, 0) is scaled by 2 to (2, 0), turned by 90 to (0, 2), then moved by (10,
    // 0) to (10, 2). Another order of steps would give another point.
    const Vec3 world = child->transform()->position();
    EXPECT_NEAR(world.x, 10, 1e-5);
    EXPECT_NEAR(world.y, 2, 1e-5);
    EXPECT_NEAR(child->transform()->rotation(), 90, 1e-5);
    EXPECT_FLOAT_EQ(child->transform()->lossyScale().x, 2);

    // With true the world pose is kept and the local values are worked out anew: without a parent
    // they equal the world values. Going back under the parent must restore the local (1, 0).
    child->transform()->SetParent(nullptr, true);
    EXPECT_NEAR(child->transform()->localPosition().y, 2, 1e-5);
    EXPECT_FLOAT_EQ(child->transform()->localScale().x, 2);
    child->transform()->SetParent(parent->transform(), true);
    EXPECT_NEAR(child->transform()->localPosition().x, 1, 1e-5);
    EXPECT_NEAR(child->transform()->localPosition().y, 0, 1e-5);

    // The inverse has to undo the move, turn and scale of the child and its parent together, so
    // the point returns to where it began.
    const Vec2 back = child->transform()->InverseTransformPoint(child->transform()->TransformPoint({0.3f, -0.2f}));
    EXPECT_NEAR(back.x, 0.3f, 1e-5);
    EXPECT_NEAR(back.y, -0.2f, 1e-5);
}

}  // namespace

namespace {

struct Quiet : engine::ComponentOf<Quiet> {};
struct Listens : engine::ComponentOf<Listens> {
    void OnTriggerStay2D(engine::Collider2D&) override {}
};
struct ListensPrivately : engine::ComponentOf<ListensPrivately> {
private:
    // A private override counts too: access does not change what a virtual call reaches.
    void OnCollisionEnter2D(const engine::Collision2D&) override {}
};

static_assert(!std::is_copy_assignable_v<engine::Component>, "a component is copied only by Clone");

// The components are made on their own, with no engine or owning object, so the answer comes from
// the class alone.
TEST(ContactHandlersTest, OnlyClassesThatOverrideACallbackReceiveContacts) {
    EXPECT_FALSE(Quiet().HandlesContacts());
    EXPECT_TRUE(Listens().HandlesContacts());
    EXPECT_TRUE(ListensPrivately().HandlesContacts());
    EXPECT_FALSE(engine::Transform().HandlesContacts());
}

}  // namespace
