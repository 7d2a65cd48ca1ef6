#pragma once
// What an explosion hands back: the point it was made from and the piece outlines. The scene side
// keeps its own list of the objects it makes from the pieces.
#include <vector>

#include "engine/core/Math.h"
#include "engine/poly/Polygon.h"

namespace engine {

struct SliceResult {
    Vec2 point;                     ///< where the explosion was centred, world coordinates
    std::vector<Polygon> polygons;  ///< the pieces, world coordinates, counter-clockwise
};

}  // namespace engine
