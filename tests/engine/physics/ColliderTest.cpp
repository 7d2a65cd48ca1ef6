#include <memory>

#include "PhysicsFixture.h"
#include "engine/core/Layers.h"

namespace physics_test {
namespace {

using ColliderTest = PhysicsTest;

// A U opening upwards: arms at x in [-1.5, -0.5] and [0.5, 1.5], floor y in [0, 1], notch above it.
const std::vector<Vec2> kCup = {{-1.5f, 0}, {1.5f, 0},  {1.5f, 3},  {0.5f, 3},
                                {0.5f, 1},  {-0.5f, 1}, {-0.5f, 3}, {-1.5f, 3}};

TEST_F(ColliderTest, ConcaveOutlineAnswersPointQueriesByItsShape) {
    SceneObject* cup = Place("cup", {10, 0}, kLayerBlock);
    auto* collider = cup->AddComponent<PolygonCollider2D>();
    collider->SetPath(0, kCup);
    EXPECT_GT(collider->fixtureCount(), 1);  // split into convex pieces

    struct Row {
        Vec2 local;
        bool hit;
    };
    const Row rows[] = {
        {{0, 2}, false},     // inside the notch
        {{0, 2.9f}, false},  // notch, near the rim
        {{-1, 2.5f}, true},  // left arm
        {{1, 2.5f}, true},   // right arm
        {{0, 0.5f}, true},   // floor between the arms
        {{2, 1}, false},     // outside
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.local.x << "," << row.local.y);
        const Vec2 world = row.local + Vec2{10, 0};
        EXPECT_EQ(Physics::OverlapPoint(world) == collider, row.hit);
        EXPECT_EQ(Physics::OverlapPoint(world, Layers::GetMask({"Block"})) == collider, row.hit);
        EXPECT_EQ(Physics::OverlapPoint(world, Layers::GetMask({"Ball"})), nullptr);
    }
}

TEST_F(ColliderTest, ConcaveBodyRestsOnItsOutlineNotItsHull) {
    Shelf("floor", {0, 0}, {20, 1});
    SceneObject* cup = Place("cup", {0, 0.5f}, kLayerBlock);
    cup->AddComponent<PolygonCollider2D>()->SetPath(0, kCup);
    cup->AddComponent<Rigidbody2D>();
    // A ball dropped into the notch lands on the cup's floor (y = 1), not on its rim (y = 3).
    SceneObject* ball = Ball("ball", {0, 5}, 0.25f);
    Frames(150);
    EXPECT_NEAR(Position(cup).y, 0.5f, 0.03f);
    EXPECT_NEAR(Position(ball).y, 0.5f + 1 + 0.25f, 0.05f);
    EXPECT_NEAR(Body(cup)->mass(), 3 * 3 - 1 * 2, 1e-3f);
}

TEST_F(ColliderTest, ZeroLengthRayFindsTheColliderAtItsOrigin) {
    SceneObject* tile = Place("tile", {0, 0}, kLayerBlock);
    tile->AddComponent<PolygonCollider2D>()->SetPath(0, Rectangle({1, 1}));
    Place("glass", {3, 0}, kLayerDefault)->AddComponent<BoxCollider2D>();
    const std::uint32_t tiles = Layers::GetMask({"Block"});

    struct Row {
        Vec2 origin;
        std::uint32_t mask;
        const char* expect;
    };
    const Row rows[] = {
        {{0.2f, 0.2f}, tiles, "tile"},
        {{3, 0}, tiles, nullptr},  // glass is not on the tile layer
        {{3, 0}, kAllLayers, "glass"},
        {{1.5f, 0}, kAllLayers, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.origin.x);
        const RaycastHit2D hit = Physics::Raycast(row.origin, {0, 0}, 100, row.mask);
        if (row.expect == nullptr) {
            EXPECT_FALSE(hit);
            continue;
        }
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit.collider->GetObject()->name(), row.expect);
        EXPECT_EQ(hit.point, row.origin);
        EXPECT_EQ(hit.distance, 0.0f);
    }

    // A real ray from above stops at the top face.
    const RaycastHit2D down = Physics::Raycast({0, 5}, {0, -1}, 100, tiles);
    ASSERT_TRUE(down);
    EXPECT_NEAR(down.point.y, 0.5f, 0.02f);
    EXPECT_NEAR(down.distance, 4.5f, 0.02f);
    EXPECT_NEAR(down.normal.y, 1.0f, 1e-4f);
    EXPECT_FALSE(Physics::Raycast({0, 5}, {0, -1}, 4, tiles));  // too short
}

