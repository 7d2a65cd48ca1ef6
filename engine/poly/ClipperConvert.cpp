/*
 * Scales float outlines onto Clipper's integer grid and back; ToClipperPath does no range check,
 * so FitsClipperRange has to be asked beforehand.
 */
#include "engine/poly/ClipperConvert.h"

#include <cmath>

namespace engine {

bool FitsClipperRange(const std::vector<Vec2>& points) {
    for (const Vec2 p : points) {
        // Written as a negated "within range" test so that NaN, which fails every comparison, is
        // refused too.
        if (!(std::abs(p.x) <= kClipperMaxCoordinate && std::abs(p.y) <= kClipperMaxCoordinate)) {
            return false;
        }
    }
    return true;
}

ClipperLib::Path ToClipperPath(const std::vector<Vec2>& points) {
    ClipperLib::Path path;
    path.reserve(points.size());
    for (const Vec2 p : points) {
        // Rounds to the nearest step: 1.234567 becomes 123457.
        path.emplace_back(std::llround(p.x * kClipperScale), std::llround(p.y * kClipperScale));
    }
    return path;
}

Polygon FromClipperPath(const ClipperLib::Path& path) {
    std::vector<Vec2> points;
    points.reserve(path.size());
    for (const ClipperLib::IntPoint& p : path) {
        points.emplace_back(static_cast<float>(p.X / kClipperScale), static_cast<float>(p.Y / kClipperScale));
    }
    return Polygon(std::move(points));
}

}  // namespace engine
