/*
 * Exercises the object pool: it clones a template up front, hands out inactive copies and grows
 * when all are busy. A copy's active flag is what marks it as taken, so freeing is plain
 * deactivation. The fixture supplies a posed template carrying an effect player, and a parent for
 * the copies.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "play/EffectAnimator.h"
#include "play/ObjectPool.h"
#include "support/Harness.h"

using namespace engine;

namespace {

// Adds nothing to EffectAnimator; it gives the template a concrete component whose enabled flag
// the disable test can read.
class TestAnimator : public ComponentOf<TestAnimator, EffectAnimator> {};

class ObjectPoolTest : public ::testing::Test {
protected:
    ObjectPoolTest() {
        original = CreateObject("Spark");
        original->transform()->SetPosition({1, 2, 0});
        original->transform()->SetRotation(30);
        original->AddComponent<TestAnimator>();
        parent = CreateObject("Root")->transform();
    }
    static int Active(const ObjectPool& pool) {
        int n = 0;
        for (const auto& o : pool.GetItemEnumerator()) n += o->activeSelf();
        return n;
    }

    // Declared first so that the engine is up before the constructor body creates objects, and
    // goes down last.
    Harness harness;
    SceneObject* original = nullptr;
    Transform* parent = nullptr;
};

TEST_F(ObjectPoolTest, InitMakesDeactivatedCopiesAtTheTemplatesPoseUnderTheParent) {
    const ObjectPool pool(original, 3, parent);
    ASSERT_EQ(pool.GetItemEnumerator().size(), 3u);
    for (const auto& copy : pool.GetItemEnumerator()) {
        ASSERT_TRUE(copy);
        EXPECT_NE(copy.Get(), original);
        EXPECT_FALSE(copy->activeSelf());
        EXPECT_EQ(copy->transform()->parent(), parent);
        EXPECT_EQ(copy->transform()->position(), (Vec3{1, 2, 0}));
        EXPECT_NEAR(copy->transform()->rotation(), 30, 1e-4);
    }
    // Without a parent argument the copies stay at the root of the scene.
    const ObjectPool loose(original, 2);
    ASSERT_EQ(loose.GetItemEnumerator().size(), 2u);
    EXPECT_EQ(loose.GetItemEnumerator()[0]->transform()->parent(), nullptr);
}

TEST_F(ObjectPoolTest, TheFirstFreeCopyIsHandedOutAndTheBusyPoolGrows) {
    ObjectPool pool(original, 2, parent);
    SceneObject* first = pool.GetNextObject();
    EXPECT_EQ(first, pool.GetItemEnumerator()[0].Get());
    EXPECT_TRUE(first->activeSelf());
    SceneObject* second = pool.GetNextObject();
    EXPECT_EQ(second, pool.GetItemEnumerator()[1].Get());
    SceneObject* third = pool.GetNextObject();  // all busy: a new copy, appended
    ASSERT_EQ(pool.GetItemEnumerator().size(), 3u);
    EXPECT_EQ(third, pool.GetItemEnumerator()[2].Get());
    EXPECT_TRUE(third->activeSelf());
    EXPECT_EQ(third->transform()->parent(), parent);

    // Freeing takes no pool, only the object: switching it off is enough for the next search to
    // find it.
    ObjectPool::freeObject(first);
    EXPECT_FALSE(first->activeSelf());
    // The search starts at the front again, so slot 0 wins although the third copy was the latest
    // one added.
    EXPECT_EQ(pool.GetNextObject(), first);  // reused before the pool grows again
    EXPECT_EQ(pool.GetItemEnumerator().size(), 3u);

    pool.ClearAllInstance();
    EXPECT_EQ(Active(pool), 0);
}

TEST_F(ObjectPoolTest, DisableSwitchesOffTheEffectPlayersOnly) {
    ObjectPool pool(original, 2, parent);
    pool.GetNextObject();
    pool.DisableAllInstance();
    // The copy that was never handed out is checked too: disabling reaches inactive copies as well
    // as active ones.
    for (const auto& copy : pool.GetItemEnumerator()) EXPECT_FALSE(copy->GetComponent<TestAnimator>()->enabled());
    // Disabling the players does not free anything: the one copy handed out still counts as busy.
    EXPECT_EQ(Active(pool), 1);
    EXPECT_TRUE(original->GetComponent<TestAnimator>()->enabled());
}

TEST_F(ObjectPoolTest, ANullTemplateIsLoggedAndLeavesAnEmptyPool) {
    // The capture has to exist before the pool, because the message is logged during construction.
    LogCapture log;
    ObjectPool pool(nullptr, 4, parent);
    EXPECT_TRUE(log.Contains("Cannot instantiate null object!"));
    EXPECT_TRUE(pool.GetItemEnumerator().empty());
    // With no template there is nothing to grow from, so the caller gets null and must be ready
    // for it.
    EXPECT_EQ(pool.GetNextObject(), nullptr);
    pool.ClearAllInstance();
    pool.DisableAllInstance();
}

TEST_F(ObjectPoolTest, DisposalDropsTheReferencesButNotTheCopies) {
    ObjectPool pool(original, 2, parent);
    const Ref<SceneObject> copy = pool.GetItemEnumerator()[0];
    pool.Dispose();
    EXPECT_TRUE(pool.GetItemEnumerator().empty());
    // A disposed pool does not refill itself, although the template object is still alive.
    EXPECT_EQ(pool.GetNextObject(), nullptr);
    // The reference taken before disposal still tests true, so the copy itself was not destroyed.
    EXPECT_TRUE(copy);
}

}  // namespace
