// Bodies on layers that collide with nothing (debris) are integrated by the engine, not by Box2D:
// they must move as a Box2D body does, stay visible to queries, and go back to Box2D as soon as
// something could touch them.
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>

#include "engine/physics/HingeJoint2D.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

// A piece cut from a tile: its outline lies well away from its body's origin, as pieces keep the
// tile's origin.
const std::vector<Vec2> kPiece = {{1.1f, -2.4f}, {1.9f, -2.2f}, {1.7f, -1.5f}, {1.2f, -1.7f}};

struct Flight {
    const char* name;
    Vec2 velocity;  // units/s
    float spin;     // degrees/s
    Vec2 push;      // one force over the first step, at the piece's middle
    float gravityScale;
    float drag;
    float angularDrag;
    float parentRotation;  // the strip the piece hangs under, turned by this much
};

/// How far inside the outline at the pose a point lies; negative outside.
float Depth(const b2PolygonShape& shape, const b2Transform& pose, b2Vec2 point) {
    const b2Vec2 local = b2MulT(pose, point);
    float depth = std::numeric_limits<float>::max();
    for (int i = 0; i < shape.m_count; ++i) {
        depth = std::min(depth, b2Dot(shape.m_normals[i], shape.m_vertices[i] - local));
    }
    return depth;
}

/// A point well inside the outline at one pose and well outside it at the other.
b2Vec2 InsideOnlyAt(const b2PolygonShape& shape, const b2Transform& inside, const b2Transform& outside) {
    constexpr float kMargin = 0.01f;  // far beyond rounding, well within one step's motion
    b2AABB box;
    shape.ComputeAABB(&box, inside, 0);
    b2Vec2 best = box.GetCenter();
    float bestDepth = -1;
    for (float x = box.lowerBound.x; x <= box.upperBound.x; x += 0.01f) {
        for (float y = box.lowerBound.y; y <= box.upperBound.y; y += 0.01f) {
            const b2Vec2 p(x, y);
            const float depth = std::min(Depth(shape, inside, p), -Depth(shape, outside, p));
            if (depth > bestDepth) {
                best = p;
                bestDepth = depth;
            }
        }
    }
    EXPECT_GT(bestDepth, kMargin) << "the piece must move far enough in a step to tell the poses apart";
    return best;
}

class FreeFlightTest : public PhysicsTest {
protected:
    /// The same piece as a plain Box2D body in a world of its own, from the engine body's pose.
    static b2Body* RawTwin(b2World& world, const Rigidbody2D& body, const Flight& flight) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(body.position().x, body.position().y);
        def.angle = body.rotation() * kDegToRad;
        def.gravityScale = flight.gravityScale;
        def.linearDamping = flight.drag;
        def.angularDamping = flight.angularDrag;
        b2Body* raw = world.CreateBody(&def);
        std::vector<b2Vec2> corners;
        for (const Vec2& p : kPiece) corners.emplace_back(p.x, p.y);
        b2PolygonShape shape;
        shape.Set(corners.data(), static_cast<int32>(corners.size()));
        b2FixtureDef fixture;
        fixture.shape = &shape;
        fixture.density = 1;
        fixture.filter.maskBits = 0;  // collides with nothing
        raw->CreateFixture(&fixture);
        // After the mass: Box2D keeps the origin's velocity when the centre of mass moves.
        raw->SetLinearVelocity(b2Vec2(flight.velocity.x, flight.velocity.y));
        raw->SetAngularVelocity(flight.spin * kDegToRad);
        return raw;
    }

    SceneObject* Piece(const Flight& flight) {
        SceneObject* strip = Place("strip", {0.4f, 3}, kLayerDefault);
        strip->transform()->SetRotation(flight.parentRotation);
        SceneObject* piece = Place("piece", {0, 0}, kLayerGhost, strip->transform());
        piece->transform()->SetLocalPosition({0, 0, 0});
        piece->AddComponent<PolygonCollider2D>()->SetPath(0, kPiece);
        Rigidbody2D* body = piece->AddComponent<Rigidbody2D>();
        body->SetGravityScale(flight.gravityScale);
        body->SetDrag(flight.drag);
        body->SetAngularDrag(flight.angularDrag);
        body->SetVelocity(flight.velocity);
        body->SetAngularVelocity(flight.spin);
        return piece;
    }
};

