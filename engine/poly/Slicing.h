#pragma once
// Cutting outlines with straight lines: single cuts and the random point explosion of a shape.
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/RandomSource.h"
#include "engine/poly/Polygon.h"
#include "engine/poly/SliceResult.h"

namespace engine {

/// Pieces smaller than this (square units) are dropped as slivers.
constexpr float kMinPieceArea = 1e-6f;
/// An explosion cuts its pieces at most this many rounds.
constexpr int kExplodeRounds = 21;

/// Cuts along the infinite line through point with the given direction. Returns the pieces
/// (normalised, at least two: a concave outline can give more), or empty when the line does not
/// split the polygon: it misses it, only touches it, only cuts off slivers, or direction is zero.
/// A line passing within a few 1e-5 units of a corner is moved that little off it, so that rounding
/// never leaves a piece crossing itself.
std::vector<Polygon> SliceByLine(const Polygon& polygon, Vec2 point, Vec2 direction);

/// Explodes a polygon around a point into at most maxPieces pieces by repeated random straight cuts.
/// Empty when the point is outside the polygon or maxPieces < 1. Otherwise it starts from the whole
/// (normalised) polygon; each round, while there are fewer than maxPieces pieces, every piece is cut
/// along a line through a random point of the whole polygon's bounds in a random direction, drawn
/// from random as x, y, then angle in [0, 2pi]. Cutting stops mid-round once maxPieces is reached, and a
/// cut that would go past it is skipped. When no cut ever splits anything the result holds one
/// piece: the whole polygon.
SliceResult Explode(const Polygon& worldPolygon, Vec2 point, int maxPieces, RandomSource& random);

}  // namespace engine
