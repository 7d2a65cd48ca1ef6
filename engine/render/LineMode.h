#pragma once

namespace engine {

/// How outlines and lines are drawn.
enum class LineMode {
    Default,  ///< mitred corners (bevelled where a corner is too sharp)
    Smooth,   ///< rounded corners and, on open lines, rounded ends
    Glow,     ///< the line over a softer, wider, translucent band
};

}  // namespace engine
