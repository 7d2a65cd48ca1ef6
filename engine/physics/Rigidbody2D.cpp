/*
 * Drives a Box2D body for the component, converting between the engine's degrees and Box2D's
 * radians. EnsureBody creates it once the object is live; DestroyBody tears it down but keeps its
 * velocities for the next one. The transform's pose flows in through SyncFromTransform and the
 * body's pose flows out through WriteToTransform, and both record what they saw so that neither
 * takes the other's write for a change. UpdateFlight picks which of two Box2D worlds holds the
 * body: in the stepped one Box2D moves it, in the parking one Fly does. Rehouse switches by
 * recreating the body, so a b2Body pointer held across it dangles.
 */
#include "engine/physics/Rigidbody2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <limits>

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

b2BodyType ToB2(RigidbodyType2D type) {
    switch (type) {
        case RigidbodyType2D::Dynamic:
            return b2_dynamicBody;
        case RigidbodyType2D::Kinematic:
            return b2_kinematicBody;
        case RigidbodyType2D::Static:
            return b2_staticBody;
    }
    return b2_dynamicBody;
}

b2Vec2 ToB2(Vec2 v) {
    return {v.x, v.y};
}
Vec2 ToVec(const b2Vec2& v) {
    return {v.x, v.y};
}

// Floor applied by SetMass, which keeps the inverse of a set mass at or below 10000.
constexpr float kMinimumMass = 0.0001f;

}  // namespace

Rigidbody2D::Rigidbody2D() {
    SetTicking(false);
}

// Members not listed take their default initializers, so the copy starts with a null m_body.
// Copying the pointer would leave two destructors destroying the same body.
Rigidbody2D::Rigidbody2D(const Rigidbody2D& other)
    : ComponentOf(other),
      m_type(other.m_type),
      m_simulated(other.m_simulated),
      m_autoMass(other.m_autoMass),
      m_mass(other.m_mass),
      m_gravityScale(other.m_gravityScale),
      m_linearDrag(other.m_linearDrag),
      m_angularDrag(other.m_angularDrag),
      m_freezeRotation(other.m_freezeRotation) {}

Rigidbody2D::~Rigidbody2D() {
    DestroyBody();
}

// ---- lifecycle -------------------------------------------------------------------------------

void Rigidbody2D::Awake() {
    EnsureBody();
}

// m_active has to be set first, because SyncFromTransform returns early on an inactive body. It
// also stays set when no body can be made yet, which is what lets JoinWorld try again later.
void Rigidbody2D::OnEnable() {
    m_active = true;
    if (!EnsureBody()) return;
    ForceSyncFromTransform();
    ApplyEnabled();
}

void Rigidbody2D::OnDisable() {
    m_active = false;
    if (m_body) ApplyEnabled();  // a free body goes back to the stepped world at the next step
}

void Rigidbody2D::ApplyEnabled() {
    m_body->SetEnabled(m_active && m_simulated && !m_free);
}

// The flag goes up before the teardown so that a later EnsureBody, for instance from BodyForJoint,
// cannot make a new body for a destroyed component.
void Rigidbody2D::OnDestroy() {
    m_destroyed = true;
    DestroyBody();
}

// Returns the existing body or builds one from the transform, the stored settings and the pending
// velocities. m_body and m_world are set together here and cleared together in DestroyBody, so
// other methods take a non-null m_world as proof of a body.
b2Body* Rigidbody2D::EnsureBody() {
    if (m_body || m_destroyed) return m_body;
    SceneObject* object = GetObject();
    if (!object || !object->GetScene() || !object->GetScene()->IsLive() || !object->activeInHierarchy()) {
        return nullptr;
    }
    m_world = &PhysicsWorld::Of(*object->GetScene());
    const Transform* t = transform();
    b2BodyDef def;
    def.type = ToB2(m_type);
    def.position = ToB2(t->position().xy());
    def.angle = t->rotation() * kDegToRad;
    def.linearVelocity = ToB2(m_pendingVelocity);
    def.angularVelocity = m_pendingAngularVelocity * kDegToRad;
    def.enabled = m_simulated;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(this);
    m_body = m_world->Box2D().CreateBody(&def);  // free bodies move out at their first step
    // Record the starting pose on both sides, so that an untouched transform is not read as a
    // teleport and an unmoved body is not written back.
    m_syncedPosition = t->position().xy();
    m_syncedRotation = t->rotation();
    m_syncedStamp = t->WorldStamp();
    m_bodyPosition = ToVec(m_body->GetPosition());
    m_bodyAngle = m_body->GetAngle();
    m_free = false;
    m_flightDirty = true;
    m_world->Add(*this);
    // The order matters: changing the fixed-rotation flag makes Box2D recompute the mass from the
    // fixtures, and adopting colliders adds fixtures. RefreshMass comes last so that it sees them
    // all and a mass from SetMass survives.
    ApplySettings();
    AdoptColliders();
    RefreshMass();
    return m_body;
}

