#pragma once
// Conversion between our float outlines and Clipper's integer paths. Internal to engine/poly.
#include <polyclipping/clipper.hpp>

#include "engine/poly/Polygon.h"

namespace engine {

/// Clipper works on integers: one unit becomes this many steps (a grid of 1e-5 units).
constexpr double kClipperScale = 1e5;
/// Farther than this from the origin (in units) an outline is refused rather than risk Clipper's range.
constexpr double kClipperMaxCoordinate = 1e7;

bool FitsClipperRange(const std::vector<Vec2>& points);
ClipperLib::Path ToClipperPath(const std::vector<Vec2>& points);
Polygon FromClipperPath(const ClipperLib::Path& path);

}  // namespace engine
