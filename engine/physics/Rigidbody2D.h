#pragma once
// A Box2D body driven by its object's transform and driving it back. Colliders on the object and
// on its children (down to the next rigid body) become its fixtures. A copy (Instantiate) takes
// the settings only and makes a body of its own when it comes alive.
//
// A dynamic body without joints whose colliders all sit on layers that collide with nothing (the
// game's debris) leaves Box2D's contact pipeline: the engine integrates it the way Box2D integrates
// a body alone in its island, so it moves the same at a fraction of the cost. Its Box2D body still
// holds its pose, written at each step as Box2D writes its own bodies', so every reader of the body
// (the accessors, the collider's bounds and queries, joints, the world's queries) gets the pose of
// the last step without having to ask for it.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class b2Body;
class b2World;
struct b2MassData;

namespace engine {

class Collider2D;
class Joint2D;
class PhysicsWorld;

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
/// Force: applied over the next step (N). Impulse: a velocity change now (N·s).
enum class ForceMode2D { Force, Impulse };

class Rigidbody2D final : public ComponentOf<Rigidbody2D, Component> {
public:
    Rigidbody2D();
    Rigidbody2D(const Rigidbody2D& other);
    ~Rigidbody2D() override;
    Rigidbody2D& operator=(const Rigidbody2D&) = delete;

    RigidbodyType2D bodyType() const { return m_type; }
    void SetBodyType(RigidbodyType2D type);
    /// Not simulated: no contacts, no motion, not found by queries.
    bool simulated() const { return m_simulated; }
    void SetSimulated(bool simulated);

    // Motion (units/s, degrees/s).
    Vec2 velocity() const;
    void SetVelocity(Vec2 velocity);
    float angularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);
    /// The body's pose as of the last step or teleport.
    Vec2 position() const;
    float rotation() const;
    /// Moves a kinematic (or dynamic) body to the pose during the next step, pushing what it meets.
    void MovePosition(Vec2 position);
    void MoveRotation(float degrees);

    // Mass: density times area of the colliders, unless set.
    float mass() const;
    /// Overrides the area-derived mass; the centre of mass stays, inertia scales along.
    void SetMass(float mass);
    bool useAutoMass() const { return m_autoMass; }
    /// Back to density-derived mass (true), or keep the current mass fixed (false).
    void SetUseAutoMass(bool autoMass);
    float inertia() const;
    Vec2 worldCenterOfMass() const;

    float gravityScale() const { return m_gravityScale; }
    void SetGravityScale(float scale);
    float drag() const { return m_linearDrag; }
    void SetDrag(float drag);
    float angularDrag() const { return m_angularDrag; }
    void SetAngularDrag(float drag);
    bool freezeRotation() const { return m_freezeRotation; }
    void SetFreezeRotation(bool freeze);

    void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
    /// At a world point, so an off-centre push also turns the body.
    void AddForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode2D mode = ForceMode2D::Force);
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

    bool IsAwake() const;
    bool IsSleeping() const { return !IsAwake(); }
    /// Integrated by the engine instead of Box2D since the last step (see the file comment).
    bool IsFreeFlying() const { return m_free; }
    void WakeUp();
    void Sleep();

    /// Joints on this body's object.
    std::vector<Joint2D*> GetJoints() const;
    /// Joints of other bodies connected to this one.
    std::vector<Joint2D*> GetConnectedJoints() const;
    /// Both lists: every joint that holds this body.
    std::vector<Joint2D*> GetAttachedJoints() const;
    /// Colliders whose fixtures are on this body now.
    std::vector<Collider2D*> GetAttachedColliders() const;

private:
    friend class PhysicsWorld;
    friend class Collider2D;
    friend class Joint2D;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    /// Makes the Box2D body if the object lives in a live scene; null otherwise.
    b2Body* EnsureBody();
    /// Colliders that lived on it let go of their fixtures first and re-attach at the next sync.
    void DestroyBody();
    /// Colliders below this body that hang on another body move onto this one.
    void AdoptColliders();
    /// Recomputes mass after fixtures changed; keeps a set mass.
    void RefreshMass();
    /// Mass, centre and inertia (about the body origin) of the body's fixtures; false without any.
    static bool SumMassData(b2Body& body, b2MassData& out);
    void ApplySettings();
    /// Teleports the body when game code moved the transform since the last write.
    void SyncFromTransform();
    void ForceSyncFromTransform();
    void WriteToTransform();
    void ApplyPendingMove(float dt);
    void RestoreAfterMove();
    /// Colliders, layers or the matrix changed: look again whether the body may fly free.
    void MarkFlightDirty() { m_flightDirty = true; }
    /// Moves the body between Box2D's contact pipeline and the engine's own integration.
    void UpdateFlight();
    bool CollidesWithNothing() const;
    /// One step of a free body, as Box2D's island solver takes a body without contacts or joints;
    /// the new pose goes to the Box2D body at once.
    void Fly(float dt, Vec2 gravity);
    void FallAsleepIfResting(float dt, float linearSpeedSquared, float angularSpeed);
    /// Makes the body again in the stepped world or in the parking one, with its pose, motion,
    /// settings and fixtures.
    void Rehouse(bool free);
    b2World& HomeWorld() const;
    /// The body for a joint: a free one goes back to the stepped world first.
    b2Body* BodyForJoint();
    /// Box2D simulates the body while it is active, simulated and not flying free.
    void ApplyEnabled();
    void ClearForces();
    // Moving between worlds (an object kept across a scene load).
    void LeaveWorld() { DestroyBody(); }
    void JoinWorld();

    // Settings (copied).
    RigidbodyType2D m_type = RigidbodyType2D::Dynamic;
    bool m_simulated = true;
    bool m_autoMass = true;
    float m_mass = 1;
    float m_gravityScale = 1;
    float m_linearDrag = 0;
    float m_angularDrag = 0.05f;
    bool m_freezeRotation = false;

    // Run-time state (not copied).
    b2Body* m_body = nullptr;
    PhysicsWorld* m_world = nullptr;
    bool m_active = false;  // between OnEnable and OnDisable
    bool m_destroyed = false;
    Vec2 m_pendingVelocity;
    float m_pendingAngularVelocity = 0;
    // The transform pose as last read or written, and the body pose it corresponds to.
    Vec2 m_syncedPosition;
    float m_syncedRotation = 0;
    Vec2 m_bodyPosition;
    float m_bodyAngle = 0;
    bool m_hasMove = false, m_hasTurn = false;
    Vec2 m_movePosition;
    float m_moveRotation = 0;
    Vec2 m_velocityBeforeMove;
    float m_angularBeforeMove = 0;
    // Transform change mark as of the last read or write (see Transform::WorldStamp).
    std::uint64_t m_syncedStamp = 0;
    // Forces of this step, kept because Box2D offers no way to read them back for a free body.
    Vec2 m_force;
    float m_torque = 0;
    // Free flight.
    bool m_free = false;
    bool m_flightDirty = true;
    bool m_collidesWithNothing = false;  // as of the last look
    float m_inverseInertia = 0;          // about the centre of mass
    float m_sleepTime = 0;
};

}  // namespace engine
