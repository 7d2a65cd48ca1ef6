/*
 * Checks a physics world as a whole: its layer defaults, how many steps it takes, and how it
 * reacts to gravity changes and to a callback that tries to step it. The fixture's tests place a
 * few objects, run frames and then read step counts or velocities. With the fixture's engine one
 * frame makes one fixed step.
 */
#include "PhysicsFixture.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"

namespace physics_test {
namespace {

using PhysicsWorldTest = PhysicsTest;

// Layers are the program's: installing physics names none, and until told otherwise every
// layer collides with every layer.
TEST(PhysicsLayersTest, TheEngineNamesNoLayersAndFiltersNothingByDefault) {
    Engine engine;
    Physics::Install(engine);
    // The collision masks are set through static calls, so this clears what an earlier test may
    // have left.
    Physics::ResetLayerCollisions();
    for (const char* name : {"Tile", "Debris", "Support"}) EXPECT_EQ(Layers::NameToLayer(name), -1) << name;
    EXPECT_EQ(Layers::NameToLayer("Default"), 0);
    for (int a = 0; a < Layers::kCount; ++a) {
        EXPECT_EQ(Physics::GetLayerCollisionMask(a), kAllLayers) << "layer " << a;
    }
}

TEST_F(PhysicsWorldTest, StepsOncePerFixedStepHoweverOftenInstalled) {
    Physics::Install(engine);
    Physics::Install(engine);
    EXPECT_TRUE(Physics::IsInstalled(engine));
    Ball("ball", {0, 0});
    Frames(10);
    EXPECT_EQ(World().StepCount(), 10);

    // Longer frames run several fixed steps, each with its physics step.
    Engine slow(EngineConfig{.fixedFrameLength = 0.06});
    SceneObject* ball = Ball("slow", {0, 0});
    // Each 0.06 s frame holds three 0.02 s steps, so 5 frames give 15 steps and 0.3 s of falling.
    slow.RunFrames(5);
    const PhysicsWorld* world = PhysicsWorld::Find(slow.ActiveScene());
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->StepCount(), 15);
    EXPECT_NEAR(Body(ball)->velocity().y, -9.81f * 0.3f, 1e-3f);
}

TEST_F(PhysicsWorldTest, GravityChangesReachRunningWorlds) {
    SceneObject* ball = Ball("ball", {0, 0});
    Frames(5);
    Physics::SetGravity({0, 0});
    // Read after gravity is off but before the next step, so any later change means the running
    // world kept the old value.
    const Vec2 v = Body(ball)->velocity();
    Frames(5);
    EXPECT_NEAR(Body(ball)->velocity().y, v.y, 1e-5f);
    Physics::SetGravity({0, -9.81f});
}

TEST_F(PhysicsWorldTest, ACallbackCannotStepItsOwnWorld) {
    Shelf("floor", {0, 0}, {4, 1});
    SceneObject* ball = Ball("ball", {0, 1.5f});
    LogCapture capture;
    // Stays -1 unless the callback runs, so the check for a positive count also proves that the
    // contact happened.
    std::int64_t steps = -1;
    ball->AddComponent<ContactLog>()->onEnter = [&](const Collision2D&) {
        World().Step(0.02f);
        steps = World().StepCount();
    };
    Frames(30);
    EXPECT_TRUE(capture.Contains("physics: a world cannot step"));
    EXPECT_GT(steps, 0);
    EXPECT_EQ(World().StepCount(), 30);
}

}  // namespace
}  // namespace physics_test
