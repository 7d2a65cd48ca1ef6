#pragma once
#include "engine/core/Math.h"

namespace engine {

class Collider2D;

/// Result of a ray cast; the collider is null when nothing was hit.
struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Vec2 point;
    Vec2 normal;
    float distance = 0;
    /// Share of the cast length at the hit, 0 when the origin lies inside the collider.
    float fraction = 0;
    explicit operator bool() const { return collider != nullptr; }
};

}  // namespace engine
