/*
 * Turns a polyline into indexed triangles appended to the caller's buffers. Add filters the
 * points, measures each segment, pushes the vertices of each end or corner, then joins
 * neighbouring corners with two triangles per segment. A Corner carries the vertex indices where
 * the incoming segment (first) and the outgoing one (last) attach on either side, so segments
 * reuse vertices already pushed. The working lists are overwritten by each Add that has a line to
 * draw.
 */
#include "engine/render/LineBuilder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <tuple>

namespace engine {
namespace {

// A mitred corner longer than this many half widths is bevelled instead of growing a spike.
constexpr float kMiterLimit = 4.0f;
// Largest distance in pixels between a rounded corner and its straight-edged approximation.
constexpr float kArcTolerance = 0.35f;
// Compared with squared distances, so points within 1e-4 pixels of each other count as one.
constexpr float kSamePoint = 1e-8f;

Vec2 Normalized(Vec2 v) {
    const float length = v.Length();
    return length > 0 ? v / length : Vec2{};
}

Vec2 LeftNormal(Vec2 dir) {
    return {-dir.y, dir.x};
}

// A chord spanning angle t strays r * (1 - cos(t / 2)) from its arc; solving for the tolerance
// gives maxStep. At radius 10 that is about 0.53 radians, so a half turn takes 6 steps. Radii up
// to 0.7 leave early, which keeps the acos argument above 0.5.
int ArcSteps(float sweep, float radius) {
    if (radius <= kArcTolerance * 2) return 1;
    const float maxStep = 2 * std::acos(1 - kArcTolerance / radius);
    return std::clamp(static_cast<int>(std::ceil(std::fabs(sweep) / maxStep)), 1, 32);
}

}  // namespace

LineBuilder::LineBuilder(std::vector<RenderVertex>& vertices, std::vector<int>& indices)
    : m_vertices(vertices), m_indices(indices) {}

void LineBuilder::Add(std::span<const Vec2> points, float width, Color color, bool closed, LineJoin join) {
    std::vector<Vec2>& pts = m_points;
    pts.clear();
    for (const Vec2 p : points) {
        if (std::isfinite(p.x) && std::isfinite(p.y) &&
            (pts.empty() || (p - pts.back()).LengthSquared() > kSamePoint)) {
            pts.push_back(p);
        }
    }
    // A path that repeats its first point at the end would otherwise get a closing segment of
    // almost no length to divide by.
    if (closed && pts.size() > 1 && (pts.front() - pts.back()).LengthSquared() <= kSamePoint) pts.pop_back();
    const std::size_t n = pts.size();
    // Negated so that a NaN width is refused along with zero and negative ones.
    if (n < 2 || !(width > 0)) return;
    if (n < 3) closed = false;

    const float halfWidth = width / 2;
    const std::size_t segments = closed ? n : n - 1;
    m_dirs.resize(segments);
    m_lengths.resize(segments);
    for (std::size_t s = 0; s < segments; ++s) {
        const Vec2 edge = pts[(s + 1) % n] - pts[s];
        m_lengths[s] = edge.Length();
        m_dirs[s] = edge / m_lengths[s];
    }

    m_corners.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (!closed && i == 0) {
            m_corners[i] = AddEnd(pts[i], m_dirs[0], halfWidth, color);
        } else if (!closed && i == n - 1) {
            m_corners[i] = AddEnd(pts[i], m_dirs[n - 2], halfWidth, color);
        } else {
            const std::size_t in = (i + n - 1) % n;
            m_corners[i] = AddCorner(pts[i], m_dirs[in], m_dirs[i], halfWidth,
                                     std::min(m_lengths[in], m_lengths[i]), color, join);
        }
    }
    // Runs after the corner loop because a closed line's last segment leads back to corner 0.
    for (std::size_t s = 0; s < segments; ++s) {
        const Corner& a = m_corners[s];
        const Corner& b = m_corners[(s + 1) % n];
        Triangle(a.lastLeft, a.lastRight, b.firstRight);
        Triangle(a.lastLeft, b.firstRight, b.firstLeft);
    }
    if (!closed && join == LineJoin::Round) {
        AddRoundCap(pts.front(), -m_dirs.front(), halfWidth, color);
        AddRoundCap(pts[n - 1], m_dirs[segments - 1], halfWidth, color);
    }
}

LineBuilder::Corner LineBuilder::AddEnd(Vec2 point, Vec2 dir, float halfWidth, Color color) {
    const Vec2 offset = LeftNormal(dir) * halfWidth;
    const int left = Push(point + offset, color);
    const int right = Push(point - offset, color);
    return {left, left, right, right};
}

