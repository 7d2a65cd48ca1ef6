/*
 * Keeps one Box2D joint in step with an enabled component. Enabling it in a live scene registers
 * it with that scene's PhysicsWorld and calls TryJoin, which builds a Frame and hands it to the
 * subclass's CreateNative. When a body is not ready the joint stays unmade and the world's
 * SyncTransforms tries again. A changed setting is applied through Rejoin, which destroys and
 * remakes the native joint.
 */
#include "engine/physics/Joint2D.h"

#include <box2d/box2d.h>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {
namespace {

/// A world point in the body's frame, from its transform (the body follows it at the next sync).
Vec2 BodyLocal(const Rigidbody2D& body, Vec2 world) {
    // Undoes the body's position and rotation but not scale, which a Box2D body does not have. For
    // a body at (2, 0) turned 90 degrees, the world point (2, 1) gives (1, 0).
    const Transform* t = body.transform();
    return Rotate(world - t->position().xy(), -t->rotation());
}

}  // namespace

Joint2D::Joint2D() {
    SetTicking(false);
}

Joint2D::Joint2D(const Joint2D& other)
    : Behaviour(other),
      m_anchor(other.m_anchor),
      m_connectedAnchor(other.m_connectedAnchor),
      m_connectedBody(other.m_connectedBody),
      m_autoConfigure(other.m_autoConfigure),
      m_enableCollision(other.m_enableCollision),
      m_needsConfigure(other.m_needsConfigure) {}

Joint2D::~Joint2D() {
    LeaveWorld();
}

void Joint2D::OnEnable() {
    JoinWorld();
}
void Joint2D::OnDisable() {
    LeaveWorld();
}
void Joint2D::OnDestroy() {
    LeaveWorld();
}

void Joint2D::JoinWorld() {
    // A set m_world means already registered, so a second call does nothing.
    if (m_world || !IsActiveAndEnabled()) return;
    Scene* scene = GetObject()->GetScene();
    if (!scene || !scene->IsLive()) return;
    m_world = &PhysicsWorld::Of(*scene);
    m_world->Add(*this);
    TryJoin();
}

void Joint2D::LeaveWorld() {
    if (!m_world) return;
    // Unjoin needs m_world to destroy the native joint, so the pointer is cleared last.
    Unjoin();
    m_world->Remove(*this);
    m_world = nullptr;
}

Rigidbody2D* Joint2D::attachedRigidbody() const {
    for (const Transform* t = transform(); t; t = t->parent()) {
        if (Rigidbody2D* body = t->GetObject()->GetComponent<Rigidbody2D>()) return body;
    }
    return nullptr;
}

Rigidbody2D* Joint2D::connectedBody() const {
    return m_connectedBody.Get();
}

Vec2 Joint2D::worldAnchor() const {
    return transform()->TransformPoint(m_anchor);
}

Vec2 Joint2D::worldConnectedAnchor() const {
    const Rigidbody2D* other = connectedBody();
    return other ? other->transform()->TransformPoint(m_connectedAnchor) : m_connectedAnchor;
}

bool Joint2D::TryJoin() {
    if (m_joint) return true;
    if (!m_world) return false;
    Rigidbody2D* own = attachedRigidbody();
    b2Body* bodyA = own ? own->BodyForJoint() : nullptr;
    if (!bodyA || own->m_world != m_world) return false;
    Rigidbody2D* other = connectedBody();
    b2Body* bodyB = nullptr;
    if (other) {
        bodyB = other->BodyForJoint();
        // A body cannot be joined to itself; the other cases wait for a later sync.
        if (!bodyB || other->m_world != m_world || other == own) return false;
    } else {
        // The connected body went away: hold on to the world where the anchor is now.
        if (m_hadConnectedBody) m_needsConfigure = true;
        bodyB = m_world->Ground();
    }
    m_hadConnectedBody = other != nullptr;
    // SetConnectedAnchor clears m_needsConfigure, so an anchor set by hand survives a plain rejoin
    // even with auto-configuration on.
    if (m_autoConfigure && m_needsConfigure) {
        const Vec2 world = worldAnchor();
        m_connectedAnchor = other ? other->transform()->InverseTransformPoint(world) : world;
    }
    m_needsConfigure = false;

    Frame frame;
    frame.bodyA = bodyA;
    frame.bodyB = bodyB;
    frame.localAnchorA = BodyLocal(*own, worldAnchor());
    // The ground body lies unrotated at the origin, so world coordinates are already local to it.
    frame.localAnchorB = other ? BodyLocal(*other, worldConnectedAnchor()) : m_connectedAnchor;
    const float angleB = other ? other->transform()->rotation() : 0.0f;
    // With A at 30 degrees and B at 90 this is 60 degrees, about 1.047 radians.
    frame.referenceAngle = (angleB - own->transform()->rotation()) * kDegToRad;
    frame.collideConnected = m_enableCollision;
    m_joint = CreateNative(m_world->Box2D(), frame);
    // PhysicsWorld::JointGone finds the owner through this pointer.
    if (m_joint) m_joint->GetUserData().pointer = reinterpret_cast<std::uintptr_t>(this);
    return m_joint != nullptr;
}

void Joint2D::Unjoin() {
    if (m_joint && m_world) m_world->Box2D().DestroyJoint(m_joint);
    m_joint = nullptr;
}

void Joint2D::Rejoin() {
    Unjoin();
    TryJoin();
}

void Joint2D::SetAnchor(Vec2 localAnchor) {
    m_anchor = localAnchor;
    if (m_autoConfigure) m_needsConfigure = true;
    Rejoin();
}

void Joint2D::SetConnectedAnchor(Vec2 anchor) {
    m_connectedAnchor = anchor;
    m_needsConfigure = false;
    Rejoin();
}

void Joint2D::SetConnectedBody(Rigidbody2D* body) {
    m_connectedBody = Ref<Rigidbody2D>(body);
    if (m_autoConfigure) m_needsConfigure = true;
    Rejoin();
}

void Joint2D::SetAutoConfigureConnectedAnchor(bool autoConfigure) {
    m_autoConfigure = autoConfigure;
    // Switching off keeps the current connected anchor and the live joint.
    if (autoConfigure) {
        m_needsConfigure = true;
        Rejoin();
    }
}

void Joint2D::SetEnableCollision(bool enable) {
    m_enableCollision = enable;
    Rejoin();
}

}  // namespace engine
