#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"

using namespace engine;

namespace {

// Tile pieces keep their strip's origin: a sliver of a piece can lie far from its body's origin,
// where single-precision inertia cancels out (and Box2D aborts the program on it).
TEST(MassTest, TinyPiecesFarFromTheOriginKeepAPositiveInertia) {
    Engine engine(EngineConfig{.fixedFrameLength = 0.02});
    Physics::Install(engine);
    struct Case {
        Vec2 at;
        float size;
        float setMass;  // 0: from the area
    };
    std::vector<Case> cases{{{0, 0}, 0.5f, 3}, {{2.4f, -3.9f}, 0.004f, 1e-4f}};
    // Small compact pieces at the far corners of a strip, from the weld size up.
    for (float size = 0.003f; size < 0.0065f; size += 0.0003f) {
        for (const Vec2 at : {Vec2{2.45f, -3.95f}, Vec2{-2.45f, -3.95f}, Vec2{2.3f, -0.05f}}) {
            cases.push_back({at, size, 0});
        }
    }
    for (const Case& c : cases) {
        SceneObject* object = CreateObject("piece");
        auto* body = object->AddComponent<Rigidbody2D>();
        auto* collider = object->AddComponent<PolygonCollider2D>();
        const float s = c.size;
        collider->SetPath(0, {c.at, {c.at.x + s, c.at.y}, {c.at.x, c.at.y + s}});
        if (c.setMass > 0) body->SetMass(c.setMass);
        engine.RunFrames(2);
        ASSERT_EQ(collider->fixtureCount(), 1) << c.size;
        EXPECT_GT(body->mass(), 0) << c.size;
        EXPECT_GT(body->inertia(), 0) << c.size;
        if (c.setMass > 0) {
            EXPECT_NEAR(body->mass(), c.setMass, c.setMass * 1e-4);
        } else {
            EXPECT_NEAR(body->mass(), 0.5f * s * s, 0.5f * s * s * 1e-3);
        }
        Destroy(object);
        engine.RunFrame();
    }
}

}  // namespace
