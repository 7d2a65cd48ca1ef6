#pragma once
// Position, z-rotation and scale of a scene object relative to its parent, and the tree of
// children. World values are computed through the parents on request and kept until something on
// the way up changes.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

/// A 2D affine map (with z carried along): world = parent * local.
struct Affine2D {
    float a = 1, b = 0, c = 0, d = 1;  // linear part: x' = a*x + c*y, y' = b*x + d*y
    float tx = 0, ty = 0, tz = 0;
    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    Affine2D operator*(const Affine2D& o) const;
    Affine2D Inverse() const;
};

class Transform final : public ComponentOf<Transform, Component> {
public:
    Transform() { SetTicking(false); }
    /// Local values and tree; the copy's change marks are its own.
    Transform(const Transform& other);
    Transform& operator=(const Transform&) = delete;

    // Local values, relative to the parent.
    Vec3 localPosition() const { return m_localPosition; }
    void SetLocalPosition(Vec3 p) {
        m_localPosition = p;
        Touch();
    }
    float localRotation() const { return m_localRotation; }  // degrees around z
    void SetLocalRotation(float degrees) {
        m_localRotation = degrees;
        Touch();
    }
    Vec3 localScale() const { return m_localScale; }
    void SetLocalScale(Vec3 s) {
        m_localScale = s;
        TouchTree();
    }

    /// Rises whenever this transform or one above it changes (position, rotation, scale, parent):
    /// equal marks mean the same world pose.
    std::uint64_t WorldStamp() const;
    /// Rises whenever a scale or a parent on the way up changes.
    std::uint64_t ScaleStamp() const;
    /// This transform's own mark; right after one of its setters it is its WorldStamp too.
    std::uint64_t OwnStamp() const { return m_stamp; }

    // World values.
    Vec3 position() const;
    void SetPosition(Vec3 world);
    float rotation() const;
    void SetRotation(float worldDegrees);
    /// Product of the scales up the tree (exact without rotated non-uniform parents).
    Vec3 lossyScale() const;
    Affine2D localToWorld() const;
    Affine2D worldToLocal() const { return localToWorld().Inverse(); }
    Vec2 TransformPoint(Vec2 local) const { return localToWorld().Apply(local); }
    Vec2 InverseTransformPoint(Vec2 world) const { return worldToLocal().Apply(world); }
    Vec2 TransformDirection(Vec2 local) const { return Rotate(local, rotation()); }

    // Tree.
    Transform* parent() const { return m_parent.Get(); }
    /// Re-parents; with worldPositionStays the world position, rotation and scale are kept. The
    /// child's tree moves into the parent's scene (under a survivor it survives scene loads).
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children().size()); }
    Transform* GetChild(int index) const;
    std::vector<Transform*> children() const;
    /// The live children in order, without making a list (fn must not change the tree).
    template <class F>
    void ForEachChild(F&& fn) const {
        for (const Ref<Transform>& child : m_children) {
            if (Transform* t = child.Get()) fn(*t);
        }
    }
    /// A direct child by name, or null.
    Transform* Find(std::string_view name) const;
    bool IsChildOf(const Transform* ancestor) const;
    Transform* root();

private:
    friend class Engine;
    friend class SceneObject;
    void Touch() { m_stamp = ++s_stampClock; }
    // A change that may rescale everything below as well as move it (a scale or a parent).
    void TouchTree() {
        Touch();
        m_scaleStamp = m_stamp;
    }

    inline static std::uint64_t s_stampClock = 0;  // main loop only, like every transform
    Vec3 m_localPosition{0, 0, 0};
    float m_localRotation = 0;
    Vec3 m_localScale{1, 1, 1};
    Ref<Transform> m_parent;
    std::vector<Ref<Transform>> m_children;
    std::uint64_t m_stamp = ++s_stampClock;
    std::uint64_t m_scaleStamp = m_stamp;
    // localToWorld as of m_worldStampCached under m_worldParentCached.
    mutable Affine2D m_world;
    mutable std::uint64_t m_worldStampCached = 0;
    mutable const Transform* m_worldParentCached = nullptr;
};

}  // namespace engine