// Velocities are read while the body still exists, because the accessors fall back to the pending
// values without one. HomeWorld picks the world from m_free, so the flag is reset only after the
// body has been destroyed in the world that owns it.
void Rigidbody2D::DestroyBody() {
    if (!m_body || !m_world) return;
    m_world->DetachCollidersOn(*this);
    m_pendingVelocity = velocity();
    m_pendingAngularVelocity = angularVelocity();
    HomeWorld().DestroyBody(m_body);  // its joints say goodbye to their owners
    m_body = nullptr;
    m_free = false;
    m_world->Remove(*this);
    m_world = nullptr;
}

void Rigidbody2D::JoinWorld() {
    if (m_active) OnEnable();
}

// Moves a collider only if it is attached elsewhere and its own lookup now names this body. A
// collider whose lookup finds another rigid body keeps its place, as does one that is not attached
// at all.
void Rigidbody2D::AdoptColliders() {
    for (Collider2D* collider : GetObject()->GetComponentsInChildren<Collider2D>()) {
        if (collider->m_attached && collider->m_rigidbody.Get() != this &&
            collider->FindRigidbody() == this) {
            collider->Detach();
            collider->Attach();
        }
    }
}

void Rigidbody2D::ApplySettings() {
    if (!m_body) return;
    m_body->SetGravityScale(m_gravityScale);
    m_body->SetLinearDamping(m_linearDrag);
    m_body->SetAngularDamping(m_angularDrag);
    // When this flag changes, Box2D zeroes the spin and resets the mass data. Callers therefore
    // restore mass and angular velocity after ApplySettings, not before.
    m_body->SetFixedRotation(m_freezeRotation);
}

// Replaces Box2D's own mass figures with the double-precision sum from SumMassData, then scales
// them if a mass was set. Bodies that are not dynamic stop after the dirty mark, since Box2D gives
// them no mass.
void Rigidbody2D::RefreshMass() {
    if (!m_body) return;
    m_flightDirty = true;  // fixtures came or went
    if (m_body->GetType() != b2_dynamicBody) return;
    m_body->ResetMassData();
    b2MassData data{};
    if (!SumMassData(*m_body, data)) {
        if (m_autoMass) return;  // no fixtures with density: Box2D's unit mass
        m_body->GetMassData(&data);
    }
    if (!m_autoMass) {
        if (data.mass > 0) {
            // Inertia about the origin = centred inertia + m c^2; only the centred part scales.
            const double c2 = static_cast<double>(data.center.x) * data.center.x +
                              static_cast<double>(data.center.y) * data.center.y;
            // With mass 2, centre (1, 0) and I = 5, the centred part is 5 - 2 = 3. Setting the
            // mass to 6 scales that to 9, and adding 6 * 1 back gives I = 15.
            const double centred = (data.I - data.mass * c2) * (m_mass / data.mass);
            data.I = static_cast<float>(centred + m_mass * c2);
        }
        data.mass = m_mass;
    }
    m_body->SetMassData(&data);
}

