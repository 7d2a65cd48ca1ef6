#pragma once
// Base of the joints. A joint holds the body of its object's Rigidbody2D to a connected body, or
// to a fixed point of the world when there is none. The anchor is in the joint object's local
// coordinates; the connected anchor in the connected body's object's (world coordinates without a
// connected body). A copy takes the settings; its connected body is redirected into the copied tree
// when it pointed there.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

class b2Body;
class b2Joint;
class b2World;

namespace engine {

class PhysicsWorld;
class Rigidbody2D;

enum class JointKind { Hinge, Fixed, Distance };

class Joint2D : public Behaviour {
public:
    ~Joint2D() override;
    Joint2D& operator=(const Joint2D&) = delete;

    virtual JointKind kind() const = 0;

    Vec2 anchor() const { return m_anchor; }
    void SetAnchor(Vec2 localAnchor);
    Vec2 connectedAnchor() const { return m_connectedAnchor; }
    void SetConnectedAnchor(Vec2 anchor);
    Rigidbody2D* connectedBody() const;
    /// Re-joins at once; with auto-configuration the connected anchor is placed under the anchor.
    void SetConnectedBody(Rigidbody2D* body);
    /// On by default: the connected anchor is computed from the anchor when the joint is made.
    bool autoConfigureConnectedAnchor() const { return m_autoConfigure; }
    void SetAutoConfigureConnectedAnchor(bool autoConfigure);
    /// Whether the two joined bodies collide with each other (off by default).
    bool enableCollision() const { return m_enableCollision; }
    void SetEnableCollision(bool enable);

    Rigidbody2D* attachedRigidbody() const;
    Vec2 worldAnchor() const;
    Vec2 worldConnectedAnchor() const;
    /// The Box2D joint exists (both bodies are in the world).
    bool IsJoined() const { return m_joint != nullptr; }

protected:
    Joint2D();
    Joint2D(const Joint2D& other);

    struct Frame {
        b2Body* bodyA = nullptr;
        b2Body* bodyB = nullptr;
        Vec2 localAnchorA, localAnchorB;
        float referenceAngle = 0;  // radians, B relative to A
        bool collideConnected = false;
    };
    virtual b2Joint* CreateNative(b2World& world, const Frame& frame) = 0;
    /// The bodies, anchors and collision flag every Box2D joint definition takes from the frame.
    template <class Def>
    static void FillDef(Def& def, const Frame& frame) {
        def.bodyA = frame.bodyA;
        def.bodyB = frame.bodyB;
        def.localAnchorA.Set(frame.localAnchorA.x, frame.localAnchorA.y);
        def.localAnchorB.Set(frame.localAnchorB.x, frame.localAnchorB.y);
        def.collideConnected = frame.collideConnected;
    }
    /// Settings changed: make the joint again.
    void Rejoin();
    b2Joint* native() const { return m_joint; }

private:
    friend class PhysicsWorld;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    /// Makes the Box2D joint when both bodies exist; false while it must wait.
    bool TryJoin();
    void Unjoin();
    /// Box2D removed the joint along with one of its bodies; the next sync joins again.
    void Forget() { m_joint = nullptr; }
    void JoinWorld();
    void LeaveWorld();

    // Settings (copied).
    Vec2 m_anchor;
    Vec2 m_connectedAnchor;
    Ref<Rigidbody2D> m_connectedBody;
    bool m_autoConfigure = true;
    bool m_enableCollision = false;
    bool m_needsConfigure = true;

    // Run-time state (not copied).
    PhysicsWorld* m_world = nullptr;  // set while enabled
    b2Joint* m_joint = nullptr;
    bool m_hadConnectedBody = false;
};

}  // namespace engine
