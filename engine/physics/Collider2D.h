#pragma once
// Base of the 2D colliders. While enabled on an active object a collider is a set of Box2D
// fixtures: on the body of the nearest Rigidbody2D on its object or an ancestor, or else on a
// static body of its own that follows the object's transform. Offsets and outlines are in the
// object's local units and scale with it.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/physics/ContactFilter2D.h"
#include "engine/physics/PhysicsMaterial2D.h"

class b2Body;
class b2Fixture;

namespace engine {

class PhysicsWorld;
class Rigidbody2D;

enum class ColliderType { Polygon, Box, Circle, Edge };

class Collider2D : public Behaviour {
public:
    ~Collider2D() override;
    Collider2D& operator=(const Collider2D&) = delete;

    virtual ColliderType type() const = 0;

    bool isTrigger() const { return m_isTrigger; }
    void SetIsTrigger(bool trigger);
    Vec2 offset() const { return m_offset; }
    void SetOffset(Vec2 offset);
    /// Mass per square unit (1 by default); the body's mass follows unless it was set.
    float density() const { return m_density; }
    void SetDensity(float density);

    /// Shared with every collider given the same pointer; null means the default material.
    const std::shared_ptr<PhysicsMaterial2D>& sharedMaterial() const { return m_material; }
    void SetSharedMaterial(std::shared_ptr<PhysicsMaterial2D> material);
    /// The material in effect (the default one when none is set).
    PhysicsMaterial2D effectiveMaterial() const;

    /// The rigid body whose fixtures this collider is part of, or null (static collider).
    Rigidbody2D* attachedRigidbody() const;
    /// World bounds of the fixtures; an empty rectangle at the object when not in the world.
    Rect bounds() const;
    bool OverlapPoint(Vec2 worldPoint) const;
    /// Physics::OverlapCollider with this collider.
    int OverlapCollider(const ContactFilter2D& filter, std::vector<Collider2D*>& results) const;
    /// In the world with at least one fixture.
    bool HasFixtures() const { return !m_fixtures.empty(); }
    int fixtureCount() const { return static_cast<int>(m_fixtures.size()); }

protected:
    Collider2D();
    /// Settings only; the copy makes its own fixtures when it comes alive.
    Collider2D(const Collider2D& other);

    /// One convex piece of the outline, in the coordinates of the body.
    struct Piece {
        bool circle = false;
        bool edge = false;         // a segment from points[0] to points[1]
        std::vector<Vec2> points;  // polygon corners
        Vec2 center;               // circle
        float radius = 0;
    };
    /// The collider's shapes; toBody maps the object's local coordinates to the body's.
    virtual void BuildPieces(const Affine2D& toBody, std::vector<Piece>& out) const = 0;
    /// The outline changed: rebuild the fixtures now if in the world.
    void RebuildShapes();

private:
    friend class PhysicsWorld;
    friend class Rigidbody2D;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    /// The nearest rigid body on the object or an ancestor that is not being destroyed.
    Rigidbody2D* FindRigidbody() const;
    /// Creates fixtures on the right body (making the own static body if there is no rigid body).
    void Attach();
    /// Destroys the fixtures and the own static body.
    void Detach();
    void CreateFixtures();
    void DestroyFixtures();
    b2Body* currentBody() const;
    /// Object-local to body coordinates.
    Affine2D shapeTransform() const;
    /// Pre-step sync: re-attach, refilter, rebuild or re-material what changed since the last step.
    void Sync();
    void SyncOwnBodyPose(bool force);
    void ApplyMaterial();
    /// Box2D removed a fixture along with its body.
    void ForgetFixture(const b2Fixture* fixture);
    // Moving between worlds (an object kept across a scene load).
    void JoinWorld();
    void LeaveWorld();

    // Settings (copied).
    bool m_isTrigger = false;
    Vec2 m_offset;
    float m_density = 1;
    std::shared_ptr<PhysicsMaterial2D> m_material;

    // Run-time state (not copied).
    PhysicsWorld* m_world = nullptr;  // set while enabled
    bool m_attached = false;
    Ref<Rigidbody2D> m_rigidbody;
    HandleId m_attachedParent;
    b2Body* m_ownBody = nullptr;
    std::vector<b2Fixture*> m_fixtures;
    int m_appliedLayer = -1;
    PhysicsMaterial2D m_appliedMaterial;
    Affine2D m_appliedShape;
    Vec2 m_syncedPosition;
    float m_syncedRotation = 0;
    // Transform change marks as of the last shape and own-body pose checks (0: check again).
    std::uint64_t m_shapeStamp = 0;
    std::uint64_t m_poseStamp = 0;
};

}  // namespace engine