bool Rigidbody2D::SumMassData(b2Body& body, b2MassData& out) {
    // In double precision: shapes of small pieces sit far from their body's origin.
    double mass = 0, cx = 0, cy = 0, inertia = 0;
    for (b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext()) {
        const auto* collider = reinterpret_cast<const Collider2D*>(f->GetUserData().pointer);
        const double density = collider ? collider->density() : 0;
        // Written as a negated test so that a NaN density is skipped along with zero and negative
        // ones.
        if (!(density > 0)) continue;
        // Shapes other than circles and polygons leave these at zero and so add nothing to the
        // sums.
        double m = 0, x = 0, y = 0, i = 0;
        if (f->GetType() == b2Shape::e_circle) {
            const auto* circle = static_cast<const b2CircleShape*>(f->GetShape());
            const double r = circle->m_radius;
            m = density * b2_pi * r * r;
            x = circle->m_p.x;
            y = circle->m_p.y;
            // Half r squared is the disc about its own centre, the rest moves it to the body
            // origin. For r = 2 at (3, 0) that is m * (2 + 9) = 11 m.
            i = m * (0.5 * r * r + x * x + y * y);
        } else if (f->GetType() == b2Shape::e_polygon) {
            const auto* polygon = static_cast<const b2PolygonShape*>(f->GetShape());
            const int n = polygon->m_count;
            const double sx = polygon->m_vertices[0].x, sy = polygon->m_vertices[0].y;
            double area = 0, ax = 0, ay = 0, ii = 0;
            for (int k = 0; k < n; ++k) {
                const double e1x = polygon->m_vertices[k].x - sx, e1y = polygon->m_vertices[k].y - sy;
                const b2Vec2& next = polygon->m_vertices[(k + 1) % n];
                const double e2x = next.x - sx, e2y = next.y - sy;
                // Twice the signed area of the triangle formed by the first vertex, vertex k and
                // the next one. The unit square gives d = 0, 1, 1, 0 for its four edges, so the
                // area is 1; the two edges touching the first vertex drop out by themselves.
                const double d = e1x * e2y - e1y * e2x;
                area += 0.5 * d;
                ax += 0.5 * d * (e1x + e2x) / 3.0;
                ay += 0.5 * d * (e1y + e2y) / 3.0;
                ii += (0.25 / 3.0 * d) * (e1x * e1x + e2x * e1x + e2x * e2x + e1y * e1y + e2y * e1y + e2y * e2y);
            }
            if (!(area > 0)) continue;
            m = density * area;
            const double lx = ax / area, ly = ay / area;  // centroid relative to the first vertex
            x = lx + sx;
            y = ly + sy;
            // ii is taken about the first vertex. Subtracting m l^2 brings it to the centroid and
            // adding m (x^2 + y^2) takes it on to the body origin, where the fixtures can be
            // summed.
            i = density * ii + m * ((x * x + y * y) - (lx * lx + ly * ly));
        }
        mass += m;
        cx += m * x;
        cy += m * y;
        inertia += i;
    }
    if (!(mass > 0)) return false;
    cx /= mass;
    cy /= mass;
    const double c2 = cx * cx + cy * cy;
    // Keep the centred inertia clear of the float rounding Box2D meets when it takes m c^2 off again.
    const double centred = std::max(inertia - mass * c2, 1e-5 * mass * c2 + 1e-12);
    out.mass = static_cast<float>(mass);
    out.center = b2Vec2(static_cast<float>(cx), static_cast<float>(cy));
    // SetMassData expects inertia about the body origin and subtracts m c^2 itself. The floor
    // above keeps the total greater than m c^2 by about one part in 100,000, a gap that a float's
    // seven or so digits can still hold.
    out.I = static_cast<float>(centred + mass * c2);
    return true;
}

// ---- transform sync --------------------------------------------------------------------------

void Rigidbody2D::SyncFromTransform() {
    if (!m_body || !m_active) return;
    const Transform* t = transform();
    // Nothing on the way up changed since the last read or write: the common case, and cheap.
    const std::uint64_t stamp = t->WorldStamp();
    if (stamp == m_syncedStamp) return;
    // Stored before the pose test, so a change higher up that leaves this pose as it was costs the
    // full comparison only once.
    m_syncedStamp = stamp;
    const Vec2 position = t->position().xy();
    const float rotation = t->rotation();
    if (position == m_syncedPosition && rotation == m_syncedRotation) return;
    m_body->SetTransform(ToB2(position), rotation * kDegToRad);
    if (m_body->GetType() != b2_staticBody) m_body->SetAwake(true);
    m_syncedPosition = position;
    m_syncedRotation = rotation;
    // Read back from Box2D so that WriteToTransform finds the body unmoved and does not send the
    // teleport back to the transform.
    m_bodyPosition = ToVec(m_body->GetPosition());
    m_bodyAngle = m_body->GetAngle();
}

// NaN compares unequal to every number, so the pose test in SyncFromTransform cannot return early
// even if nothing moved. The zero stamp gets past the first test only as long as WorldStamp does
// not return 0.
void Rigidbody2D::ForceSyncFromTransform() {
    m_syncedStamp = 0;
    m_syncedRotation = std::numeric_limits<float>::quiet_NaN();
    SyncFromTransform();
}

