#pragma once
// One Box2D world per scene, hung on the scene as an extension. It keeps the scene's bodies,
// colliders and joints in step with their transforms, steps the simulation and delivers the
// contact callbacks after each step, never from inside Box2D.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/physics/ContactFilter2D.h"
#include "engine/physics/RaycastHit2D.h"

class b2World;
class b2Body;
class b2Fixture;
class b2Joint;

namespace engine {

class Collider2D;
class Component;
class ContactTracker;
class Joint2D;
class Rigidbody2D;

class PhysicsWorld final : public SceneExtension {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// The scene's world, made on first use (which also installs the physics step).
    static PhysicsWorld& Of(Scene& scene);
    /// The scene's world if it has one.
    static PhysicsWorld* Find(const Scene& scene);

    /// Pre-step sync, one Box2D step, poses written back, then the contact callbacks.
    void Step(float dt);
    /// The pre-step sync alone: moved transforms teleport their bodies, changed colliders rebuild.
    void SyncTransforms();

    Collider2D* OverlapPoint(Vec2 point, std::uint32_t layerMask) const;
    RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance, std::uint32_t layerMask) const;
    int OverlapCollider(const Collider2D& collider, const ContactFilter2D& filter,
                        std::vector<Collider2D*>& results) const;
    std::vector<Joint2D*> JointsConnectedTo(const Rigidbody2D& body) const;

    /// Box2D bodies (one per rigid body, one per collider without a rigid body).
    int BodyCount() const;
    int JointCount() const;
    /// Collider pairs touching after the last step, triggers included.
    int ContactPairCount() const;
    std::int64_t StepCount() const { return m_stepCount; }
    Scene* GetScene() const { return m_scene; }
    /// The Box2D world itself, for measuring against plain Box2D; game code goes through the
    /// components. Free-flying bodies are not in it (see NativeBodies).
    b2World& Native() const;
    /// Every Box2D body of the scene: the stepped world's and the free-flying ones, which wait in a
    /// world of their own that is never stepped, so Box2D's passes over its bodies skip them. Each
    /// holds its pose of the last step, free-flying ones too.
    std::vector<b2Body*> NativeBodies() const;

private:
    friend class Rigidbody2D;
    friend class Collider2D;
    friend class Joint2D;
    struct Listeners;

    /// The Box2D world as it stands, for the components' own bodies, fixtures and joints.
    b2World& Box2D() const { return *m_world; }
    /// Where free-flying bodies are kept.
    b2World& Parking() const { return *m_parking; }
    /// A static body at the origin for joints connected to the world.
    b2Body* Ground();
    static void JointGone(b2Joint* joint);
    static void FixtureGone(b2Fixture* fixture);

    void Add(Rigidbody2D& body);
    void Remove(Rigidbody2D& body);
    void Add(Collider2D& collider);
    void Remove(Collider2D& collider);
    void Add(Joint2D& joint);
    void Remove(Joint2D& joint);
    std::vector<Collider2D*> CollidersOn(const Rigidbody2D& body) const;
    /// Detaches the colliders on the body without making a list (a removal allocates nothing).
    void DetachCollidersOn(const Rigidbody2D& body);
    /// Fixtures of free-flying bodies, which Box2D's broadphase does not hold; visit returns
    /// false to stop.
    template <class Visit>
    void ForEachFreeFixture(Visit&& visit) const;
    /// Objects that moved to another scene rebuild in that scene's world.
    void MigrateStrangers();
    void Rehome(const std::function<bool(const Component&)>& which);

    Scene* m_scene = nullptr;
    std::unique_ptr<b2World> m_world;
    std::unique_ptr<b2World> m_parking;
    std::unique_ptr<Listeners> m_listeners;
    std::unique_ptr<ContactTracker> m_contacts;
    b2Body* m_ground = nullptr;
    std::uint32_t m_matrixVersion = 0;
    std::int64_t m_stepCount = 0;
    std::uint64_t m_seenSceneMoves = ~std::uint64_t{0};  // Engine::SceneMoves at the last look
    bool m_inStep = false;
    // Bodies are listed while they exist, colliders and joints while enabled.
    std::vector<Ref<Rigidbody2D>> m_bodies;
    std::vector<Ref<Collider2D>> m_colliders;
    std::vector<Ref<Joint2D>> m_joints;
};

}  // namespace engine
