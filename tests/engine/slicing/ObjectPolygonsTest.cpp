/*
 * Checks the conversions between an object's colliders, standalone polygons and meshes, and the
 * lookup of the joints around a body. Each test builds its objects in the fixture's engine,
 * converts them and compares areas, bounds, points or counts that can be worked out by hand.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/MeshFilter.h"
#include "engine/slicing/ObjectPolygons.h"

using namespace engine;

namespace {

class ObjectPolygonsTest : public ::testing::Test {
protected:
    // Members are initialised before the constructor body runs, so engine already exists here
    // although it is declared below.
    ObjectPolygonsTest() { Physics::Install(engine); }
    Engine engine{EngineConfig{.fixedFrameLength = 0.02}};
};

TEST_F(ObjectPolygonsTest, ReadsEveryColliderKindAsPolygons) {
    SceneObject* poly = CreateObject("poly");
    auto* collider = poly->AddComponent<PolygonCollider2D>();
    // Path 0 covers 2 x 1 = 2 and the triangle in path 1 only 0.5, so the area tells which one the
    // single-polygon call picks.
    collider->SetPath(0, {{0, 0}, {2, 0}, {2, 1}, {0, 1}});
    collider->SetPath(1, {{5, 5}, {6, 5}, {6, 6}});
    EXPECT_EQ(ObjectPolygons::KindOf(*poly), ColliderKind::Polygon);
    const auto paths = ObjectPolygons::PolygonsFromCollider(*poly);
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_NEAR(ObjectPolygons::PolygonFromCollider(*poly)->Area(), 2, 1e-5);  // the larger path

    SceneObject* box = CreateObject("box");
    auto* boxCollider = box->AddComponent<BoxCollider2D>();
    // Width 2 centred on x = 1 spans 0 to 2, so the left bound of 0 shows that the offset is
    // applied; the area is 2 x 4 = 8.
    boxCollider->SetSize({2, 4});
    boxCollider->SetOffset({1, 0});
    EXPECT_EQ(ObjectPolygons::KindOf(*box), ColliderKind::Box);
    const auto boxPolygon = ObjectPolygons::PolygonFromCollider(*box);
    ASSERT_TRUE(boxPolygon);
    EXPECT_NEAR(boxPolygon->Area(), 8, 1e-5);
    EXPECT_NEAR(boxPolygon->Bounds().x, 0, 1e-5);

    SceneObject* circle = CreateObject("circle");
    circle->AddComponent<CircleCollider2D>()->SetRadius(1);
    // With its corners on the unit circle the 24-gon covers 12 x sin(15 degrees) = 3.1058, less
    // than pi, and the tolerance is tight enough to notice one corner more or less.
    EXPECT_NEAR(ObjectPolygons::PolygonFromCollider(*circle)->Area(), 3.1058f, 1e-3);  // 24-gon

    EXPECT_EQ(ObjectPolygons::KindOf(*CreateObject("none")), ColliderKind::None);
    // Without a collider the result is empty rather than a polygon of no area, so callers must
    // test it before using it.
    EXPECT_FALSE(ObjectPolygons::PolygonFromCollider(*CreateObject("none2")));
}

TEST_F(ObjectPolygonsTest, WorldAndLocalThroughTheTransform) {
    SceneObject* parent = CreateObject("parent");
    parent->transform()->SetLocalPosition({3, 1, 0});
    parent->transform()->SetLocalRotation(90);
    SceneObject* child = CreateObject("child", parent->transform());
    child->transform()->SetLocalScale({2, 1, 1});
    const Polygon local({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    const Polygon world = ObjectPolygons::ToWorld(local, *child->transform());
    // The unit square's area is doubled by the child's x scale; the parent's turn and move leave
    // it alone.
    EXPECT_NEAR(world.Area(), 2, 1e-4);
    // Adding the parent's position (3, 1) last takes (0, 2) to (3, 3).
    EXPECT_NEAR(world.Points()[1].x, 3, 1e-4);  // (1, 0) scaled to (2, 0), turned to (0, 2)
    EXPECT_NEAR(world.Points()[1].y, 3, 1e-4);
    const Polygon back = ObjectPolygons::ToLocal(world, *child->transform());
    // Points are compared index by index, so the round trip must keep their order and starting
    // point as well as the shape.
    for (std::size_t i = 0; i < local.Size(); ++i) {
        EXPECT_NEAR(back.Points()[i].x, local.Points()[i].x, 1e-4);
        EXPECT_NEAR(back.Points()[i].y, local.Points()[i].y, 1e-4);
    }
}

TEST_F(ObjectPolygonsTest, MeshAndColliderFromAPolygon) {
    SceneObject* object = CreateObject("object");
    const Polygon l({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});  // concave L
    ObjectPolygons::MeshFromPolygon(l, *object, {1, 1}, {0, 0}, TriangulationMode::Legacy);
    ASSERT_NE(object->GetComponent<MeshFilter>(), nullptr);
    // Six corners triangulate into 6 - 2 = 4 triangles of three indices each.
    EXPECT_EQ(object->GetComponent<MeshFilter>()->mesh()->indices.size(), 12u);

    PolygonCollider2D* collider = ObjectPolygons::ColliderFromPolygon(l, *object);
    ASSERT_NE(collider, nullptr);
    EXPECT_EQ(collider->pathCount(), 1);
    // A second call reuses the object's collider and replaces its path, so pointers to the
    // component stay good and no second collider piles up.
    EXPECT_EQ(ObjectPolygons::ColliderFromPolygon(Polygon({{0, 0}, {1, 0}, {0, 1}}), *object), collider);
    EXPECT_EQ(collider->GetPath(0).size(), 3u);
}

TEST_F(ObjectPolygonsTest, JointsOfAnObjectAndOfTheBodyTheyHold) {
    SceneObject* a = CreateObject("a");
    auto* bodyA = a->AddComponent<Rigidbody2D>();
    a->AddComponent<BoxCollider2D>();
    SceneObject* b = CreateObject("b");
    b->transform()->SetPosition({2, 0, 0});
    auto* bodyB = b->AddComponent<Rigidbody2D>();
    b->AddComponent<BoxCollider2D>();
    auto* hinge = a->AddComponent<HingeJoint2D>();
    hinge->SetAnchor({0.5f, 0});
    hinge->SetConnectedBody(bodyB);

    const auto own = ObjectPolygons::JointsOf(*a);
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(own[0].kind, JointKind::Hinge);
    EXPECT_FLOAT_EQ(own[0].anchor.x, 0.5f);
    // The hinge is a component of a, so looking from b's body has to find a joint that lives on
    // another object.
    const auto held = ObjectPolygons::JointsConnectedTo(*bodyB);
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0].joint.Get(), hinge);
    // A body also counts as connected through the joint on its own object, not only when it is the
    // joint's connected body.
    EXPECT_EQ(ObjectPolygons::JointsConnectedTo(*bodyA).size(), 1u);
}

}  // namespace
