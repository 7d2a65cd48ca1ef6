/*
 * Computes world poses from local values by walking up the parents, and keeps both sides of each
 * parent link in step when SetParent changes it. Setters stamp only the transform they change,
 * from one shared rising counter, and readers take the largest stamp on the way up, so no change
 * has to be pushed down to children. World setters convert to the parent's space and go through
 * the local setters, which keeps the stamps right.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"

namespace engine {

// The right-hand map applies first. With a = d = 2 and tx = 10 here and an unscaled o with tx = 3,
// the result has tx = 2 * 3 + 10 = 16.
Affine2D Affine2D::operator*(const Affine2D& o) const {
    Affine2D r;
    r.a = a * o.a + c * o.b;
    r.b = b * o.a + d * o.b;
    r.c = a * o.c + c * o.d;
    r.d = b * o.c + d * o.d;
    r.tx = a * o.tx + c * o.ty + tx;
    r.ty = b * o.tx + d * o.ty + ty;
    r.tz = tz + o.tz;
    return r;
}

Affine2D Affine2D::Inverse() const {
    const float det = a * d - b * c;
    Affine2D r;
    // A scale of 0 on either axis makes the determinant 0; the identity is returned instead of
    // dividing by it.
    if (std::fabs(det) < 1e-12f) return r;
    const float inv = 1.0f / det;
    r.a = d * inv;
    r.b = -b * inv;
    r.c = -c * inv;
    r.d = a * inv;
    // The shift is undone in the inverted linear space: a = d = 2 with tx = 10 gives -(0.5 * 10) =
    // -5, which takes 16 back to 3.
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    r.tz = -tz;
    return r;
}

// Scale applies before rotation. At 90 degrees with scale (2, 1), a and d are about 0, b is 2 and
// c is -1, so (1, 0) lands on (0, 2).
static Affine2D LocalMatrix(Vec3 position, float degrees, Vec3 scale) {
    const float rad = degrees * kDegToRad;
    const float cs = std::cos(rad), sn = std::sin(rad);
    Affine2D m;
    m.a = cs * scale.x;
    m.b = sn * scale.x;
    m.c = -sn * scale.y;
    m.d = cs * scale.y;
    m.tx = position.x;
    m.ty = position.y;
    m.tz = position.z;
    return m;
}

// The tree references still name the original's parent and children at this point. The stamps and
// the cached matrix take their defaults, so the first localToWorld computes afresh.
Transform::Transform(const Transform& other)
    : ComponentOf(other),
      m_localPosition(other.m_localPosition),
      m_localRotation(other.m_localRotation),
      m_localScale(other.m_localScale),
      m_parent(other.m_parent),
      m_children(other.m_children) {}

// One clock serves all transforms, so the largest stamp is the latest change: 5 here, 9 on the
// parent and 3 on the root give 9.
std::uint64_t Transform::WorldStamp() const {
    std::uint64_t stamp = m_stamp;
    for (const Transform* p = parent(); p; p = p->parent()) stamp = std::max(stamp, p->m_stamp);
    return stamp;
}

std::uint64_t Transform::ScaleStamp() const {
    std::uint64_t stamp = m_scaleStamp;
    for (const Transform* p = parent(); p; p = p->parent()) stamp = std::max(stamp, p->m_scaleStamp);
    return stamp;
}

Affine2D Transform::localToWorld() const {
    // Bodies write poses and every reader asks again: the trigonometry runs once per change.
    const std::uint64_t stamp = WorldStamp();
    const Transform* p = parent();
    // A parent reference that goes null raises no stamp, and the maximum may stay the same when
    // this transform's own stamp was the largest. Comparing the parent pointer catches that case.
    if (stamp != m_worldStampCached || p != m_worldParentCached) {
        const Affine2D local = LocalMatrix(m_localPosition, m_localRotation, m_localScale);
        m_world = p ? p->localToWorld() * local : local;
        m_worldStampCached = stamp;
        m_worldParentCached = p;
    }
    return m_world;
}

Vec3 Transform::position() const {
    const Transform* p = parent();
    if (!p) return m_localPosition;
    const Affine2D m = p->localToWorld();
    const Vec2 xy = m.Apply({m_localPosition.x, m_localPosition.y});
    return {xy.x, xy.y, m.tz + m_localPosition.z};
}

void Transform::SetPosition(Vec3 world) {
    const Transform* p = parent();
    if (!p) {
        SetLocalPosition(world);
        return;
    }
    const Affine2D inv = p->localToWorld().Inverse();
    const Vec2 xy = inv.Apply({world.x, world.y});
    // inv.tz is the parent's z negated, so adding it subtracts the parent's z.
    SetLocalPosition({xy.x, xy.y, world.z + inv.tz});
}

// Angles add up without wrapping: 350 on the parent and 20 here give 370.
float Transform::rotation() const {
    const Transform* p = parent();
    return p ? p->rotation() + m_localRotation : m_localRotation;
}

void Transform::SetRotation(float worldDegrees) {
    const Transform* p = parent();
    SetLocalRotation(p ? worldDegrees - p->rotation() : worldDegrees);
}

Vec3 Transform::lossyScale() const {
    const Transform* p = parent();
    if (!p) return m_localScale;
    const Vec3 ps = p->lossyScale();
    return {ps.x * m_localScale.x, ps.y * m_localScale.y, ps.z * m_localScale.z};
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent()) return;
    if (newParent && newParent->IsChildOf(this)) return;  // would make a cycle
    Vec3 worldPos{}, worldScale{};
    float worldRot = 0;
    // These must be read before the link changes, as afterwards they would be computed through the
    // new parent.
    if (worldPositionStays) {
        worldPos = position();
        worldRot = rotation();
        worldScale = lossyScale();
    }
    if (Transform* old = parent()) {
        std::erase_if(old->m_children, [this](const Ref<Transform>& c) { return c.Get() == this || !c; });
    }
    m_parent = Ref<Transform>(newParent);
    // Local values may stay as they are, yet the pose and scale above have changed, so both stamps
    // must rise.
    TouchTree();
    if (newParent) newParent->m_children.emplace_back(this);
    // A tree lives in one scene: the child goes (or stays) wherever its new parent is.
    if (newParent && newParent->GetObject()->GetScene() != GetObject()->GetScene() && Engine::HasCurrent()) {
        Engine::Current().MoveToScene(*GetObject(), *newParent->GetObject()->GetScene());
    }
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        const Vec3 ps = newParent ? newParent->lossyScale() : Vec3{1, 1, 1};
        // A world scale of 6 under a parent scale of 2 becomes a local 3. A parent scale near 0
        // cannot be divided out, so the world value is then used as the local one.
        auto div = [](float v, float by) { return std::fabs(by) < 1e-12f ? v : v / by; };
        SetLocalScale({div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)});
    }
}

// Dead references are not counted, so an index matches the list from children(); a negative or too
// large index gives null.
Transform* Transform::GetChild(int index) const {
    int seen = 0;
    for (const Ref<Transform>& child : m_children) {
        if (Transform* t = child.Get()) {
            if (seen++ == index) return t;
        }
    }
    return nullptr;
}

std::vector<Transform*> Transform::children() const {
    std::vector<Transform*> result;
    result.reserve(m_children.size());
    for (const Ref<Transform>& child : m_children) {
        if (Transform* t = child.Get()) result.push_back(t);
    }
    return result;
}

Transform* Transform::Find(std::string_view name) const {
    for (const Ref<Transform>& child : m_children) {
        if (Transform* t = child.Get(); t && t->name() == name) return t;
    }
    return nullptr;
}

// A transform counts as a child of itself, which is how SetParent also refuses to parent an object
// to itself. A null ancestor gives false.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent()) {
        if (t == ancestor) return true;
    }
    return false;
}

Transform* Transform::root() {
    Transform* t = this;
    while (Transform* p = t->parent()) t = p;
    return t;
}

}  // namespace engine