TEST_F(FreeFlightTest, DebrisMovesAsABox2DBodySideBySide) {
    const Flight flights[] = {
        {"a push towards the tap, turned strip", {0.3f, 1.2f}, 40, {-3.5f, 3.6f}, 1, 0, 0.05f, 17},
        {"falling from rest, no push", {0, 0}, 0, {0, 0}, 1, 0, 0.05f, 0},
        {"fast spin with drag", {-2, 0.5f}, 900, {5, 0}, 1, 0.4f, 1.5f, -30},
        {"weightless drift comes to sleep", {0.004f, 0}, 0.5f, {0, 0}, 0, 0, 0.05f, 0},
        {"thrown past Box2D's speed limit", {130, 0}, 0, {0, 0}, 0, 0, 0.05f, 0},
    };
    for (const Flight& flight : flights) {
        SCOPED_TRACE(flight.name);
        SceneObject* piece = Piece(flight);
        Frames(1);  // created, woken, registered with the world
        Rigidbody2D* body = Body(piece);
        b2World raw(b2Vec2(0, -9.81f));
        b2Body* twin = RawTwin(raw, *body, flight);
        // Both start from the pose after the first frame, with the flight's own motion.
        body->SetVelocity(flight.velocity);
        body->SetAngularVelocity(flight.spin);
        ASSERT_NEAR(body->mass(), twin->GetMass(), 1e-5f);

        const Vec2 middle = piece->transform()->TransformPoint({1.5f, -1.95f});
        body->AddForceAtPosition(flight.push, middle, ForceMode2D::Force);
        twin->ApplyForce(b2Vec2(flight.push.x, flight.push.y), b2Vec2(middle.x, middle.y), true);

        int fastFrame = -1, rawFastFrame = -1;
        for (int frame = 0; frame < 150; ++frame) {
            raw.Step(0.02f, Physics::kVelocityIterations, Physics::kPositionIterations);
            Frames(1);
            SCOPED_TRACE(frame);
            ASSERT_TRUE(body->IsFreeFlying());
            const Vec2 at = Position(piece);
            EXPECT_NEAR(at.x, twin->GetPosition().x, 1e-4f);
            EXPECT_NEAR(at.y, twin->GetPosition().y, 1e-4f);
            EXPECT_NEAR(piece->transform()->rotation() * kDegToRad, twin->GetAngle(), 1e-4f);
            EXPECT_NEAR(body->velocity().x, twin->GetLinearVelocity().x, 1e-3f);
            EXPECT_NEAR(body->velocity().y, twin->GetLinearVelocity().y, 1e-3f);
            EXPECT_NEAR(body->angularVelocity() * kDegToRad, twin->GetAngularVelocity(), 1e-3f);
            EXPECT_EQ(body->IsAwake(), twin->IsAwake());
            // The game removes a tile falling at 20 units/s: both must get there on the same step.
            if (fastFrame < 0 && std::fabs(body->velocity().y) >= 20) fastFrame = frame;
            if (rawFastFrame < 0 && std::fabs(twin->GetLinearVelocity().y) >= 20) rawFastFrame = frame;
        }
        EXPECT_EQ(fastFrame, rawFastFrame);
        Destroy(piece->transform()->parent()->GetObject());
        Frames(1);
    }
}

