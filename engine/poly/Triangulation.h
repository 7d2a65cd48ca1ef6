#pragma once
// Triangle lists for polygon meshes and for splitting outlines into convex physics shapes.
#include <vector>

#include "engine/core/Math.h"
#include "engine/poly/Polygon.h"

namespace engine {

enum class TriangulationMode {
    Advanced = 0,  ///< ear clipping, then edge flips until no triangle is needlessly thin (Delaunay)
    Legacy = 1,    ///< plain ear clipping
};

/// Counter-clockwise triangles as index triples into polygon.Normalised().Points(); empty when the
/// outline is degenerate. For an already normalised polygon the indices refer to its own points.
std::vector<int> Triangulate(const Polygon& polygon, TriangulationMode mode);

/// The same on points that already form a normalised (counter-clockwise, simple) outline.
std::vector<int> TriangulateOutline(const std::vector<Vec2>& outline, TriangulationMode mode);

}  // namespace engine
