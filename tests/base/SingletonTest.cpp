#include <gtest/gtest.h>

#include "base/SingletonComponent.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"

using namespace engine;

namespace {

class Probe : public SingletonComponent<Probe> {
public:
    int id = 0;
};

class SingletonTest : public ::testing::Test {
protected:
    SingletonTest() {
        SceneManager::Register("ProbeRoom", [] {
            CreateObject("probe-a")->AddComponent<Probe>()->id = 1;
            CreateObject("probe-b")->AddComponent<Probe>()->id = 2;
        });
        SceneManager::Register("EmptyRoom", [] {});
    }
    Engine engine{EngineConfig{.fixedFrameLength = 0.02}};
};

TEST_F(SingletonTest, AccessorCreatesASurvivingObjectWhenNoneExists) {
    ASSERT_TRUE(SceneManager::LoadSceneNow("EmptyRoom"));
    Probe* made = Probe::instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetObject()->name(), "Singleton Probe");
    EXPECT_EQ(Probe::instance(), made);

    SceneManager::LoadScene("EmptyRoom");
    engine.RunFrame();
    EXPECT_EQ(Probe::instance(), made);  // survived the scene change
}

TEST_F(SingletonTest, FirstCreatedOwnsTheSlotThenTheNextSceneTakesOver) {
    ASSERT_TRUE(SceneManager::LoadSceneNow("ProbeRoom"));
    ASSERT_NE(Probe::instance(), nullptr);
    EXPECT_EQ(Probe::instance()->id, 1);
    Ref<Probe> first(Probe::instance());

    // The slot's owner dies with its scene; the new scene's first object answers.
    SceneManager::LoadScene("ProbeRoom");
    engine.RunFrame();
    EXPECT_FALSE(first);
    ASSERT_NE(Probe::instance(), nullptr);
    EXPECT_EQ(Probe::instance()->id, 1);
    EXPECT_NE(Probe::instance(), first.Get());

    // With no object left in the new scene, the accessor makes one.
    SceneManager::LoadScene("EmptyRoom");
    engine.RunFrame();
    EXPECT_EQ(Probe::instance()->GetObject()->name(), "Singleton Probe");
}

TEST_F(SingletonTest, DestroyInstanceClearsOnlyTheSlot) {
    ASSERT_TRUE(SceneManager::LoadSceneNow("ProbeRoom"));
    Probe* owner = Probe::instance();
    Probe::DestroyInstance();
    EXPECT_EQ(Probe::existing(), nullptr);
    EXPECT_NE(FindObject("probe-a"), nullptr);  // the object itself is left alone
    EXPECT_EQ(Probe::instance(), owner);         // found again by the scene search
}

}  // namespace