void Rigidbody2D::WriteToTransform() {
    if (!m_body || !m_active || m_body->GetType() == b2_staticBody) return;
    // Unmoved bodies (asleep, resting) cost one compare; one that fell asleep this step still
    // writes its last pose.
    const Vec2 position = ToVec(m_body->GetPosition());
    const float angle = m_body->GetAngle();
    if (position == m_bodyPosition && angle == m_bodyAngle) return;
    m_bodyPosition = position;
    m_bodyAngle = angle;
    Transform* t = transform();
    const float rotation = angle * kRadToDeg;
    const float z = t->localPosition().z;
    // Written through the parent, and read back the way Transform computes it, so the next sync
    // sees no difference unless game code moves the object.
    if (const Transform* parent = t->parent()) {
        const Affine2D toWorld = parent->localToWorld();
        const Vec2 local = toWorld.Inverse().Apply(position);
        const float parentRotation = parent->rotation();
        t->SetLocalPosition({local.x, local.y, z});
        t->SetLocalRotation(rotation - parentRotation);
        // Going through the inverse and back may round differently from position, so the result of
        // the round trip is stored. With an unrotated, unscaled parent at (10, 0), a body at (12,
        // 3) gets local (2, 3) and is remembered at (12, 3).
        m_syncedPosition = toWorld.Apply(local);
        // Not the same as plain rotation in float arithmetic: the subtraction and addition repeat
        // the rounding, so shortening this could make the next sync see a teleport.
        m_syncedRotation = parentRotation + (rotation - parentRotation);
    } else {
        t->SetLocalPosition({position.x, position.y, z});
        t->SetLocalRotation(rotation);
        m_syncedPosition = position;
        m_syncedRotation = rotation;
    }
    m_syncedStamp = t->OwnStamp();  // just written, so the newest mark on the way up
}

void Rigidbody2D::ApplyPendingMove(float dt) {
    if (!m_body || (!m_hasMove && !m_hasTurn) || dt <= 0) return;
    m_velocityBeforeMove = ToVec(m_body->GetLinearVelocity());
    m_angularBeforeMove = m_body->GetAngularVelocity();
    if (m_hasMove) m_body->SetLinearVelocity(ToB2((m_movePosition - ToVec(m_body->GetPosition())) / dt));
    if (m_hasTurn) m_body->SetAngularVelocity((m_moveRotation * kDegToRad - m_body->GetAngle()) / dt);
    m_body->SetAwake(true);
}

void Rigidbody2D::RestoreAfterMove() {
    if (!m_hasMove && !m_hasTurn) return;
    if (m_body) {
        if (m_hasMove) m_body->SetLinearVelocity(ToB2(m_velocityBeforeMove));
        if (m_hasTurn) m_body->SetAngularVelocity(m_angularBeforeMove);
    }
    m_hasMove = m_hasTurn = false;
}

// ---- free flight -----------------------------------------------------------------------------

bool Rigidbody2D::CollidesWithNothing() const {
    b2Fixture* fixture = m_body->GetFixtureList();
    if (fixture == nullptr) return false;  // nothing to collide is not the same as a quiet layer
    for (; fixture; fixture = fixture->GetNext()) {
        const auto* collider = reinterpret_cast<const Collider2D*>(fixture->GetUserData().pointer);
        const int layer = collider && collider->GetObject() ? collider->GetObject()->layer() : -1;
        // A missing collider or object, or a layer out of range, counts as colliding, so the body
        // stays in Box2D when in doubt. One such fixture is enough to ground the whole body.
        if (layer < 0 || layer >= Layers::kCount || Physics::GetLayerCollisionMask(layer) != 0) return false;
    }
    return true;
}

