#pragma once
// The polygon library's side that touches scene objects: reading an object's collider as
// polygons, giving an object a mesh or a collider made from a polygon, converting polygons between
// an object's coordinates and the world, and the joints that hold a body.
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/poly/Polygon.h"
#include "engine/poly/Pose2D.h"
#include "engine/poly/Triangulation.h"

namespace engine {

class SceneObject;
class Transform;
class PolygonCollider2D;
class Rigidbody2D;
class Joint2D;
enum class JointKind;

/// Which collider an object has; the numbers are stable, so a program may store them.
enum class ColliderKind { Polygon = 0, Box = 1, Circle = 2, Capsule = 3, Edge = 4, None = 5 };

/// A joint as the slicing code sees it.
struct JointInfo {
    Ref<Joint2D> joint;
    JointKind kind;
    Vec2 anchor;           // in the joint object's coordinates
    Vec2 connectedAnchor;  // in the connected body's object's coordinates
};

/// The objects one slice made: empty from a point, filled with the pieces once they exist.
struct ObjectSlice {
    Vec2 point;
    std::vector<Ref<SceneObject>> pieces;
    static ObjectSlice FromPoint(Vec2 point) { return ObjectSlice{point, {}}; }
};

class ObjectPolygons {
public:
    static ColliderKind KindOf(const SceneObject& object);
    /// One polygon per path of the object's polygon collider, in its local coordinates.
    static std::vector<Polygon> PolygonsFromCollider(const SceneObject& object);
    /// The collider's outline as one polygon in local coordinates (box and circle colliders too;
    /// of several paths, the largest). None without a collider.
    static std::optional<Polygon> PolygonFromCollider(const SceneObject& object, ColliderKind kind);
    static std::optional<Polygon> PolygonFromCollider(const SceneObject& object) {
        return PolygonFromCollider(object, KindOf(object));
    }

    static Pose2D PoseOf(const Transform& transform);
    static Polygon ToWorld(const Polygon& local, const Transform& transform);
    static Polygon ToLocal(const Polygon& world, const Transform& transform);

    /// Replaces the object's mesh (a MeshFilter, added if missing) with the triangulated polygon.
    static void MeshFromPolygon(const Polygon& local, SceneObject& object, Vec2 uvScale, Vec2 uvOffset,
                                TriangulationMode mode);
    /// Sets the object's polygon collider (added if missing) to the one outline.
    static PolygonCollider2D* ColliderFromPolygon(const Polygon& local, SceneObject& object);

    /// Joints on the object.
    static std::vector<JointInfo> JointsOf(const SceneObject& object);
    /// Joints that hold the body: its own and those of other bodies connected to it.
    static std::vector<JointInfo> JointsConnectedTo(const Rigidbody2D& body);
};

}  // namespace engine
