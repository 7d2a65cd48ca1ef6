#pragma once
// Outlines that several polygon tests share.
#include "engine/poly/Polygon.h"

/// Four teeth pointing up from a bar: deeply concave, many reflex corners.
inline engine::Polygon Comb() {
    return engine::Polygon({{0, 0}, {3.5f, 0}, {3.5f, 3}, {3, 3}, {3, 1}, {2.5f, 1}, {2.5f, 3}, {2, 3},
                            {2, 1}, {1.5f, 1}, {1.5f, 3}, {1, 3}, {1, 1}, {0.5f, 1}, {0.5f, 3}, {0, 3}});
}
