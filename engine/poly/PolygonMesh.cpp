/*
 * Builds vertices, triangle indices and uvs from one normalised copy of the outline, so all three
 * refer to the same points.
 */
#include "engine/poly/PolygonMesh.h"

namespace engine {

MeshData BuildMesh(const Polygon& polygon, Vec2 uvScale, Vec2 uvOffset, TriangulationMode mode) {
    const Polygon outline = polygon.Normalised();
    MeshData mesh;
    if (outline.Empty()) {
        return mesh;
    }
    mesh.vertices = outline.Points();
    mesh.indices = TriangulateOutline(mesh.vertices, mode);
    const Rect bounds = outline.Bounds();
    mesh.uvs.reserve(mesh.vertices.size());
    for (const Vec2 v : mesh.vertices) {
        // With bounds starting at x 2 and 4 wide, a vertex at x 3 gets u 0.25 before tiling.
        const float u = bounds.width > 0 ? (v.x - bounds.x) / bounds.width : 0;
        const float w = bounds.height > 0 ? (v.y - bounds.y) / bounds.height : 0;
        mesh.uvs.emplace_back(u * uvScale.x + uvOffset.x, w * uvScale.y + uvOffset.y);
    }
    return mesh;
}

}  // namespace engine
