#pragma once
// A collider of one or more closed outlines (paths) in the object's local coordinates. Box2D takes
// convex shapes of at most 8 corners, so each path is split into convex pieces behind the scenes.
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/Collider2D.h"
#include "engine/poly/Polygon.h"

namespace engine {

class PolygonCollider2D final : public ComponentOf<PolygonCollider2D, Collider2D> {
public:
    ColliderType type() const override { return ColliderType::Polygon; }

    int pathCount() const { return static_cast<int>(m_paths.size()); }
    /// Grows with empty paths or drops the last ones.
    void SetPathCount(int count);
    /// Empty for an index out of range.
    const std::vector<Vec2>& GetPath(int index) const;
    /// Any winding; grows the path list when index is past its end.
    void SetPath(int index, std::vector<Vec2> points);
    /// Path 0.
    const std::vector<Vec2>& points() const { return GetPath(0); }
    void SetPoints(std::vector<Vec2> points);
    /// Total corner count over all paths.
    int GetTotalPointCount() const;

    /// Convex pieces of a path in local coordinates, as given to Box2D.
    const std::vector<Polygon>& ConvexPieces(int index) const;

private:
    void BuildPieces(const Affine2D& toBody, std::vector<Piece>& out) const override;
    void PathsChanged();

    std::vector<std::vector<Vec2>> m_paths;
    std::vector<std::vector<Polygon>> m_pieces;  // per path, derived from m_paths
};

}  // namespace engine