// The walk over the fixtures is repeated only after the dirty mark; the cheap conditions are
// tested on each call. The body is rehoused only when the answer differs from m_free.
void Rigidbody2D::UpdateFlight() {
    if (!m_body) return;
    if (m_flightDirty) {
        m_collidesWithNothing = CollidesWithNothing();
        m_flightDirty = false;
    }
    const bool free = m_collidesWithNothing && m_active && m_simulated && m_body->GetType() == b2_dynamicBody &&
                      m_body->GetJointList() == nullptr;
    if (free && !m_free) {
        // Box2D keeps the inertia about the centre only privately; it is the origin's less m c^2.
        const b2Vec2 centre = m_body->GetLocalCenter();
        const float centred = m_body->GetInertia() - m_body->GetMass() * b2Dot(centre, centre);
        // Zero stands for "cannot be turned", so Fly's torque term vanishes for fixed rotation or
        // for a body without inertia.
        m_inverseInertia = centred > 0 && !m_body->IsFixedRotation() ? 1.0f / centred : 0.0f;
        m_sleepTime = 0;
    }
    if (free == m_free) return;
    Rehouse(free);  // leaving Box2D ends the body's contacts; coming back starts them afresh
}

b2World& Rigidbody2D::HomeWorld() const {
    return m_free ? m_world->Parking() : m_world->Box2D();
}

// Destroying a Box2D body also destroys its joints. None are lost here, because UpdateFlight frees
// only bodies without joints and BodyForJoint brings a free body back before a joint is made.
void Rigidbody2D::Rehouse(bool free) {
    const std::vector<Collider2D*> colliders = m_world->CollidersOn(*this);
    for (Collider2D* collider : colliders) collider->Detach();
    b2BodyDef def;
    def.type = m_body->GetType();
    def.position = m_body->GetPosition();
    def.angle = m_body->GetAngle();
    def.awake = m_body->IsAwake();
    def.allowSleep = m_body->IsSleepingAllowed();
    def.bullet = m_body->IsBullet();
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(this);
    const b2Vec2 velocity = m_body->GetLinearVelocity();
    const float spin = m_body->GetAngularVelocity();
    HomeWorld().DestroyBody(m_body);
    // Has to flip between the destroy and the create: HomeWorld must name the old world for the
    // first and the new one for the second.
    m_free = free;
    def.enabled = m_active && m_simulated && !m_free;
    m_body = HomeWorld().CreateBody(&def);
    ApplySettings();
    for (Collider2D* collider : colliders) collider->Attach();
    // The fixtures moved the centre of mass; the motion is the centre's, as it was.
    m_body->SetLinearVelocity(velocity);
    m_body->SetAngularVelocity(spin);
    // Comes last because setting a non-zero velocity wakes the body.
    if (!def.awake) m_body->SetAwake(false);
}

b2Body* Rigidbody2D::BodyForJoint() {
    if (b2Body* body = EnsureBody(); body && m_free) Rehouse(false);
    // Returns the member instead of the local pointer, which Rehouse has just invalidated for a
    // free body.
    return m_body;
}

// Expects an existing body and the m_inverseInertia that UpdateFlight worked out on entering
// flight. The new velocity is found first and then used for the move. Mass 2 under gravity -10
// with h = 0.02 gains 0.02 * 0.5 * -20 = -0.2 units/s.
void Rigidbody2D::Fly(float dt, Vec2 gravity) {
    if (!m_body->IsAwake()) {
        m_sleepTime = 0;
        return;
    }
    // The operations and their order are Box2D's own (b2Island::Solve), so the motion matches.
    const float h = dt;
    const float mass = m_body->GetMass();
    const float inverseMass = mass > 0 ? 1.0f / mass : 0.0f;
    b2Vec2 v = m_body->GetLinearVelocity();
    float w = m_body->GetAngularVelocity();
    v += h * inverseMass * (m_body->GetGravityScale() * mass * ToB2(gravity) + ToB2(m_force));
    w += h * m_inverseInertia * m_torque;
    // Dividing by 1 + h * drag means that even a huge drag only brings the speed towards zero and
    // cannot reverse it, as multiplying by 1 - h * drag could.
    v *= 1.0f / (1.0f + h * m_body->GetLinearDamping());
    w *= 1.0f / (1.0f + h * m_body->GetAngularDamping());
    const b2Vec2 translation = h * v;
    if (b2Dot(translation, translation) > b2_maxTranslationSquared) v *= b2_maxTranslation / translation.Length();
    const float turn = h * w;
    if (turn * turn > b2_maxRotationSquared) w *= b2_maxRotation / b2Abs(turn);
    const b2Vec2 centre = m_body->GetWorldCenter() + h * v;
    const float angle = m_body->GetAngle() + h * w;
    // Written now, while the body is at hand: whatever reads it later finds this step's pose. The
    // body is disabled in a world never stepped, so the write touches no broadphase.
    m_body->SetTransform(centre - b2Mul(b2Rot(angle), m_body->GetLocalCenter()), angle);
    m_body->SetLinearVelocity(v);
    m_body->SetAngularVelocity(w);
    FallAsleepIfResting(h, b2Dot(v, v), w);
}

