#pragma once
// A closed 2D outline (no holes): the shape that an object's collider, mesh and explosion pieces share.
#include <cstddef>
#include <vector>

#include "engine/core/Math.h"
#include "engine/poly/Pose2D.h"

namespace engine {

/// Points closer than this (in units) count as one point when an outline is normalised.
constexpr float kPolygonWeldDistance = 1e-5f;

class Polygon {
public:
    Polygon() = default;
    /// Any winding; the last point connects back to the first.
    explicit Polygon(std::vector<Vec2> points);

    const std::vector<Vec2>& Points() const { return m_points; }
    std::size_t Size() const { return m_points.size(); }
    bool Empty() const { return m_points.empty(); }

    // Measures
    /// Positive for counter-clockwise outlines.
    float SignedArea() const;
    float Area() const;
    /// Axis-aligned bounds; a zero rectangle for an empty polygon.
    Rect Bounds() const;
    /// Centre of the area; the mean of the points when the area is zero.
    Vec2 Centroid() const;
    /// Even-odd rule, so concave and self-overlapping outlines answer consistently.
    bool Contains(Vec2 point) const;
    /// At least a triangle with non-zero area, no zero-length edge, no edges crossing or touching.
    bool IsSimple() const;
    /// Counter-clockwise, every corner turning strictly left, winding once.
    bool IsConvex() const;

    // Copies in other coordinates
    Polygon Translated(Vec2 offset) const;
    /// Point by point, so a mirroring scale reverses the winding.
    Polygon ToWorld(const Pose2D& pose) const;
    /// Empty, with a warning, when the pose has a zero scale and cannot be inverted.
    Polygon ToLocal(const Pose2D& pose) const;

    /// Counter-clockwise copy without repeated points, points within weldDistance of the line through
    /// their neighbours (collinear points and spikes), or non-finite points. Empty when less than a
    /// triangle with area remains. Normalising a normalised polygon returns it unchanged.
    Polygon Normalised(float weldDistance = kPolygonWeldDistance) const;

    bool operator==(const Polygon&) const = default;

private:
    std::vector<Vec2> m_points;
};

}  // namespace engine