TEST_F(ColliderTest, ScaleChangeRebuildsTheFixtures) {
    // A goal under its supports: its x scale is set per stage.
    SceneObject* supports = Place("supports", {0, -10}, kLayerShelf);
    SceneObject* goal = Place("goal", {0, -11}, kLayerDefault, supports->transform());
    auto* trigger = goal->AddComponent<BoxCollider2D>();
    trigger->SetSize({2, 0.5f});
    trigger->SetIsTrigger(true);
    EXPECT_NEAR(trigger->bounds().width, 2.0f, 0.05f);
    EXPECT_EQ(Physics::OverlapPoint({1.8f, -11}), nullptr);

    goal->transform()->SetLocalScale({2, 1, 1});
    Frames(1);
    EXPECT_NEAR(trigger->bounds().width, 4.0f, 0.05f);
    EXPECT_EQ(Physics::OverlapPoint({1.8f, -11}), trigger);

    supports->transform()->SetPosition({1, -20, 0});  // moves with its parent
    Frames(1);
    EXPECT_EQ(Physics::OverlapPoint({2.8f, -21}), trigger);

    // A rescaled body gains mass with its area.
    SceneObject* box = Block("box", {20, 0}, {1, 1});
    Body(box)->SetGravityScale(0);
    box->transform()->SetLocalScale({2, 3, 1});
    Frames(1);
    EXPECT_NEAR(Body(box)->mass(), 6.0f, 1e-3f);
}

TEST_F(ColliderTest, SharedMaterialChangesReachTheFixtures) {
    auto rubber = std::make_shared<PhysicsMaterial2D>(PhysicsMaterial2D{.friction = 0.4f, .bounciness = 0});
    // Box2D mixes bounciness by the larger value: the floor keeps the default, which has none.
    Shelf("floor", {0, 0}, {10, 1});
    SceneObject* left = Ball("left", {-2, 3});
    SceneObject* right = Ball("right", {2, 3});
    left->GetComponent<Collider2D>()->SetSharedMaterial(rubber);
    right->GetComponent<Collider2D>()->SetSharedMaterial(std::make_shared<PhysicsMaterial2D>(*rubber));

    // Editing the shared asset reaches every collider that holds it, and only those.
    rubber->bounciness = 0.9f;
    float leftUp = 0, rightUp = 0;
    for (int i = 0; i < 80; ++i) {
        Frames(1);
        leftUp = std::max(leftUp, Body(left)->velocity().y);
        rightUp = std::max(rightUp, Body(right)->velocity().y);
    }
    EXPECT_GT(leftUp, 4.0f);
    EXPECT_LT(rightUp, 0.5f);
}

TEST_F(ColliderTest, OverlapColliderReportsTouchingCollidersUpToCapacity) {
    SceneObject* glass = Shelf("glass", {0, 0}, {4, 1});
    auto* glassCollider = glass->GetComponent<Collider2D>();
    for (int i = 0; i < 3; ++i) Ball("ball" + std::to_string(i), {-1.0f + i, 0.75f});
    SceneObject* zone = Shelf("zone", {0, 0}, {1, 1});
    zone->GetComponent<Collider2D>()->SetIsTrigger(true);
    Shelf("far", {10, 0}, {1, 1});
    Frames(1);

    std::vector<Collider2D*> results(12, glassCollider);
    EXPECT_EQ(glassCollider->OverlapCollider(ContactFilter2D{}, results), 4);
    EXPECT_EQ(std::count(results.begin(), results.end(), nullptr), 8);  // unused entries cleared
    EXPECT_EQ(std::count(results.begin(), results.end(), glassCollider), 0);

    ContactFilter2D solidBalls;
    solidBalls.SetLayerMask(Layers::GetMask({"Ball"})).ignoreTriggers = true;
    EXPECT_EQ(glassCollider->OverlapCollider(solidBalls, results), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(results[i]->GetObject()->layer(), kLayerBall);

    std::vector<Collider2D*> two(2);
    EXPECT_EQ(glassCollider->OverlapCollider(ContactFilter2D{}, two), 2);
}

TEST_F(ColliderTest, DegenerateOutlinesMakeNoFixtures) {
    SceneObject* sliver = Place("sliver", {0, 0}, kLayerBlock);
    auto* collider = sliver->AddComponent<PolygonCollider2D>();
    sliver->AddComponent<Rigidbody2D>();
    const std::vector<std::vector<Vec2>> outlines = {
        {},
        {{0, 0}, {1, 0}},
        {{0, 0}, {1, 0}, {2, 0}},                  // collinear
        {{0, 0}, {0.001f, 0}, {0.0005f, 0.001f}},  // below Box2D's weld distance
    };
    for (const auto& outline : outlines) {
        collider->SetPath(0, outline);
        EXPECT_EQ(collider->fixtureCount(), 0);
        EXPECT_EQ(Physics::OverlapPoint({1, 1}), nullptr);  // never Box2D's stand-in 2x2 box
    }
    collider->SetPath(0, Rectangle({1, 1}));
    EXPECT_EQ(collider->fixtureCount(), 1);
}

}  // namespace
}  // namespace physics_test