// Counts uninterrupted quiet time; one step above either tolerance starts it again. If
// b2_timeToSleep is 0.5 s, steps of 0.25 s put the body to sleep on the second quiet one.
void Rigidbody2D::FallAsleepIfResting(float dt, float linearSpeedSquared, float angularSpeed) {
    if (!m_body->IsSleepingAllowed() || angularSpeed * angularSpeed > b2_angularSleepTolerance * b2_angularSleepTolerance ||
        linearSpeedSquared > b2_linearSleepTolerance * b2_linearSleepTolerance) {
        m_sleepTime = 0;
        return;
    }
    m_sleepTime += dt;
    if (m_sleepTime >= b2_timeToSleep) {
        m_body->SetAwake(false);
        m_sleepTime = 0;
    }
}

void Rigidbody2D::ClearForces() {
    m_force = {};
    m_torque = 0;
}

// ---- settings --------------------------------------------------------------------------------

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    if (m_type == type) return;
    m_type = type;
    if (!m_body) return;
    m_body->SetType(ToB2(type));
    // Changing the type makes Box2D recompute the mass from the fixtures, so a set mass has to be
    // put back. This also marks the flight state dirty.
    RefreshMass();
}

void Rigidbody2D::SetSimulated(bool simulated) {
    m_simulated = simulated;
    if (m_body && m_active) ApplyEnabled();
}

Vec2 Rigidbody2D::velocity() const {
    return m_body ? ToVec(m_body->GetLinearVelocity()) : m_pendingVelocity;
}

// The pending copy seeds the next body if there is none yet. While a body exists its own velocity
// is the one reported, and DestroyBody overwrites the copy with it.
void Rigidbody2D::SetVelocity(Vec2 velocity) {
    m_pendingVelocity = velocity;
    if (m_body) m_body->SetLinearVelocity(ToB2(velocity));
    if (velocity != Vec2{}) m_sleepTime = 0;  // Box2D restarts its sleep clock on a push
}

float Rigidbody2D::angularVelocity() const {
    return m_body ? m_body->GetAngularVelocity() * kRadToDeg : m_pendingAngularVelocity;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    m_pendingAngularVelocity = degreesPerSecond;
    if (m_body) m_body->SetAngularVelocity(degreesPerSecond * kDegToRad);
    if (degreesPerSecond != 0) m_sleepTime = 0;
}

Vec2 Rigidbody2D::position() const {
    if (m_body) return ToVec(m_body->GetPosition());
    return transform() ? transform()->position().xy() : Vec2{};
}

float Rigidbody2D::rotation() const {
    if (m_body) return m_body->GetAngle() * kRadToDeg;
    return transform() ? transform()->rotation() : 0.0f;
}

void Rigidbody2D::MovePosition(Vec2 position) {
    m_hasMove = true;
    m_movePosition = position;
}

// The angle is not wrapped: a body at 0 asked for 350 turns forward by 350 degrees, not back by
// 10. A second call before the step replaces the first.
void Rigidbody2D::MoveRotation(float degrees) {
    m_hasTurn = true;
    m_moveRotation = degrees;
}

// Box2D reports zero for static and kinematic bodies, so they answer with the stored mass instead.
float Rigidbody2D::mass() const {
    if (m_body && m_body->GetType() == b2_dynamicBody) return m_body->GetMass();
    return m_mass;
}

// The negated comparison also catches NaN, which a plain less-than test would let through.
void Rigidbody2D::SetMass(float mass) {
    // Slivers cut from a shape ask for next to nothing; Box2D needs a mass it can invert.
    if (!(mass >= kMinimumMass)) mass = kMinimumMass;
    m_mass = mass;
    m_autoMass = false;
    RefreshMass();
}

void Rigidbody2D::SetUseAutoMass(bool autoMass) {
    // Captured before m_autoMass changes and RefreshMass runs, so switching to a fixed mass keeps
    // the value the body has now.
    if (!autoMass) m_mass = mass();
    m_autoMass = autoMass;
    RefreshMass();
}