TEST_F(FreeFlightTest, DebrisLeavesBox2DsBroadphaseAndQueriesStillFindIt) {
    Shelf("floor", {0, -10}, {20, 1});
    SceneObject* block = Block("block", {0, 0}, {1, 1});
    SceneObject* piece = Block("piece", {3, 0}, {1, 1}, kLayerGhost);
    Frames(1);
    EXPECT_FALSE(Body(block)->IsFreeFlying());
    EXPECT_TRUE(Body(piece)->IsFreeFlying());
    // One proxy each for the floor and the block; the piece costs Box2D nothing.
    EXPECT_EQ(World().Native().GetProxyCount(), 2);

    const Vec2 at = Position(piece);
    EXPECT_EQ(Physics::OverlapPoint(at, 1u << kLayerGhost), piece->GetComponent<Collider2D>());
    EXPECT_EQ(Physics::OverlapPoint(at, 1u << kLayerBlock), nullptr);
    const RaycastHit2D hit = Physics::Raycast(at + Vec2{-5, 0}, {1, 0}, 10, 1u << kLayerGhost);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider, piece->GetComponent<Collider2D>());
    EXPECT_NEAR(hit.point.x, at.x - 0.5f, 1e-4f);
    // A nearer Box2D hit wins over a free one behind it, and a free one in front of it wins.
    EXPECT_EQ(Physics::Raycast(Position(block) + Vec2{-5, 0}, {1, 0}, 20).collider,
              block->GetComponent<Collider2D>());
    EXPECT_EQ(Physics::Raycast(at + Vec2{5, 0}, {-1, 0}, 20).collider, piece->GetComponent<Collider2D>());

    SceneObject* probe = Ball("probe", at + Vec2{0.6f, 0}, 0.3f, kLayerShelf);
    Body(probe)->SetBodyType(RigidbodyType2D::Static);
    Frames(1);
    std::vector<Collider2D*> found(4, nullptr);
    ASSERT_EQ(probe->GetComponent<Collider2D>()->OverlapCollider(ContactFilter2D{}, found), 1);
    EXPECT_EQ(found[0], piece->GetComponent<Collider2D>());
}

