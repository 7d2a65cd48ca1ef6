#pragma once
// Flat triangle meshes of outlines, ready for a renderer to upload.
#include <vector>

#include "engine/core/Math.h"
#include "engine/poly/Polygon.h"
#include "engine/poly/Triangulation.h"

namespace engine {

struct MeshData {
    std::vector<Vec2> vertices;  ///< the normalised outline, in the polygon's own coordinates
    std::vector<Vec2> uvs;       ///< one per vertex
    std::vector<int> indices;    ///< counter-clockwise triangles
};

/// Triangulates the outline. Vertices stay where the polygon is, so the mesh matches a collider made
/// from the same polygon; uv = (vertex - bounds min) / bounds size, then * uvScale + uvOffset
/// (texture tiling and shift). An axis of zero size maps to uvOffset. Empty for a degenerate outline.
MeshData BuildMesh(const Polygon& polygon, Vec2 uvScale, Vec2 uvOffset, TriangulationMode mode);

}  // namespace engine
