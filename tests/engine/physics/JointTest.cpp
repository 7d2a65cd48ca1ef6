/*
 * Attaches hinge, distance and fixed joints to blocks and checks, after some steps, that the
 * blocks stay where the joint should hold them. A joint without a connected body holds to a point
 * in the world, and several tests rely on this. Besides positions, the tests follow the
 * bookkeeping around a joint: the lists kept by both bodies and the world's joint count, which
 * must drop when the owning object is destroyed. The last test repeats the checks on copies made
 * from a template.
 */
#include <algorithm>
#include <functional>

#include "PhysicsFixture.h"
#include "engine/core/Templates.h"
#include "engine/physics/DistanceJoint2D.h"
#include "engine/physics/FixedJoint2D.h"
#include "engine/physics/HingeJoint2D.h"

namespace physics_test {
namespace {

using JointTest = PhysicsTest;

// Compares addresses, so it finds this very joint and not one with equal settings.
bool Contains(const std::vector<Joint2D*>& joints, const Joint2D* joint) {
    return std::find(joints.begin(), joints.end(), joint) != joints.end();
}

TEST_F(JointTest, JointsToTheWorldHoldTheirBody) {
    struct Row {
        const char* name;
        // Returns the base type, so one loop can drive all three joint kinds.
        std::function<Joint2D*(SceneObject*)> add;
        bool swings;  // moves, but keeps its distance from the pivot
    };
    const Row rows[] = {
        {"hinge", [](SceneObject* o) { return o->AddComponent<HingeJoint2D>(); }, true},
        {"distance", [](SceneObject* o) { return o->AddComponent<DistanceJoint2D>(); }, true},
        {"fixed", [](SceneObject* o) { return o->AddComponent<FixedJoint2D>(); }, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SceneObject* box = Block(row.name, {1, 0}, {0.5f, 0.5f});
        Joint2D* joint = row.add(box);
        // The pivot: one unit left of the box centre, at the world origin.
        if (joint->kind() == JointKind::Distance) {
            // The distance joint is given the far end of its rod, while the others are given a
            // point on the box: 1 - 1 = 0 puts that at the origin as well.
            joint->SetConnectedAnchor({0, 0});
        } else {
            joint->SetAnchor({-1, 0});
        }
        // The joint must exist as soon as it is set up, before any frame has run.
        EXPECT_TRUE(joint->IsJoined());
        EXPECT_NEAR(joint->worldConnectedAnchor().x, 0.0f, 1e-5f);
        Frames(40);
        const Vec2 p = Position(box);
        if (row.swings) {
            EXPECT_LT(p.y, -0.5f);
            // The pivot is the world origin, so the length of the box's position is its distance
            // from the pivot.
            EXPECT_NEAR(p.Length(), 1.0f, 0.02f);
        } else {
            EXPECT_NEAR(p.x, 1.0f, 0.02f);
            EXPECT_NEAR(p.y, 0.0f, 0.02f);
        }
        Destroy(box);
        // The joint goes away with its box, and the frame lets that happen before the next row
        // puts a box in the same place.
        Frames(1);
        EXPECT_EQ(World().JointCount(), 0);
    }
}

TEST_F(JointTest, BodiesListTheirOwnAndConnectedJoints) {
    SceneObject* frame = Block("frame", {0, 0}, {1, 1});
    Body(frame)->SetBodyType(RigidbodyType2D::Static);
    SceneObject* door = Block("door", {1, 0}, {1, 1});
    auto* hinge = door->AddComponent<HingeJoint2D>();
    hinge->SetAnchor({-0.5f, 0});
    hinge->SetConnectedBody(Body(frame));
    // The anchor lies at 1 - 0.5 = 0.5 in the world, and the frame stands at 0, so the same point
    // is 0.5 in the frame's own space.
    EXPECT_NEAR(hinge->connectedAnchor().x, 0.5f, 1e-5f);  // placed under the anchor

    EXPECT_TRUE(Contains(Body(door)->GetJoints(), hinge));
    // A joint is listed as connected only on the body it points to, never on the one that owns it.
    EXPECT_TRUE(Body(door)->GetConnectedJoints().empty());
    EXPECT_TRUE(Contains(Body(frame)->GetConnectedJoints(), hinge));
    EXPECT_TRUE(Contains(Body(frame)->GetAttachedJoints(), hinge));
    EXPECT_TRUE(Contains(Physics::JointsConnectedTo(*Body(frame)), hinge));
    Frames(30);
    EXPECT_NEAR((Position(door) - Vec2{0.5f, 0}).Length(), 0.5f, 0.02f);

    // Destroying the owner must also clear the entry on the other body, or the frame would keep a
    // pointer to a dead joint.
    Destroy(door);
    Frames(1);
    EXPECT_TRUE(Body(frame)->GetConnectedJoints().empty());
    EXPECT_EQ(World().JointCount(), 0);
}

TEST_F(JointTest, LosingTheConnectedBodyHoldsToTheWorldUntilReconnected) {
    SceneObject* tile = Block("tile", {0, 0}, {1, 1});
    Body(tile)->SetBodyType(RigidbodyType2D::Static);
    SceneObject* lamp = Block("lamp", {0, -1}, {0.5f, 0.5f});
    auto* hinge = lamp->AddComponent<HingeJoint2D>();
    // The pivot is at y = -1 + 0.5 = -0.5, on the tile's lower edge. The lamp hangs straight below
    // it, so it has no reason to swing.
    hinge->SetAnchor({0, 0.5f});
    hinge->SetConnectedBody(Body(tile));
    Frames(5);

    Destroy(tile);  // the tile breaks; its pieces take over the joint later
    Frames(20);
    EXPECT_TRUE(hinge->IsJoined());
    EXPECT_EQ(hinge->connectedBody(), nullptr);
    EXPECT_NEAR(Position(lamp).y, -1.0f, 0.02f);  // still hangs where it hung

    SceneObject* piece = Block("piece", {0, 0}, {1, 1});
    hinge->SetConnectedBody(Body(piece));  // a falling piece now carries the lamp
    // Twenty steps of free fall cover about 0.82, taking the lamp from -1 to about -1.8. Both
    // bodies fall alike, so the gap of 1 between them stays.
    Frames(20);
    EXPECT_TRUE(Contains(Body(piece)->GetConnectedJoints(), hinge));
    EXPECT_LT(Position(lamp).y, -1.5f);
    EXPECT_NEAR(Position(piece).y - Position(lamp).y, 1.0f, 0.05f);
}

TEST_F(JointTest, CopiedTreesJoinTheirOwnBodies) {
    Templates::Register("PhysicsTestChain", [] {
        SceneObject* root = CreateObject("chain");
        SceneObject* top = CreateObject("top", root->transform());
        top->AddComponent<PolygonCollider2D>()->SetPath(0, Rectangle({1, 1}));
        top->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Static);
        SceneObject* bottom = CreateObject("bottom", root->transform());
        bottom->transform()->SetLocalPosition({0, -1.5f, 0});
        bottom->AddComponent<PolygonCollider2D>()->SetPath(0, Rectangle({1, 1}));
        bottom->AddComponent<Rigidbody2D>();
        // The joint points to a body inside the template, so each copy has to turn this into a
        // reference to its own top.
        bottom->AddComponent<DistanceJoint2D>()->SetConnectedBody(top->GetComponent<Rigidbody2D>());
        return root;
    });
    const Ref<SceneObject> chain = Templates::Load("PhysicsTestChain");
    SceneObject* a = Instantiate(chain.Get(), Vec3{0, 0, 0}, 0);
    SceneObject* b = Instantiate(chain.Get(), Vec3{5, 0, 0}, 0);
    Frames(30);
    for (SceneObject* copy : {a, b}) {
        const Transform* top = copy->transform()->Find("top");
        const Transform* bottom = copy->transform()->Find("bottom");
        auto* joint = bottom->GetObject()->GetComponent<DistanceJoint2D>();
        // Checked on both copies, because a joint still tied to the template or to the other copy
        // could look right in a single one.
        EXPECT_EQ(joint->connectedBody(), top->GetObject()->GetComponent<Rigidbody2D>());
        EXPECT_TRUE(joint->IsJoined());
        EXPECT_NEAR(joint->distance(), 1.5f, 1e-4f);
        EXPECT_NEAR(top->position().y - bottom->position().y, 1.5f, 0.02f);
    }
    // One joint for each copy; the template itself must add none to the world.
    EXPECT_EQ(World().JointCount(), 2);
}

}  // namespace
}  // namespace physics_test
