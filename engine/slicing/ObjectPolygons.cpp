/*
 * Carries outlines both ways between scene objects and the polygon code. On the way out, a
 * collider's shape is read as points in the object's local space with the collider's offset
 * already added; on the way back, a polygon becomes a mesh or a polygon collider, and the
 * collider's offset is taken off again. PoseOf supplies the pose for both directions of the world
 * conversion. Joint lists hold copies of each joint's anchors beside a Ref to the joint, so they
 * do not follow later changes to the anchors.
 */
#include "engine/slicing/ObjectPolygons.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/poly/PolygonMesh.h"
#include "engine/render/MeshFilter.h"

namespace engine {
namespace {

// One corner every 15 degrees.
constexpr int kCircleCorners = 24;

std::vector<JointInfo> Describe(const std::vector<Joint2D*>& joints) {
    std::vector<JointInfo> result;
    result.reserve(joints.size());
    for (Joint2D* joint : joints) {
        result.push_back({Ref<Joint2D>(joint), joint->kind(), joint->anchor(), joint->connectedAnchor()});
    }
    return result;
}

}  // namespace

// With several colliders on one object the order of these tests decides: polygon before box, box
// before circle. An object with some other collider also reports None.
ColliderKind ObjectPolygons::KindOf(const SceneObject& object) {
    if (object.GetComponent<PolygonCollider2D>()) return ColliderKind::Polygon;
    if (object.GetComponent<BoxCollider2D>()) return ColliderKind::Box;
    if (object.GetComponent<CircleCollider2D>()) return ColliderKind::Circle;
    return ColliderKind::None;
}

// Paths with fewer than three points are dropped, so the result can be shorter than pathCount()
// and its indices need not match the path indices. It is empty when there is no polygon collider.
std::vector<Polygon> ObjectPolygons::PolygonsFromCollider(const SceneObject& object) {
    std::vector<Polygon> polygons;
    if (const auto* collider = object.GetComponent<PolygonCollider2D>()) {
        for (int i = 0; i < collider->pathCount(); ++i) {
            std::vector<Vec2> points = collider->GetPath(i);
            for (Vec2& p : points) p += collider->offset();
            if (points.size() >= 3) polygons.emplace_back(std::move(points));
        }
    }
    return polygons;
}

std::optional<Polygon> ObjectPolygons::PolygonFromCollider(const SceneObject& object, ColliderKind kind) {
    switch (kind) {
        case ColliderKind::Polygon: {
            std::vector<Polygon> paths = PolygonsFromCollider(object);
            if (paths.empty()) return std::nullopt;
            // Paths are compared by area alone, and the first wins a tie; the other paths, holes
            // included, are left out of the result.
            return *std::max_element(paths.begin(), paths.end(),
                                     [](const Polygon& a, const Polygon& b) { return a.Area() < b.Area(); });
        }
        case ColliderKind::Box: {
            const auto* box = object.GetComponent<BoxCollider2D>();
            if (!box) return std::nullopt;
            const Vec2 h = box->size() * 0.5f, c = box->offset();
            // Counter-clockwise from the lower left with y up: size (4, 2) and offset (1, 0) give
            // (-1, -1), (3, -1), (3, 1), (-1, 1).
            return Polygon({{c.x - h.x, c.y - h.y}, {c.x + h.x, c.y - h.y}, {c.x + h.x, c.y + h.y}, {c.x - h.x, c.y + h.y}});
        }
        case ColliderKind::Circle: {
            const auto* circle = object.GetComponent<CircleCollider2D>();
            if (!circle) return std::nullopt;
            std::vector<Vec2> points;
            for (int i = 0; i < kCircleCorners; ++i) {
                // Step 6 is a quarter turn and the last step, 23, stops at 345 degrees, so the
                // first corner is not repeated at the end.
                const float a = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / kCircleCorners;
                points.push_back(circle->offset() + Vec2{std::cos(a), std::sin(a)} * circle->radius());
            }
            return Polygon(std::move(points));
        }
        default:
            return std::nullopt;
    }
}

// Flattens the transform to 2D: z is dropped from position and scale. ToWorld and ToLocal both go
// through here, so they work from the same pose.
Pose2D ObjectPolygons::PoseOf(const Transform& transform) {
    const Vec3 p = transform.position();
    const Vec3 s = transform.lossyScale();
    return Pose2D{{p.x, p.y}, transform.rotation(), {s.x, s.y}};
}

Polygon ObjectPolygons::ToWorld(const Polygon& local, const Transform& transform) {
    return local.ToWorld(PoseOf(transform));
}

Polygon ObjectPolygons::ToLocal(const Polygon& world, const Transform& transform) {
    return world.ToLocal(PoseOf(transform));
}

void ObjectPolygons::MeshFromPolygon(const Polygon& local, SceneObject& object, Vec2 uvScale, Vec2 uvOffset,
                                     TriangulationMode mode) {
    MeshFilter* filter = object.GetComponent<MeshFilter>();
    if (!filter) filter = object.AddComponent<MeshFilter>();
    filter->SetMesh(BuildMesh(local, uvScale, uvOffset, mode));
}

PolygonCollider2D* ObjectPolygons::ColliderFromPolygon(const Polygon& local, SceneObject& object) {
    PolygonCollider2D* collider = object.GetComponent<PolygonCollider2D>();
    if (!collider) collider = object.AddComponent<PolygonCollider2D>();
    std::vector<Vec2> points = local.Points();
    // The collider keeps its offset, so it is subtracted here; PolygonsFromCollider adds it back
    // and gets the same outline, up to float rounding.
    for (Vec2& p : points) p -= collider->offset();
    // Cut to one path first, so no outline from an earlier shape stays beside the new one.
    collider->SetPathCount(1);
    collider->SetPath(0, std::move(points));
    return collider;
}

std::vector<JointInfo> ObjectPolygons::JointsOf(const SceneObject& object) {
    return Describe(object.GetComponents<Joint2D>());
}

std::vector<JointInfo> ObjectPolygons::JointsConnectedTo(const Rigidbody2D& body) {
    return Describe(body.GetAttachedJoints());
}

}  // namespace engine
