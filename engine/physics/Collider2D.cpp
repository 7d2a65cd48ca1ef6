/*
 * Turns a collider's settings and transform into Box2D fixtures and keeps them matched to the
 * scene. Enabling joins the scene's physics world and attaches: a rigid body is looked up, or a
 * static body made, and the pieces from BuildPieces become fixtures on it. Sync then compares
 * parent, layer, shape, material and pose with the values recorded when they were last applied,
 * and redoes just what differs. Leaving runs the other way, and must detach while the world
 * pointer is still set, since the own body is destroyed through it.
 */
#include "engine/physics/Collider2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {
namespace {

// Box2D welds corners closer than this; a piece must keep three corners apart.
constexpr float kWeldDistance = 0.5f * b2_linearSlop;
// Below this Box2D's centroid computation fails; such slivers get no fixture.
constexpr float kMinShapeArea = 1e-6f;
// A relative pose change smaller than this is rounding, not a move or a rescale.
constexpr float kShapeTolerance = 1e-5f;

b2Vec2 ToB2(Vec2 v) {
    return {v.x, v.y};
}

// Twice the signed area of the triangle o, a, b: positive for a left turn, zero for points in
// line. With o (0,0), a (1,0), b (1,1) it is 1.
float Turn(const b2Vec2& o, const b2Vec2& a, const b2Vec2& b) {
    return b2Cross(a - o, b - o);
}

/// A two-sided segment; false for one Box2D would weld to a point.
bool MakeEdgeShape(const std::vector<Vec2>& points, b2EdgeShape& shape) {
    if (points.size() != 2) return false;
    const b2Vec2 a = ToB2(points[0]), b = ToB2(points[1]);
    if (!a.IsValid() || !b.IsValid() || !(b2DistanceSquared(a, b) >= kWeldDistance * kWeldDistance)) return false;
    shape.SetTwoSided(a, b);
    return true;
}

/// Sets the shape from the points' convex hull; false when Box2D would have to fall back to a
/// default box (fewer than three distinct corners, no area, too many corners).
bool MakePolygonShape(const std::vector<Vec2>& points, b2PolygonShape& shape) {
    std::vector<b2Vec2> unique;
    for (const Vec2& p : points) {
        const b2Vec2 v = ToB2(p);
        if (!std::isfinite(v.x) || !std::isfinite(v.y)) return false;
        // Each point is compared with the corners already kept, so the first of a close group
        // stands for it.
        const bool close = std::any_of(unique.begin(), unique.end(), [&](const b2Vec2& u) {
            return b2DistanceSquared(u, v) < kWeldDistance * kWeldDistance;
        });
        if (!close) unique.push_back(v);
    }
    if (unique.size() < 3) return false;
    // The chain below needs this order: the leftmost point is certain to be a hull corner, so both
    // passes can start or end there.
    std::sort(unique.begin(), unique.end(),
              [](const b2Vec2& a, const b2Vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    // Monotone chain; collinear corners are dropped, as Box2D's own hull does.
    std::vector<b2Vec2> hull(2 * unique.size());
    std::size_t k = 0;
    // Left to right along the lower side. For (0,0), (1,0), (2,0) the turn is 0, so (1,0) is
    // popped.
    for (const b2Vec2& p : unique) {
        while (k >= 2 && Turn(hull[k - 2], hull[k - 1], p) <= 0) --k;
        hull[k++] = p;
    }
    // Back along the upper side, from the last corner but one, because i drops before the body
    // runs. The lower bound k + 1 keeps this pass from popping the finished lower side.
    for (std::size_t i = unique.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && Turn(hull[k - 2], hull[k - 1], unique[i]) <= 0) --k;
        hull[k++] = unique[i];
    }
    // The return pass ends on the starting corner again, so the last entry is cut. Three points in
    // line leave two corners and are refused.
    hull.resize(k - 1);
    if (hull.size() < 3 || hull.size() > b2_maxPolygonVertices) return false;
    float area = 0;
    // The cross products add up to twice the area, positive because the hull runs
    // counter-clockwise. A unit square sums to 2, hence the half below.
    for (std::size_t i = 0; i < hull.size(); ++i) area += b2Cross(hull[i], hull[(i + 1) % hull.size()]);
    if (area * 0.5f < kMinShapeArea) return false;
    shape.Set(hull.data(), static_cast<int32>(hull.size()));
    return true;
}

// tz is left out because depth has no part in a 2D outline.
bool Near(const Affine2D& x, const Affine2D& y) {
    auto close = [](float p, float q) { return std::fabs(p - q) <= kShapeTolerance; };
    return close(x.a, y.a) && close(x.b, y.b) && close(x.c, y.c) && close(x.d, y.d) && close(x.tx, y.tx) &&
           close(x.ty, y.ty);
}

// Rotation and position without scale, which is all a Box2D body can hold. At 90 degrees, (1,0)
// maps to (0,1) plus the position.
Affine2D RigidPose(Vec2 position, float degrees) {
    const float rad = degrees * kDegToRad;
    Affine2D m;
    m.a = std::cos(rad);
    m.b = std::sin(rad);
    m.c = -m.b;
    m.d = m.a;
    m.tx = position.x;
    m.ty = position.y;
    return m;
}

}  // namespace

Collider2D::Collider2D() {
    SetTicking(false);
}

// Run-time members keep their defaults, so a copy starts outside any world. The material is shared
// with the original, not cloned.
Collider2D::Collider2D(const Collider2D& other)
    : Behaviour(other),
      m_isTrigger(other.m_isTrigger),
      m_offset(other.m_offset),
      m_density(other.m_density),
      m_material(other.m_material) {}

Collider2D::~Collider2D() {
    LeaveWorld();
}

// ---- lifecycle -------------------------------------------------------------------------------

void Collider2D::OnEnable() {
    JoinWorld();
}
void Collider2D::OnDisable() {
    LeaveWorld();
}
void Collider2D::OnDestroy() {
    LeaveWorld();
}

// m_world is set before Attach, which refuses to run without it. If attaching fails the collider
// stays in the world, and Sync tries again.
void Collider2D::JoinWorld() {
    if (m_world || !IsActiveAndEnabled()) return;
    Scene* scene = GetObject()->GetScene();
    if (!scene || !scene->IsLive()) return;
    m_world = &PhysicsWorld::Of(*scene);
    m_world->Add(*this);
    Attach();
}

// A repeated call returns at once, which lets OnDisable, OnDestroy and the destructor all use it.
void Collider2D::LeaveWorld() {
    if (!m_world) return;
    Detach();
    m_world->Remove(*this);
    m_world = nullptr;
}

// ---- attachment ------------------------------------------------------------------------------

Rigidbody2D* Collider2D::FindRigidbody() const {
    for (const Transform* t = transform(); t; t = t->parent()) {
        for (Rigidbody2D* body : t->GetObject()->GetComponents<Rigidbody2D>()) {
            if (!body->m_destroyed) return body;
        }
    }
    return nullptr;
}

// Before attachment this gives the body the collider would look for, not one it has fixtures on.
Rigidbody2D* Collider2D::attachedRigidbody() const {
    return m_attached ? m_rigidbody.Get() : FindRigidbody();
}

// Leaves m_attached false when the rigid body has no Box2D body or belongs to another world.
void Collider2D::Attach() {
    if (m_attached || !m_world) return;
    const Transform* t = transform();
    Rigidbody2D* body = FindRigidbody();
    if (body) {
        // The body may not have woken yet (it comes later on the object): make it now.
        if (!body->EnsureBody() || body->m_world != m_world) return;
    } else {
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position = ToB2(t->position().xy());
        def.angle = t->rotation() * kDegToRad;
        m_ownBody = m_world->Box2D().CreateBody(&def);
        // Recorded so that the first pose check does not move a body that was just placed here.
        m_syncedPosition = t->position().xy();
        m_syncedRotation = t->rotation();
    }
    m_rigidbody = Ref<Rigidbody2D>(body);
    m_attachedParent = t->parent() ? t->parent()->Handle() : HandleId{};
    m_attached = true;
    CreateFixtures();
}

// Fixtures go first: destroying the body would free them and leave m_fixtures dangling. The rigid
// body reference is reset afterwards because DestroyFixtures still needs it to refresh the mass.
void Collider2D::Detach() {
    if (!m_attached) return;
    DestroyFixtures();
    if (m_ownBody && m_world) m_world->Box2D().DestroyBody(m_ownBody);
    m_ownBody = nullptr;
    m_rigidbody.Reset();
    m_attached = false;
}

b2Body* Collider2D::currentBody() const {
    if (m_ownBody) return m_ownBody;
    const Rigidbody2D* body = m_rigidbody.Get();
    return body ? body->m_body : nullptr;
}

Affine2D Collider2D::shapeTransform() const {
    const Transform* t = transform();
    const Rigidbody2D* body = m_rigidbody.Get();
    // Here the body already carries position and rotation, so scale alone remains: a scale of
    // (2,3) maps local (1,1) to (2,3).
    if (body == nullptr || body->GetObject() == GetObject()) {
        const Vec3 scale = t->lossyScale();
        Affine2D m;
        m.a = scale.x;
        m.d = scale.y;
        return m;
    }
    // On a child of the body's object: the outline sits where the child is relative to the body.
    const Transform* bt = body->transform();
    // The inverse removes the body's position and rotation but not its object's scale, which stays
    // in the outline. With an unrotated body at (10,0) and a child at (12,0), tx is 2.
    return RigidPose(bt->position().xy(), bt->rotation()).Inverse() * t->localToWorld();
}

void Collider2D::CreateFixtures() {
    b2Body* body = currentBody();
    if (!body) return;
    // Recorded before the pieces are built, so an outline whose pieces are all refused is not
    // retried until something changes.
    m_appliedShape = shapeTransform();
    m_appliedMaterial = effectiveMaterial();
    m_appliedLayer = GetObject()->layer();
    std::vector<Piece> pieces;
    BuildPieces(m_appliedShape, pieces);
    for (const Piece& piece : pieces) {
        b2FixtureDef def;
        // Box2D sums mass in floats and asserts when a small piece far from the body origin loses
        // its inertia to rounding; the body's mass is summed by Rigidbody2D instead.
        def.density = 0;
        def.friction = m_appliedMaterial.friction;
        def.restitution = m_appliedMaterial.bounciness;
        def.isSensor = m_isTrigger;
        def.userData.pointer = reinterpret_cast<std::uintptr_t>(this);
        // Declared outside the branches because def.shape only points at one of them until
        // CreateFixture clones it.
        b2CircleShape circle;
        b2PolygonShape polygon;
        b2EdgeShape edge;
        if (piece.edge) {
            if (!MakeEdgeShape(piece.points, edge)) continue;
            def.shape = &edge;
        } else if (piece.circle) {
            // Written as a negated test so that a NaN radius is refused too.
            if (!(piece.radius >= kWeldDistance)) continue;
            circle.m_p = ToB2(piece.center);
            circle.m_radius = piece.radius;
            def.shape = &circle;
        } else {
            if (!MakePolygonShape(piece.points, polygon)) continue;
            def.shape = &polygon;
        }
        m_fixtures.push_back(body->CreateFixture(&def));
    }
    if (Rigidbody2D* rigidbody = m_rigidbody.Get()) rigidbody->RefreshMass();
}

void Collider2D::DestroyFixtures() {
    // Transform marks start at 1, so 0 matches none and the next Sync compares again.
    m_shapeStamp = m_poseStamp = 0;
    if (m_fixtures.empty()) return;
    for (b2Fixture* fixture : m_fixtures) fixture->GetBody()->DestroyFixture(fixture);
    m_fixtures.clear();
    if (Rigidbody2D* rigidbody = m_rigidbody.Get()) rigidbody->RefreshMass();
}

void Collider2D::RebuildShapes() {
    if (!m_attached) return;
    DestroyFixtures();
    CreateFixtures();
}

// Drops the pointer without destroying anything, so DestroyFixtures cannot later touch a freed
// fixture.
void Collider2D::ForgetFixture(const b2Fixture* fixture) {
    std::erase(m_fixtures, fixture);
}

// ---- pre-step sync ---------------------------------------------------------------------------

void Collider2D::Sync() {
    if (!m_world) return;
    if (!m_attached) {
        Attach();
        return;
    }
    const Transform* t = transform();
    const HandleId parent = t->parent() ? t->parent()->Handle() : HandleId{};
    const Rigidbody2D* body = m_rigidbody.Get();
    // With no own body, the fixtures lived on the rigid body and went with it.
    const bool lostBody = m_ownBody == nullptr && (body == nullptr || body->m_body == nullptr);
    if (lostBody || parent != m_attachedParent) {
        // A new parent may still lead to the same body, as when moving between two of its
        // children. The attachment is then kept and the shape check below picks up the new pose.
        if (lostBody || FindRigidbody() != body) {
            Detach();
            Attach();
            return;
        }
        m_attachedParent = parent;
    }
    if (GetObject()->layer() != m_appliedLayer) {
        m_appliedLayer = GetObject()->layer();
        for (b2Fixture* fixture : m_fixtures) fixture->Refilter();
        if (Rigidbody2D* rigidbody = m_rigidbody.Get()) rigidbody->MarkFlightDirty();
    }
    // On the body's own object the outline follows the scales alone; below it, the poses too.
    const bool onBodyObject = body == nullptr || body->GetObject() == GetObject();
    const std::uint64_t shapeStamp = onBodyObject ? t->ScaleStamp() : t->WorldStamp();
    // The mark is the cheap test and Near the exact one: when a body moves with its children,
    // their world marks rise but the relative outline stays.
    if (shapeStamp != m_shapeStamp && !Near(shapeTransform(), m_appliedShape)) {
        DestroyFixtures();
        CreateFixtures();
    } else if (effectiveMaterial() != m_appliedMaterial) {
        ApplyMaterial();
    }
    // Stored after the rebuild, because DestroyFixtures sets it to zero.
    m_shapeStamp = shapeStamp;
    if (m_ownBody) SyncOwnBodyPose(false);
}

void Collider2D::SyncOwnBodyPose(bool force) {
    const Transform* t = transform();
    const std::uint64_t stamp = t->WorldStamp();
    if (!force && stamp == m_poseStamp) return;
    m_poseStamp = stamp;
    const Vec2 position = t->position().xy();
    const float rotation = t->rotation();
    // A mark can rise without a move, for example on a scale change; comparing values avoids a
    // needless SetTransform.
    if (!force && position == m_syncedPosition && rotation == m_syncedRotation) return;
    m_ownBody->SetTransform(ToB2(position), rotation * kDegToRad);
    m_syncedPosition = position;
    m_syncedRotation = rotation;
}

void Collider2D::ApplyMaterial() {
    m_appliedMaterial = effectiveMaterial();
    for (b2Fixture* fixture : m_fixtures) {
        fixture->SetFriction(m_appliedMaterial.friction);
        fixture->SetRestitution(m_appliedMaterial.bounciness);
    }
    // Contacts mix the two materials when they begin; running ones must mix again.
    if (b2Body* body = currentBody()) {
        // The list covers the whole body, which may carry other colliders' fixtures, hence the
        // ownership test.
        for (b2ContactEdge* edge = body->GetContactList(); edge; edge = edge->next) {
            b2Contact* contact = edge->contact;
            const auto mine = [&](const b2Fixture* f) {
                return std::find(m_fixtures.begin(), m_fixtures.end(), f) != m_fixtures.end();
            };
            if (mine(contact->GetFixtureA()) || mine(contact->GetFixtureB())) {
                contact->ResetFriction();
                contact->ResetRestitution();
            }
        }
    }
}

// ---- settings and queries --------------------------------------------------------------------

void Collider2D::SetIsTrigger(bool trigger) {
    m_isTrigger = trigger;
    for (b2Fixture* fixture : m_fixtures) fixture->SetSensor(trigger);
}

void Collider2D::SetOffset(Vec2 offset) {
    m_offset = offset;
    RebuildShapes();
}

void Collider2D::SetDensity(float density) {
    m_density = density;
    // Fixtures are made with zero density, so only the rigid body's mass sum has to follow.
    if (Rigidbody2D* body = m_rigidbody.Get()) body->RefreshMass();
}

void Collider2D::SetSharedMaterial(std::shared_ptr<PhysicsMaterial2D> material) {
    m_material = std::move(material);
    if (m_attached) ApplyMaterial();
}

// Returned by value, so the recorded copy lets Sync notice a shared material edited in place.
PhysicsMaterial2D Collider2D::effectiveMaterial() const {
    return m_material ? *m_material : PhysicsMaterial2D{};
}

Rect Collider2D::bounds() const {
    if (m_fixtures.empty()) {
        const Vec2 p = transform() ? transform()->position().xy() : Vec2{};
        return {p.x, p.y, 0, 0};
    }
    constexpr float kHuge = std::numeric_limits<float>::max();
    // Starts inside out, so the first box replaces both corners.
    b2Vec2 lower(kHuge, kHuge), upper(-kHuge, -kHuge);
    for (const b2Fixture* fixture : m_fixtures) {
        const b2Shape* shape = fixture->GetShape();
        for (int child = 0; child < shape->GetChildCount(); ++child) {
            b2AABB box;
            shape->ComputeAABB(&box, fixture->GetBody()->GetTransform(), child);
            lower = b2Min(lower, box.lowerBound);
            upper = b2Max(upper, box.upperBound);
        }
    }
    return {lower.x, lower.y, upper.x - lower.x, upper.y - lower.y};
}

// False without fixtures, and for edges too, since a Box2D edge contains no points.
bool Collider2D::OverlapPoint(Vec2 worldPoint) const {
    return std::any_of(m_fixtures.begin(), m_fixtures.end(),
                       [&](const b2Fixture* f) { return f->TestPoint(ToB2(worldPoint)); });
}

int Collider2D::OverlapCollider(const ContactFilter2D& filter, std::vector<Collider2D*>& results) const {
    return Physics::OverlapCollider(*this, filter, results);
}

}  // namespace engine
