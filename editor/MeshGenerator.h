#pragma once
// Turns a flat polygon on a scene object into a mesh: ear clipping for the inside, an optional rim
// of constant width around the outline (mitred at concave corners, rounded at convex ones), and
// the outline handed on to a polygon collider and to a line renderer that draws it as a rail.
// The editor calls the operations that begin with User; the mesh is also rebuilt when the
// component is enabled.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class MeshFilter;
}

namespace PlanarMeshGenerator {

/// One corner still in the ear clipping's working list.
struct ClippingElem {
    engine::Vec3 pt;
    std::int32_t ind = 0;  // its index in the input
};

class MeshGenerator : public engine::ComponentOf<MeshGenerator> {
public:
    /// Corners in the object's local x-y plane, counter-clockwise; at least 3.
    std::vector<engine::Vec2> points;
    engine::Ref<engine::MeshFilter> meshFilter;
    /// Copies of the object keep one mesh; when false every rebuild gives the object its own.
    bool linkedToClones = false;
    /// linkedToClones as it was when the mesh was last created.
    bool wasLinkedToClones = true;
    bool generateRim = false;
    float rimWidth = 0.7f;
    /// The second texture coordinate's x of every rim vertex.
    float rimFadeModifier = 1.5f;
    // The mesh being built: corners first, then rim vertices in the order they were made.
    std::vector<engine::Vec3> vertices;
    std::vector<std::int32_t> tris;
    std::vector<engine::Vec2> rimUV;
    /// Vertices below this index are the polygon's corners, the rest belong to the rim.
    std::int32_t numOfPolygonPointsOnLastMesh = 0;

    /// Builds when the holder or the points were missing or the object was just unlinked from its
    /// clones; true when a mesh was built.
    bool Setup();
    /// Back to the defaults and the default triangle.
    void Reset();
    /// The editor's rebuild: mesh, collider and rail.
    void UserRebuildMesh();
    void BuildMesh();
    /// Triangle indices (three per triangle, clockwise for counter-clockwise input); a polygon
    /// without an ear left keeps only the triangles found so far.
    std::vector<std::int32_t> EarClipping(const std::vector<engine::Vec3>& pts) const;
    void GenerateRimMesh();
    void AddPolygonCollider();
    void SetRail();
    /// Gives the child "Electric" the same line as the object's rail.
    void UserCopyElectricPos();
    /// Both indices are kept for the editor's calls; they select nothing.
    void AddEdgeCollider(int startIndex, int endIndex);
    void GenerateMeshCollider();
    /// The object's mesh holder, added if missing, with an empty mesh if it had none.
    engine::MeshFilter* GetMeshFilter();

    /// Degrees from a to b in the x-y plane, negative when axis points against a x b.
    static float SignedAngleBetween(engine::Vec3 a, engine::Vec3 b, engine::Vec3 axis);
    /// Q inside the triangle A, B, K: the edges A-B and A-K count as inside, B-K does not; a
    /// degenerate triangle holds nothing.
    static bool PointInTri2(engine::Vec2 A, engine::Vec2 B, engine::Vec2 K, engine::Vec2 Q);

private:
    void OnEnable() override;

    /// Whether the vertices can make an outline for a collider; logs when they cannot.
    bool CanMakeCollider() const;
    /// The collider outline: the rim's outer vertices when there is a rim, else every vertex.
    std::vector<engine::Vec2> OutlineForCollider() const;
    void InteriorRimStep(int i, int prev, engine::Vec2 toPrev, engine::Vec2 toNext, float theta);
    void ExteriorRimStep(int i, int prev, engine::Vec2 toPrev, engine::Vec2 toNext);
    void AppendRimVertex(engine::Vec2 p);
    void AppendTriangle(std::int32_t a, std::int32_t b, std::int32_t c);
};

}  // namespace PlanarMeshGenerator