LineBuilder::Corner LineBuilder::AddCorner(Vec2 point, Vec2 dirIn, Vec2 dirOut, float halfWidth,
                                           float shortestSide, Color color, LineJoin join) {
    const Vec2 normalIn = LeftNormal(dirIn), normalOut = LeftNormal(dirOut);
    const float cross = Cross(dirIn, dirOut);
    // The cross product is near zero both for going straight on and for doubling back; the dot
    // product tells them apart.
    if (std::fabs(cross) < 1e-4f && Dot(dirIn, dirOut) > 0) {
        return AddEnd(point, dirIn, halfWidth, color);  // straight on
    }
    const Vec2 sum = normalIn + normalOut;
    // When the line doubles back the normals cancel and give no bisector. With dirIn in its place
    // cosHalf is about zero and the mitre infinite, so a mitred join gets bevelled.
    const bool reversal = sum.LengthSquared() < 1e-8f;
    const Vec2 bisector = reversal ? dirIn : Normalized(sum);  // average left normal
    const float cosHalf = Dot(bisector, normalIn);
    // Distance from the point to where the offset edges meet: a right-angle turn has cosHalf
    // 0.707, giving 1.41 half widths. The limit of 4 is passed once cosHalf drops below 0.25, a
    // turn of about 151 degrees.
    const float miterLength = cosHalf > 1e-4f ? halfWidth / cosHalf : std::numeric_limits<float>::infinity();
    // The inner corner may not run past the shorter neighbouring side.
    const float innerLength =
        reversal ? 0.0f
                 : std::min(miterLength, std::sqrt(halfWidth * halfWidth + shortestSide * shortestSide));
    const bool leftTurn = cross > 0 || reversal;
    const float innerSide = leftTurn ? 1.0f : -1.0f;

    const int inner = Push(point + bisector * (innerLength * innerSide), color);
    int outerFirst = 0, outerLast = 0;
    if (join == LineJoin::Round) {
        // Both offsets lie on the outer side; the signed angle between them sweeps
        // counter-clockwise on a left turn, clockwise on a right one.
        const Vec2 from = normalIn * (-innerSide * halfWidth);
        const Vec2 to = normalOut * (-innerSide * halfWidth);
        std::tie(outerFirst, outerLast) =
            AddArc(point, from, std::atan2(Cross(from, to), Dot(from, to)), color);
    } else if (miterLength <= kMiterLimit * halfWidth) {
        outerFirst = outerLast = Push(point - bisector * (miterLength * innerSide), color);
    } else {
        outerFirst = Push(point - normalIn * (halfWidth * innerSide), color);
        outerLast = Push(point - normalOut * (halfWidth * innerSide), color);
    }
    // Relies on the outer vertices having consecutive indices. A mitre has one, so no triangle is
    // added; a bevel has two and gets one.
    for (int v = outerFirst; v < outerLast; ++v) Triangle(inner, v, v + 1);
    if (leftTurn) return {inner, inner, outerFirst, outerLast};
    return {outerFirst, outerLast, inner, inner};
}

void LineBuilder::AddRoundCap(Vec2 point, Vec2 outward, float halfWidth, Color color) {
    const int centre = Push(point, color);
    // From the right of the outward direction, counter-clockwise through it, to its left.
    const auto [first, last] =
        AddArc(point, LeftNormal(outward) * -halfWidth, std::numbers::pi_v<float>, color);
    for (int v = first; v < last; ++v) Triangle(centre, v, v + 1);
}

std::pair<int, int> LineBuilder::AddArc(Vec2 centre, Vec2 from, float sweep, Color color) {
    const int steps = ArcSteps(sweep, from.Length());
    const int first = Push(centre + from, color);
    // Each step turns the previous offset by the same small angle.
    const float step = sweep / static_cast<float>(steps);
    const float c = std::cos(step), s = std::sin(step);
    Vec2 offset = from;
    for (int k = 1; k <= steps; ++k) {
        offset = {offset.x * c - offset.y * s, offset.x * s + offset.y * c};
        Push(centre + offset, color);
    }
    return {first, first + steps};
}

int LineBuilder::Push(Vec2 position, Color color) {
    m_vertices.push_back({position, color, {0, 0}});
    // Counted from the start of the caller's buffer, so several lines can be appended to the same
    // one.
    return static_cast<int>(m_vertices.size()) - 1;
}

void LineBuilder::Triangle(int a, int b, int c) {
    m_indices.push_back(a);
    m_indices.push_back(b);
    m_indices.push_back(c);
}

}  // namespace engine