// Whatever reads a free body's pose, and however it reads it, it gets the pose of the last step,
// without anyone handing it over first. Each reader below is the first to look after its step and
// is held against a plain Box2D twin; at every step the piece has moved clear of where it was, so
// the pose of the step before would not pass.
TEST_F(FreeFlightTest, EveryReaderSeesThePoseOfTheLastStep) {
    const Flight flight{"thrown and spinning", {3, 4}, 200, {0, 0}, 1, 0, 0.05f, 17};
    SceneObject* piece = Piece(flight);
    Frames(1);
    Rigidbody2D* body = Body(piece);
    Collider2D* collider = piece->GetComponent<Collider2D>();
    b2World raw(b2Vec2(0, -9.81f));
    b2Body* twin = RawTwin(raw, *body, flight);
    body->SetVelocity(flight.velocity);
    body->SetAngularVelocity(flight.spin);
    const b2Fixture* twinFixture = twin->GetFixtureList();
    const auto& shape = static_cast<const b2PolygonShape&>(*twinFixture->GetShape());
    const auto v = [](b2Vec2 p) { return Vec2{p.x, p.y}; };
    const auto expectAt = [](Vec2 at, b2Vec2 expected, float tolerance = 1e-4f) {
        EXPECT_NEAR(at.x, expected.x, tolerance);
        EXPECT_NEAR(at.y, expected.y, tolerance);
    };
    // A small static probe at a point; making it reads nothing of the piece.
    const auto probeAt = [&](b2Vec2 at) {
        SceneObject* probe = Place("probe", v(at), kLayerShelf);
        probe->AddComponent<CircleCollider2D>()->SetRadius(0.005f);  // inside the point's margin
        return probe;
    };
    b2Vec2 movedInto, movedOutOf;  // inside only now, inside only before this step

    struct Reader {
        const char* name;
        std::function<void()> read;
    };
    const Reader readers[] = {
        {"Rigidbody2D::position and rotation",
         [&] {
             expectAt(body->position(), twin->GetPosition());
             EXPECT_NEAR(body->rotation() * kDegToRad, twin->GetAngle(), 1e-4f);
         }},
        {"Rigidbody2D::worldCenterOfMass",
         [&] { expectAt(body->worldCenterOfMass(), twin->GetWorldCenter()); }},
        {"the object's transform",
         [&] {
             expectAt(Position(piece), twin->GetPosition());
             EXPECT_NEAR(piece->transform()->rotation() * kDegToRad, twin->GetAngle(), 1e-4f);
         }},
        {"the Box2D body itself",
         [&] {
             const b2Body* native = nullptr;
             for (b2Body* b : World().NativeBodies()) {
                 if (b->GetUserData().pointer == reinterpret_cast<std::uintptr_t>(body)) native = b;
             }
             ASSERT_NE(native, nullptr);
             expectAt(v(native->GetPosition()), twin->GetPosition());
             expectAt(v(native->GetWorldCenter()), twin->GetWorldCenter());
             EXPECT_NEAR(native->GetAngle(), twin->GetAngle(), 1e-4f);
             EXPECT_NEAR(native->GetTransform().q.s, twin->GetTransform().q.s, 1e-4f);
         }},
        {"Collider2D::bounds",
         [&] {
             const Rect bounds = collider->bounds();
             b2AABB expected;
             shape.ComputeAABB(&expected, twin->GetTransform(), 0);
             expectAt({bounds.x, bounds.y}, expected.lowerBound);
             expectAt({bounds.x + bounds.width, bounds.y + bounds.height}, expected.upperBound);
         }},
        {"Collider2D::OverlapPoint",
         [&] {
             EXPECT_TRUE(collider->OverlapPoint(v(movedInto)));
             EXPECT_FALSE(collider->OverlapPoint(v(movedOutOf)));
         }},
        {"Physics::OverlapPoint",
         [&] {
             EXPECT_EQ(Physics::OverlapPoint(v(movedInto), 1u << kLayerGhost), collider);
             EXPECT_EQ(Physics::OverlapPoint(v(movedOutOf), 1u << kLayerGhost), nullptr);
         }},
        {"Physics::Raycast",
         [&] {
             // Along the motion from behind, so the ray meets the trailing side where it is now.
             const b2Vec2 ahead = (1.0f / twin->GetLinearVelocity().Length()) * twin->GetLinearVelocity();
             const b2Vec2 from = twin->GetWorldCenter() - 3.0f * ahead;
             const RaycastHit2D hit = Physics::Raycast(v(from), v(ahead), 6, 1u << kLayerGhost);
             b2RayCastOutput expected;
             ASSERT_TRUE(twinFixture->RayCast(&expected, {from, from + 6.0f * ahead, 1.0f}, 0));
             ASSERT_EQ(hit.collider, collider);
             expectAt(hit.point, from + 6.0f * expected.fraction * ahead, 1e-3f);
         }},
        {"Collider2D::OverlapCollider, the piece asking",
         [&] {
             SceneObject* probe = probeAt(movedInto);
             std::vector<Collider2D*> found(4, nullptr);
             EXPECT_EQ(collider->OverlapCollider(ContactFilter2D{}, found), 1);
             EXPECT_EQ(found[0], probe->GetComponent<Collider2D>());
             Destroy(probe);
         }},
        {"Physics::OverlapCollider, a probe asking",
         [&] {
             SceneObject* probe = probeAt(movedInto);
             std::vector<Collider2D*> found(4, nullptr);
             const ContactFilter2D all;
             EXPECT_EQ(Physics::OverlapCollider(*probe->GetComponent<Collider2D>(), all, found), 1);
             EXPECT_EQ(found[0], collider);
             SceneObject* behind = probeAt(movedOutOf);
             EXPECT_EQ(Physics::OverlapCollider(*behind->GetComponent<Collider2D>(), all, found), 0);
             Destroy(probe);
             Destroy(behind);
         }},
        {"Rigidbody2D::AddForceAtPosition (the turn comes from the arm to the centre)",
         [&] {
             // Checked by the next step's spin: an arm to an old centre turns the piece otherwise.
             const b2Vec2 at = twin->GetWorldPoint(b2Vec2(1.5f, -1.95f)) + b2Vec2(0.4f, 0.3f);
             body->AddForceAtPosition({0, 6}, v(at), ForceMode2D::Force);
             twin->ApplyForce(b2Vec2(0, 6), at, true);
         }},
    };
    for (int round = 0; round < 3; ++round) {
        for (const Reader& reader : readers) {
            SCOPED_TRACE(reader.name);
            SCOPED_TRACE(round);
            const b2Transform before = twin->GetTransform();
            raw.Step(0.02f, Physics::kVelocityIterations, Physics::kPositionIterations);
            Frames(1);
            ASSERT_TRUE(body->IsFreeFlying());
            movedInto = InsideOnlyAt(shape, twin->GetTransform(), before);
            movedOutOf = InsideOnlyAt(shape, before, twin->GetTransform());
            reader.read();
            // Motion is no pose: read after the reader, it shows whether a push came out right.
            EXPECT_NEAR(body->velocity().x, twin->GetLinearVelocity().x, 1e-3f);
            EXPECT_NEAR(body->velocity().y, twin->GetLinearVelocity().y, 1e-3f);
            EXPECT_NEAR(body->angularVelocity() * kDegToRad, twin->GetAngularVelocity(), 1e-3f);
        }
    }
}

