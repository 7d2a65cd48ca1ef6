#pragma once
// Splitting an outline into convex shapes that Box2D accepts as polygon fixtures.
#include <vector>

#include "engine/poly/Polygon.h"

namespace engine {

/// Box2D's polygon limit (b2_maxPolygonVertices).
constexpr int kMaxConvexVertices = 8;
/// Box2D welds corners closer than half its linear slop (0.005); pieces keep them at least this far apart.
constexpr float kConvexWeldDistance = 0.0025f;
/// Pieces smaller than this (square units) are dropped.
constexpr float kMinConvexArea = 1e-6f;

/// Convex pieces covering the polygon: triangulated, then neighbouring pieces merged while the union
/// stays convex with at most maxVertices corners (Hertel-Mehlhorn). Every piece is counter-clockwise
/// and strictly convex, with corners at least kConvexWeldDistance apart and at least kMinConvexArea;
/// corners that are too close are dropped, so coverage may shrink by that much. Empty for a degenerate
/// outline. maxVertices below 3 is treated as 3.
std::vector<Polygon> ConvexDecompose(const Polygon& polygon, int maxVertices = kMaxConvexVertices);

}  // namespace engine
