#include "engine/render/ColliderOutline.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "engine/core/Transform.h"
#include "engine/render/LineBuilder.h"
#include "engine/render/RenderContext.h"

namespace engine {
namespace {

constexpr float kSizeTolerance = 1e-3f;

// Pixels per local unit when the object reaches the screen turned and evenly scaled, else nullopt
// (a stretched outline is built anew each frame, as its width is not the same along it).
std::optional<float> EvenScale(const Affine2D& toPixels) {
    const float sx = std::hypot(toPixels.a, toPixels.b), sy = std::hypot(toPixels.c, toPixels.d);
    const float skew = toPixels.a * toPixels.c + toPixels.b * toPixels.d;
    if (!(sx > 0) || std::fabs(sx - sy) > 1e-4f * sx || std::fabs(skew) > 1e-4f * sx * sy) return std::nullopt;
    return sx;
}

}  // namespace

void ColliderOutline::SetPaths(std::vector<std::vector<Vec2>> paths) {
    m_paths = std::move(paths);
    m_circles.clear();
    m_built.valid = false;
}

void ColliderOutline::SetCircles(std::vector<Circle> circles) {
    m_circles = std::move(circles);
    m_paths.clear();
    m_built.valid = false;
}

int ColliderOutline::CircleSegments(float radiusPixels) {
    constexpr float kMostStrayPixels = 0.25f;
    constexpr int kFewest = 12, kMost = 512;
    if (!(radiusPixels > kMostStrayPixels)) return kFewest;
    // A side of a regular n-gon strays r (1 - cos(pi / n)) from its circle at its middle.
    const float half = std::acos(1.0f - kMostStrayPixels / radiusPixels);
    const int segments = static_cast<int>(std::ceil(std::numbers::pi_v<float> / half));
    return std::clamp(segments, kFewest, kMost);
}

std::vector<Vec2> ColliderOutline::CirclePath(const Circle& circle, int segments) {
    std::vector<Vec2> path;
    path.reserve(static_cast<std::size_t>(segments));
    for (int i = 0; i < segments; ++i) {
        const float a = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(segments);
        path.push_back(circle.centre + Vec2{std::cos(a), std::sin(a)} * circle.radius);
    }
    return path;
}

std::vector<std::vector<Vec2>> ColliderOutline::PathsAt(float pixelsPerLocalUnit) const {
    if (m_circles.empty()) return m_paths;
    std::vector<std::vector<Vec2>> paths;
    for (const Circle& circle : m_circles) {
        paths.push_back(CirclePath(circle, CircleSegments(circle.radius * pixelsPerLocalUnit)));
    }
    return paths;
}

void ColliderOutline::Draw(RenderContext& context) const {
    if (m_paths.empty() && m_circles.empty()) return;
    const Affine2D toWorld = transform()->localToWorld();
    const Color color = Tint(m_color);
    const Affine2D toPixels = context.WorldToPixels() * toWorld;
    const std::optional<float> scale = EvenScale(toPixels);
    if (!scale) {
        const float largest = std::max(std::hypot(toPixels.a, toPixels.b), std::hypot(toPixels.c, toPixels.d));
        for (const std::vector<Vec2>& path : PathsAt(largest)) {
            context.DrawLine(path, toWorld, m_lineWidth, color, true, m_mode);
        }
        return;
    }
    const float widthPixels = context.LineWidthPixels(m_lineWidth);
    // A turning object's scale wobbles in the last bits; only a real change of size rebuilds.
    const bool sameSize = std::fabs(m_built.pixelsPerLocalUnit - *scale) <= kSizeTolerance * *scale;
    if (!m_built.valid || m_built.widthPixels != widthPixels || !sameSize || m_built.mode != m_mode) {
        Rebuild(widthPixels, *scale);
    }
    // The kept triangles are in pixel-sized local units: undo that scale, then place them.
    const float unscale = 1.0f / m_built.pixelsPerLocalUnit;
    Affine2D place = toPixels;
    place.a *= unscale;
    place.b *= unscale;
    place.c *= unscale;
    place.d *= unscale;
    // Debris falls out of view by the hundred: an outline off the view is not placed at all.
    if (!context.MayShow(m_built.min, m_built.max, place)) return;
    context.DrawPrepared(m_vertices, m_indices, place, color);
}

void ColliderOutline::Rebuild(float widthPixels, float pixelsPerLocalUnit) const {
    m_vertices.clear();
    m_indices.clear();
    LineBuilder builder(m_vertices, m_indices);
    std::vector<Vec2> scaled;
    for (const std::vector<Vec2>& path : PathsAt(pixelsPerLocalUnit)) {
        scaled.clear();
        for (const Vec2 p : path) scaled.push_back(p * pixelsPerLocalUnit);
        RenderContext::BuildLine(builder, scaled, widthPixels, Color{1, 1, 1, 1}, true, m_mode);
    }
    Vec2 min, max;
    if (!m_vertices.empty()) min = max = m_vertices.front().position;
    for (const RenderVertex& v : m_vertices) {
        min = {std::min(min.x, v.position.x), std::min(min.y, v.position.y)};
        max = {std::max(max.x, v.position.x), std::max(max.y, v.position.y)};
    }
    m_built = {true, widthPixels, pixelsPerLocalUnit, m_mode, min, max};
}

}  // namespace engine