TEST_F(FreeFlightTest, ABodyGoesBackToBox2DWhenItCouldTouchSomething) {
    Shelf("floor", {0, -3}, {20, 1});
    SceneObject* passes = Block("passes", {-3, 0}, {1, 1}, kLayerGhost);
    SceneObject* lands = Block("lands", {3, 0}, {1, 1}, kLayerGhost);
    ContactLog* log = lands->AddComponent<ContactLog>();
    Frames(5);
    ASSERT_TRUE(Body(lands)->IsFreeFlying());
    lands->SetLayer(kLayerBlock);  // a piece put back on a colliding layer
    Frames(120);
    EXPECT_FALSE(Body(lands)->IsFreeFlying());
    EXPECT_NEAR(Position(lands).y, -2.0f, 0.05f);
    EXPECT_EQ(log->Count("enter"), 1);
    EXPECT_LT(Position(passes).y, -20.0f);

    // The matrix changing under a free body brings it back too.
    Physics::SetLayerCollision(kLayerGhost, kLayerDefault, true);
    Body(passes)->SetVelocity({});
    passes->transform()->SetPosition({-3, 0, 0});
    Frames(120);
    EXPECT_FALSE(Body(passes)->IsFreeFlying());
    EXPECT_NEAR(Position(passes).y, -2.0f, 0.05f);
}

TEST_F(FreeFlightTest, GameCodeStillMovesAndHoldsAFreeBody) {
    SceneObject* piece = Block("piece", {0, 0}, {1, 1}, kLayerGhost);
    Frames(3);
    ASSERT_TRUE(Body(piece)->IsFreeFlying());
    // A teleport and a set velocity are what the next step starts from.
    piece->transform()->SetPosition({5, 5, 0});
    Body(piece)->SetVelocity({1, 0});
    Frames(1);
    EXPECT_NEAR(Position(piece).x, 5.02f, 1e-4f);
    EXPECT_NEAR(Position(piece).y, 5 - 0.02f * 0.02f * 9.81f, 1e-4f);
    // A body asleep or not simulated stays where it is.
    Body(piece)->Sleep();
    Frames(5);
    EXPECT_NEAR(Position(piece).x, 5.02f, 1e-4f);
    Body(piece)->WakeUp();
    Body(piece)->SetSimulated(false);
    Frames(5);
    EXPECT_NEAR(Position(piece).x, 5.02f, 1e-4f);
    EXPECT_FALSE(Body(piece)->IsFreeFlying());

    // A joint holds a body in Box2D, whatever its layer: it swings on its hinge, it does not fall.
    SceneObject* hung = Block("hung", {-5, 0}, {1, 0.2f}, kLayerGhost);
    auto* hinge = hung->AddComponent<HingeJoint2D>();
    hinge->SetAnchor({-0.5f, 0});
    Frames(50);
    EXPECT_FALSE(Body(hung)->IsFreeFlying());
    EXPECT_GT(Position(hung).y, -1.0f);
}

}  // namespace
}  // namespace physics_test
