#pragma once
// Where a polygon's own coordinates sit in the world: kept apart from the scene's transform type so
// the geometry code has no scene dependency.
#include "engine/core/Math.h"

namespace engine {

struct Pose2D {
    Vec2 position;
    float rotationDeg = 0;  ///< counter-clockwise, about z
    Vec2 scale{1, 1};

    /// Scale, then rotate, then move.
    Vec2 ToWorld(Vec2 local) const {
        return position + Rotate({local.x * scale.x, local.y * scale.y}, rotationDeg);
    }

    bool IsInvertible() const { return scale.x != 0 && scale.y != 0; }

    /// The inverse of ToWorld; only meaningful when IsInvertible().
    Vec2 ToLocal(Vec2 world) const {
        const Vec2 unrotated = Rotate(world - position, -rotationDeg);
        return {unrotated.x / scale.x, unrotated.y / scale.y};
    }
};

}  // namespace engine
