/*
 * Checks how rigid bodies follow their scene objects through settling, teleporting, forces, mass,
 * copying, deactivation and destruction. Each test builds objects with the fixture's helpers, runs
 * frames so that the world steps and poses are written back, then compares transforms, bodies and
 * the world's body count. Order matters throughout: a moved transform is checked after a further
 * frame, and a destroyed object leaves the world only at the end of a frame. Expected numbers
 * follow from 0.02 s steps and a gravity of -9.81.
 */
#include <cmath>

#include "PhysicsFixture.h"
#include "engine/core/Templates.h"

namespace physics_test {
namespace {

using RigidbodyTest = PhysicsTest;

TEST_F(RigidbodyTest, BoxSettlesOnShelfAndSleepsAboveIt) {
    Shelf("shelf", {0, 0}, {4, 0.5f});
    // Under a moved parent, so the pose is written back through it.
    SceneObject* strip = Place("strip", {1, 5}, kLayerDefault);
    SceneObject* box = Block("box", {1, 2}, {1, 1}, kLayerBlock, strip->transform());
    // 150 steps are 3 s. The drop from 2 to 0.75 takes about half a second, which leaves the rest
    // for settling and falling asleep.
    Frames(150);

    Rigidbody2D* body = Body(box);
    EXPECT_TRUE(body->IsSleeping());
    EXPECT_LT(body->velocity().Length(), 1e-3f);
    // Resting on the shelf's top (0.25) with half its height below its centre, polygon skins aside.
    EXPECT_NEAR(Position(box).y, 0.75f, 0.03f);
    EXPECT_NEAR(Position(box).x, 1.0f, 1e-3f);
    // The parent sits at y = 5, so a world height of 0.75 must be stored as a local -4.25.
    EXPECT_NEAR(box->transform()->localPosition().y, 0.75f - 5.0f, 0.03f);
    EXPECT_NEAR(body->position().y, Position(box).y, 1e-5f);
    const float rested = Position(box).y;
    Frames(50);
    // A sleeping body must hold its pose to within float rounding, so writing it back through the
    // parent may not make it creep.
    EXPECT_FLOAT_EQ(Position(box).y, rested);
}

TEST_F(RigidbodyTest, MovedTransformTeleportsTheBodyAndWakesIt) {
    Shelf("shelf", {0, 0}, {10, 0.5f});
    // Starts just above its resting height of 0.75, so it is asleep well before the teleport.
    SceneObject* box = Block("box", {0, 0.76f}, {1, 1});
    Frames(100);
    ASSERT_TRUE(Body(box)->IsSleeping());

    box->transform()->SetPosition({3, 4, 0});
    box->transform()->SetRotation(30);
    // The body takes up the new pose during this frame and is then stepped, so it has already
    // dropped 9.81 * 0.02 * 0.02, about 0.004, when it is read.
    Frames(1);
    EXPECT_NEAR(Body(box)->position().x, 3.0f, 1e-3f);
    EXPECT_NEAR(Body(box)->position().y, 4.0f, 0.01f);  // one step of falling
    EXPECT_NEAR(Body(box)->rotation(), 30.0f, 1e-3f);
    EXPECT_TRUE(Body(box)->IsAwake());
    Frames(100);
    EXPECT_LT(Position(box).y, 1.0f);  // fell back down from there
}

TEST_F(RigidbodyTest, ForceAtAPointOffTheCentreTurnsTheBody) {
    struct Row {
        Vec2 offset;
        int spin;  // sign of the angular velocity
    };
    const Row rows[] = {{{0, 0}, 0}, {{0.5f, 0}, +1}, {{-0.5f, 0}, -1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.offset.x);
        SceneObject* box = Block("box", {0, 0}, {1, 1});
        // Without gravity the vertical velocity comes from the force alone.
        Body(box)->SetGravityScale(0);
        Body(box)->AddForceAtPosition({0, 5}, Position(box) + row.offset);
        Frames(1);
        const float w = Body(box)->angularVelocity();
        if (row.spin == 0) {
            EXPECT_NEAR(w, 0.0f, 1e-4f);
        } else {
            // Multiplying by the expected sign lets one check serve both directions. The torque is
            // 0.5 * 5 = 2.5 and a unit box of mass 1 has inertia 1/6, so one step adds 0.3 rad/s,
            // about 17 degrees per second; the bound of 1 is therefore met in degrees, not in
            // radians.
            EXPECT_GT(w * row.spin, 1.0f);
        }
        // A continuous force acts for one step: dv = F dt / m.
        EXPECT_NEAR(Body(box)->velocity().y, 5 * 0.02f / 1.0f, 1e-4f);
        Destroy(box);
        // Lets the destroyed box leave the world before the next row puts another in the same
        // place.
        Frames(1);
    }
}

TEST_F(RigidbodyTest, MassFollowsAreaAndDensityUntilSet) {
    SceneObject* box = Block("box", {0, 0}, {2, 1});
    Rigidbody2D* body = Body(box);
    auto* collider = box->GetComponent<PolygonCollider2D>();
    // A 2 by 1 box at the default density of 1. Tripling the density must change the mass at once,
    // without a frame in between.
    EXPECT_NEAR(body->mass(), 2.0f, 1e-4f);
    collider->SetDensity(3);
    EXPECT_NEAR(body->mass(), 6.0f, 1e-4f);

    // Setting a mass by hand switches automatic mass off, so later changes to the outline leave it
    // alone.
    body->SetMass(0.5f);
    EXPECT_FALSE(body->useAutoMass());
    collider->SetPath(0, Rectangle({4, 4}));  // a bigger outline keeps the set mass
    EXPECT_NEAR(body->mass(), 0.5f, 1e-5f);
    body->SetGravityScale(0);
    body->AddForce({1, 0}, ForceMode2D::Impulse);
    // An impulse changes the velocity immediately by J / m = 1 / 0.5, so no frame is run first.
    EXPECT_NEAR(body->velocity().x, 2.0f, 1e-4f);

    body->SetUseAutoMass(true);
    // Back on automatic, the mass is worked out from the current outline and density: 4 * 4 * 3 =
    // 48.
    EXPECT_NEAR(body->mass(), 48.0f, 1e-3f);
}

TEST_F(RigidbodyTest, ChildCollidersBecomeFixturesOfTheParentBody) {
    // The root has a body but no collider of its own; its mass of 2 comes from the two unit boxes
    // on its children.
    SceneObject* root = Place("root", {0, 5}, kLayerBlock);
    root->AddComponent<Rigidbody2D>();
    SceneObject* left = Place("left", {-1, 5}, kLayerBlock, root->transform());
    SceneObject* right = Place("right", {1, 5}, kLayerBlock, root->transform());
    left->AddComponent<BoxCollider2D>();
    right->AddComponent<BoxCollider2D>();
    Frames(1);
    EXPECT_EQ(World().BodyCount(), 1);
    EXPECT_EQ(left->GetComponent<Collider2D>()->attachedRigidbody(), Body(root));
    EXPECT_NEAR(Body(root)->mass(), 2.0f, 1e-4f);
    // The pair falls as one: both children keep their offsets.
    Frames(20);
    // 20 steps are 0.4 s, a fall of about 0.8 from y = 5.
    EXPECT_LT(Position(root).y, 4.5f);
    EXPECT_NEAR(Position(right).x - Position(left).x, 2.0f, 1e-4f);
    EXPECT_NEAR(Position(right).y, Position(root).y, 1e-4f);
    EXPECT_TRUE(Physics::OverlapPoint(Position(right)) == right->GetComponent<Collider2D>());
}

TEST_F(RigidbodyTest, AddingABodyLaterAdoptsTheStaticCollider) {
    SceneObject* box = Place("box", {0, 3}, kLayerBlock);
    box->AddComponent<BoxCollider2D>();
    Frames(5);
    EXPECT_NEAR(Position(box).y, 3.0f, 1e-6f);  // static: no body of its own yet
    box->AddComponent<Rigidbody2D>();
    Frames(5);
    // Five steps of falling cover about 0.06, well past the 0.01 this asks for.
    EXPECT_LT(Position(box).y, 2.99f);
    EXPECT_EQ(World().BodyCount(), 1);  // the collider's own static body went away
    EXPECT_NEAR(Body(box)->mass(), 1.0f, 1e-4f);
}

TEST_F(RigidbodyTest, CopiesGetBodiesOfTheirOwn) {
    SceneObject* source = Block("tile", {0, 5}, {1, 1});
    // Weightless, so both objects stay where they are put and any movement comes from the velocity
    // given later.
    Body(source)->SetGravityScale(0);
    Body(source)->SetMass(3);
    Frames(1);
    SceneObject* copy = Instantiate(source, Vec3{4, 5, 0}, 0);
    Frames(1);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(World().BodyCount(), 2);
    EXPECT_NE(Body(copy), Body(source));
    EXPECT_EQ(copy->GetComponent<Collider2D>()->attachedRigidbody(), Body(copy));
    EXPECT_NEAR(Body(copy)->mass(), 3.0f, 1e-5f);  // settings come along
    EXPECT_EQ(Physics::OverlapPoint({4, 5}), copy->GetComponent<Collider2D>());

    Body(copy)->SetVelocity({0, 10});
    Frames(10);
    // Only the copy was given a velocity, so the source standing still shows that the two share no
    // body. The copy rises 10 * 0.2 = 2, to about 7.
    EXPECT_NEAR(Position(source).y, 5.0f, 1e-5f);
    EXPECT_GT(Position(copy).y, 6.5f);
    Destroy(source);
    Frames(1);
    EXPECT_EQ(World().BodyCount(), 1);
    EXPECT_EQ(Physics::OverlapPoint({0, 5}), nullptr);
    // Removing the source must not disturb the copy, which is still moving.
    EXPECT_TRUE(Body(copy)->IsAwake());
}

TEST_F(RigidbodyTest, TemplatesHaveNoBodiesUntilCopied) {
    Templates::Register("PhysicsTestBall", [] {
        SceneObject* ball = CreateObject("ball");
        ball->AddComponent<Rigidbody2D>();
        ball->AddComponent<CircleCollider2D>();
        return ball;
    });
    const Ref<SceneObject> original = Templates::Load("PhysicsTestBall");
    ASSERT_TRUE(original);
    // Loading the template creates its object in the template scene, and that scene must not gain
    // a physics world from the components on it.
    EXPECT_EQ(PhysicsWorld::Find(engine.TemplateScene()), nullptr);
    SceneObject* a = Instantiate(original.Get(), Vec3{0, 0, 0}, 0);
    SceneObject* b = Instantiate(original.Get(), Vec3{2, 0, 0}, 0);
    Frames(1);
    EXPECT_EQ(World().BodyCount(), 2);
    EXPECT_NE(Body(a), Body(b));
    EXPECT_LT(Position(b).y, 0.0f);
}

TEST_F(RigidbodyTest, DestroyedObjectsLeaveTheWorld) {
    SceneObject* wall = Shelf("wall", {0, 0}, {1, 1});
    SceneObject* box = Block("box", {3, 0}, {1, 1});
    Frames(1);
    // The wall has no rigid body, yet its collider is held by a static body that counts here too.
    EXPECT_EQ(World().BodyCount(), 2);
    Destroy(box);
    EXPECT_EQ(World().BodyCount(), 2);  // objects go at the end of the frame
    Frames(1);
    EXPECT_EQ(World().BodyCount(), 1);
    // Destroys only the collider and keeps the wall object; the static body must go with the
    // collider.
    Destroy(wall->GetComponent<BoxCollider2D>());
    Frames(1);
    EXPECT_EQ(World().BodyCount(), 0);
    EXPECT_EQ(Physics::OverlapPoint({0, 0}), nullptr);
}

TEST_F(RigidbodyTest, InactiveObjectsPauseAndResume) {
    SceneObject* box = Block("box", {0, 10}, {1, 1});
    Frames(10);
    // Kept to show that deactivation preserves the velocity: after resuming, the body must have
    // this value plus exactly one step of gravity.
    const Vec2 velocity = Body(box)->velocity();
    const float y = Position(box).y;
    box->SetActive(false);
    Frames(20);
    EXPECT_FLOAT_EQ(Position(box).y, y);
    // An inactive object is also hidden from overlap queries, although its transform still stands
    // there.
    EXPECT_EQ(Physics::OverlapPoint(Position(box)), nullptr);

    box->transform()->SetPosition({5, 20, 0});  // moved while away
    box->SetActive(true);
    Frames(1);
    EXPECT_NEAR(Body(box)->position().x, 5.0f, 1e-4f);
    EXPECT_NEAR(Body(box)->velocity().y, velocity.y - 9.81f * 0.02f, 1e-3f);
}

TEST_F(RigidbodyTest, KinematicMovePositionPushesAndStops) {
    SceneObject* pusher = Block("pusher", {0, 0.5f}, {1, 1});
    Body(pusher)->SetBodyType(RigidbodyType2D::Kinematic);
    SceneObject* box = Block("box", {1.2f, 0.5f}, {1, 1});
    Body(box)->SetGravityScale(0);
    // The pusher's right side goes from x = 0.5 to 1.0, past the box's left side at 0.7, so it has
    // to push the box within this one step.
    Body(pusher)->MovePosition({0.5f, 0.5f});
    Frames(1);
    EXPECT_NEAR(Position(pusher).x, 0.5f, 1e-4f);
    // The move lasts one step: the pusher arrives and has no velocity left to carry it further.
    EXPECT_NEAR(Body(pusher)->velocity().x, 0.0f, 1e-6f);
    EXPECT_GT(Body(box)->velocity().x, 0.0f);
}

}  // namespace
}  // namespace physics_test
