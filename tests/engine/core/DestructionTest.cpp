/*
 * Checks how often and in what order OnDestroy runs when components, objects and whole scenes go.
 * An Ender adds its label to a shared list and may then destroy something else from inside the
 * hook. Tests build a tree and run a frame, then ask for destruction and run another, because
 * Destroy queues its target until the frame end. The list then shows the order, and its size shows
 * that nothing ended twice.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

using namespace engine;

namespace {

// Global so that it outlives the fixture: a component that ends while the engine is torn down
// still has a list to write to.
std::vector<std::string> g_ended;

// Notes its OnDestroy and may destroy something from inside it.
class Ender : public ComponentOf<Ender> {
public:
    std::string label;
    std::function<void()> onDestroy;

private:
    // The label goes in before the closure runs, so this component stands ahead of whatever the
    // closure brings to an end.
    void OnDestroy() override {
        g_ended.push_back(label);
        // The member is emptied before the call, so the closure runs once at most.
        if (onDestroy) std::exchange(onDestroy, nullptr)();
    }
};

class DestructionTest : public ::testing::Test {
protected:
    DestructionTest() { g_ended.clear(); }
    Engine engine{EngineConfig{.fixedFrameLength = 0.02}};

    static Ender* AddEnder(SceneObject* object, std::string label) {
        auto* ender = object->AddComponent<Ender>();
        ender->label = std::move(label);
        return ender;
    }
    static int Count(const std::string& label) {
        return static_cast<int>(std::count(g_ended.begin(), g_ended.end(), label));
    }
};

// The child ends first and its closure asks for the parent, which is already on its way out. The
// parent's closure then names the child, whose end has run and must not run again.
TEST_F(DestructionTest, OnDestroyMayDestroyALaterComponentOfTheSameDyingTree) {
    SceneObject* root = CreateObject("root");
    SceneObject* child = CreateObject("child", root->transform());
    Ender* parentEnder = AddEnder(root, "root");
    Ender* childEnder = AddEnder(child, "child");
    // Whichever ends first destroys the other, which is still to come in the same tree.
    parentEnder->onDestroy = [childEnder] { Destroy(childEnder); };
    childEnder->onDestroy = [parentEnder] { Destroy(parentEnder); };
    engine.RunFrame();

    Destroy(root);
    engine.RunFrame();
    EXPECT_EQ(g_ended, (std::vector<std::string>{"child", "root"}));
    EXPECT_TRUE(SceneManager::ActiveScene().Objects().empty());
    // One more frame shows that the requests made inside OnDestroy left nothing queued.
    engine.RunFrame();
    EXPECT_EQ(g_ended.size(), 2u);
}

// The component is reached three ways, twice directly and once through its object, yet ends once.
TEST_F(DestructionTest, ComponentAndItsObjectDestroyedInOneFrameEndOnce) {
    SceneObject* object = CreateObject("both");
    Ender* ender = AddEnder(object, "component");
    AddEnder(object, "sibling");
    engine.RunFrame();

    Destroy(ender);
    Destroy(object);
    Destroy(ender);  // asking twice changes nothing
    engine.RunFrame();
    EXPECT_EQ(Count("component"), 1);
    EXPECT_EQ(Count("sibling"), 1);
    EXPECT_TRUE(SceneManager::ActiveScene().Objects().empty());
}

// Children go before parents and siblings in child order, so `late` follows the whole branch of
// `child`. `other` is asked for first of all, from the deepest OnDestroy, but waits until the tree
// is done and still goes in the same frame.
TEST_F(DestructionTest, ChildrenEndBeforeTheirParentsAndDestroysFromOnDestroyFollow) {
    SceneObject* root = CreateObject("root");
    SceneObject* child = CreateObject("child", root->transform());
    SceneObject* grandchild = CreateObject("grandchild", child->transform());
    SceneObject* other = CreateObject("other");
    AddEnder(root, "root");
    AddEnder(child, "child");
    Ender* deepest = AddEnder(grandchild, "grandchild");
    AddEnder(other, "other");
    // Reparented after creation, so creation order and tree order differ.
    SceneObject* late = CreateObject("late");
    AddEnder(late, "late");
    late->transform()->SetParent(root->transform());
    Ref<SceneObject> otherRef(other);
    deepest->onDestroy = [other] { Destroy(other); };
    engine.RunFrame();

    Destroy(root);
    engine.RunFrame();
    EXPECT_EQ(g_ended, (std::vector<std::string>{"grandchild", "child", "late", "root", "other"}));
    EXPECT_FALSE(otherRef);
}

TEST_F(DestructionTest, ComponentDestroyedAloneEndsAndLeavesItsObject) {
    SceneObject* object = CreateObject("keeper");
    Ender* ender = AddEnder(object, "alone");
    Ref<Ender> ref(ender);
    engine.RunFrame();
    Destroy(ender);
    engine.RunFrame();
    EXPECT_EQ(g_ended, (std::vector<std::string>{"alone"}));
    EXPECT_FALSE(ref);
    EXPECT_EQ(object->components().size(), 1u);  // the transform stays
}

// Outside a frame LoadSceneNow acts at once, so the old scene ends both components while `doomed`
// is still queued. The next frame must then pass over that entry, leaving two labels.
TEST_F(DestructionTest, SceneTeardownEndsEveryComponentOnce) {
    SceneManager::Register("DestructionTestEmpty", [] {});
    SceneObject* root = CreateObject("root");
    Ender* doomed = AddEnder(root, "root");
    AddEnder(CreateObject("child", root->transform()), "child");
    engine.RunFrame();
    Destroy(doomed);  // queued, and its scene goes before the frame ends
    ASSERT_TRUE(SceneManager::LoadSceneNow("DestructionTestEmpty"));
    EXPECT_EQ(g_ended, (std::vector<std::string>{"child", "root"}));
    engine.RunFrame();
    EXPECT_EQ(g_ended.size(), 2u);
}

}  // namespace