float Rigidbody2D::inertia() const {
    if (!m_body) return 0;
    b2MassData data;
    m_body->GetMassData(&data);
    // Box2D reports it about the body origin; callers want it about the centre of mass.
    return data.I - data.mass * b2Dot(data.center, data.center);
}

Vec2 Rigidbody2D::worldCenterOfMass() const {
    return m_body ? ToVec(m_body->GetWorldCenter()) : position();
}

void Rigidbody2D::SetGravityScale(float scale) {
    m_gravityScale = scale;
    ApplySettings();
}

void Rigidbody2D::SetDrag(float drag) {
    m_linearDrag = drag;
    ApplySettings();
}

void Rigidbody2D::SetAngularDrag(float drag) {
    m_angularDrag = drag;
    ApplySettings();
}

void Rigidbody2D::SetFreezeRotation(bool freeze) {
    m_freezeRotation = freeze;
    ApplySettings();
    // Puts back a set mass, which Box2D discards when the fixed-rotation flag changes.
    RefreshMass();
}

// ---- forces ----------------------------------------------------------------------------------

void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode) {
    if (!m_body) {
        Log::Warning("physics: force on ", name(), " ignored, it has no body");
        return;
    }
    if (mode == ForceMode2D::Force) {
        m_body->ApplyForceToCenter(ToB2(force), true);
        // Mirrored for dynamic bodies whether or not they fly free at this moment, since Fly reads
        // m_force and not Box2D's own sum. Impulses need no mirror because they change the
        // velocity at once.
        if (m_body->GetType() == b2_dynamicBody) m_force += force;
    } else {
        m_body->ApplyLinearImpulseToCenter(ToB2(force), true);
    }
}

void Rigidbody2D::AddForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode2D mode) {
    if (!m_body) {
        Log::Warning("physics: force on ", name(), " ignored, it has no body");
        return;
    }
    if (mode == ForceMode2D::Force) {
        m_body->ApplyForce(ToB2(force), ToB2(worldPoint), true);
        if (m_body->GetType() == b2_dynamicBody) {
            m_force += force;
            // Lever arm crossed with force: pushing (0, 3) at a point 2 units to the right of the
            // centre of mass adds a torque of 6.
            m_torque += b2Cross(ToB2(worldPoint) - m_body->GetWorldCenter(), ToB2(force));
        }
    } else {
        m_body->ApplyLinearImpulse(ToB2(force), ToB2(worldPoint), true);
    }
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
    if (!m_body) return;
    if (mode == ForceMode2D::Force) {
        m_body->ApplyTorque(torque, true);
        if (m_body->GetType() == b2_dynamicBody) m_torque += torque;
    } else {
        m_body->ApplyAngularImpulse(torque, true);
    }
}

// False without a body, so IsSleeping reports true for a component that has none.
bool Rigidbody2D::IsAwake() const {
    return m_body && m_body->IsAwake();
}
void Rigidbody2D::WakeUp() {
    if (m_body) m_body->SetAwake(true);
    m_sleepTime = 0;
}
void Rigidbody2D::Sleep() {
    if (m_body) m_body->SetAwake(false);
    ClearForces();  // Box2D drops a sleeping body's forces
}

// ---- joints and colliders --------------------------------------------------------------------

std::vector<Joint2D*> Rigidbody2D::GetJoints() const {
    std::vector<Joint2D*> joints;
    for (Joint2D* joint : GetObject()->GetComponents<Joint2D>()) {
        if (joint->attachedRigidbody() == this) joints.push_back(joint);
    }
    return joints;
}

std::vector<Joint2D*> Rigidbody2D::GetConnectedJoints() const {
    return m_world ? m_world->JointsConnectedTo(*this) : std::vector<Joint2D*>{};
}

// A joint can turn up in both lists, so the search keeps it from being added twice. The object's
// own joints come first.
std::vector<Joint2D*> Rigidbody2D::GetAttachedJoints() const {
    std::vector<Joint2D*> joints = GetJoints();
    for (Joint2D* joint : GetConnectedJoints()) {
        if (std::find(joints.begin(), joints.end(), joint) == joints.end()) joints.push_back(joint);
    }
    return joints;
}

std::vector<Collider2D*> Rigidbody2D::GetAttachedColliders() const {
    return m_world ? m_world->CollidersOn(*this) : std::vector<Collider2D*>{};
}

}  // namespace engine
