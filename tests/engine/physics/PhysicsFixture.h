/*
 * Gives each test its own engine, a known layer matrix and gravity, and short builders that put
 * objects into the scene. A test builds its objects, calls Frames to advance the simulation, then
 * reads positions, bodies or a ContactLog. The log is a component on the watched object and stamps
 * each event with the step count of that object's physics world. The layer matrix is reached
 * through static calls rather than through the engine member, so the fixture sets it before each
 * test and resets it afterwards.
 */
#pragma once
// A real engine with fixed 0.02 s frames (one physics step each) and builders for the shapes the
// physics tests drop, stack and hit.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace physics_test {

using namespace engine;

// The tests' own layers, named and filtered as a program would: ghosts pass everything, balls pass
// shelves, every other pair collides.
constexpr int kLayerDefault = 0;
constexpr int kLayerBlock = 8;
constexpr int kLayerGhost = 9;
constexpr int kLayerBall = 10;
constexpr int kLayerShelf = 11;

// The reset has to come first, since it would wipe out the exclusions made below it. The loop
// covers the ghost layer too, so ghosts also pass each other.
inline void DefineTestLayers() {
    Layers::Define(kLayerBlock, "Block");
    Layers::Define(kLayerGhost, "Ghost");
    Layers::Define(kLayerBall, "Ball");
    Layers::Define(kLayerShelf, "Shelf");
    Physics::ResetLayerCollisions();
    for (int layer = 0; layer < Layers::kCount; ++layer) Physics::IgnoreLayerCollision(kLayerGhost, layer);
    Physics::IgnoreLayerCollision(kLayerBall, kLayerShelf);
}

// Corners run counter-clockwise from the lower left around the origin: a size of {1, 0.5} starts
// at (-0.5, -0.25) and ends at (-0.5, 0.25).
inline std::vector<Vec2> Rectangle(Vec2 size) {
    const Vec2 h = size * 0.5f;
    return {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
}

/// Counts every contact callback its object receives, with the step each came on.
class ContactLog : public ComponentOf<ContactLog> {
public:
    // The other object is kept by name, so an event can still be read after that object is
    // destroyed.
    struct Event {
        std::string what;
        std::int64_t step;
        std::string other;
    };
    std::vector<Event> events;
    // Copies of the enter and stay data. The object and collider pointers in them are only usable
    // while those objects live.
    std::vector<Collision2D> entered;
    std::vector<Collision2D> stayed;
    std::function<void(const Collision2D&)> onEnter;
    std::function<void(Collider2D&)> onTriggerEnter;

    // Matches the whole word, so "enter" does not count "triggerEnter".
    int Count(const std::string& what) const {
        int n = 0;
        for (const Event& e : events) n += e.what == what ? 1 : 0;
        return n;
    }
    std::vector<std::int64_t> Steps(const std::string& what) const {
        std::vector<std::int64_t> steps;
        for (const Event& e : events) {
            if (e.what == what) steps.push_back(e.step);
        }
        return steps;
    }

    void OnCollisionEnter2D(const Collision2D& c) override {
        Note("enter", c.gameObject);
        entered.push_back(c);
        // The handler runs last, so the event and its data are already stored if it destroys this
        // object or the other one.
        if (onEnter) onEnter(c);
    }
    void OnCollisionStay2D(const Collision2D& c) override {
        Note("stay", c.gameObject);
        stayed.push_back(c);
    }
    void OnCollisionExit2D(const Collision2D& c) override { Note("exit", c.gameObject); }
    void OnTriggerEnter2D(Collider2D& other) override {
        Note("triggerEnter", other.GetObject());
        if (onTriggerEnter) onTriggerEnter(other);
    }
    void OnTriggerStay2D(Collider2D& other) override { Note("triggerStay", other.GetObject()); }
    void OnTriggerExit2D(Collider2D& other) override { Note("triggerExit", other.GetObject()); }

private:
    // Writes step -1 when the object's scene has no physics world and "?" when there is no other
    // object, so a callback is recorded in either case.
    void Note(const char* what, const SceneObject* other) {
        const PhysicsWorld* world = PhysicsWorld::Find(*GetObject()->GetScene());
        events.push_back({what, world ? world->StepCount() : -1, other ? other->name() : "?"});
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    // Members are built before this body runs, so the engine already exists when layers and
    // gravity are set.
    PhysicsTest() {
        DefineTestLayers();
        Physics::SetGravity({0, -9.81f});
    }
    ~PhysicsTest() override { Physics::ResetLayerCollisions(); }

    Engine engine{EngineConfig{.fixedFrameLength = 0.02}};

    // Looked up on each call: after a scene load it returns the new scene's world, and a reference
    // kept from before should not be used.
    PhysicsWorld& World() { return PhysicsWorld::Of(engine.ActiveScene()); }
    // 50 frames make one simulated second.
    void Frames(int count) { engine.RunFrames(count); }

    static SceneObject* Place(const std::string& name, Vec2 position, int layer,
                              Transform* parent = nullptr) {
        SceneObject* object = CreateObject(name, parent);
        object->SetLayer(layer);
        // Set after parenting and in world space, so a child's position is not relative to its
        // parent.
        object->transform()->SetPosition({position.x, position.y, 0});
        return object;
    }

    /// A static box collider without a rigid body.
    static SceneObject* Shelf(const std::string& name, Vec2 position, Vec2 size, int layer = kLayerDefault) {
        SceneObject* object = Place(name, position, layer);
        object->AddComponent<BoxCollider2D>()->SetSize(size);
        return object;
    }

    /// A dynamic body with a rectangular polygon collider, as tiles are built.
    static SceneObject* Block(const std::string& name, Vec2 position, Vec2 size, int layer = kLayerBlock,
                              Transform* parent = nullptr) {
        SceneObject* object = Place(name, position, layer, parent);
        object->AddComponent<PolygonCollider2D>()->SetPath(0, Rectangle(size));
        object->AddComponent<Rigidbody2D>();
        return object;
    }

    // Balls pass kLayerShelf, but Shelf() builds on kLayerDefault unless told otherwise, so a ball
    // does land on a plain shelf.
    static SceneObject* Ball(const std::string& name, Vec2 position, float radius = 0.25f,
                             int layer = kLayerBall) {
        SceneObject* object = Place(name, position, layer);
        // The body is added before the collider here and after it in Block, so the tests use both
        // orders.
        object->AddComponent<Rigidbody2D>();
        object->AddComponent<CircleCollider2D>()->SetRadius(radius);
        return object;
    }

    static Vec2 Position(const SceneObject* object) { return object->transform()->position().xy(); }
    static Rigidbody2D* Body(const SceneObject* object) { return object->GetComponent<Rigidbody2D>(); }
};

}  // namespace physics_test
