/*
 * Measures, tests, moves and cleans closed outlines, in which the last point joins back to the
 * first. Points are stored as given, so an outline may be clockwise, degenerate or self-crossing.
 * Normalised drops useless points and makes the winding counter-clockwise, which IsConvex depends
 * on, but it leaves crossings for IsSimple to detect. Most of the geometry rests on one cross
 * product, whose sign gives the turn and whose size gives twice a triangle's area. Moving or
 * cleaning returns a new polygon and leaves the source unchanged.
 */
#include "engine/poly/Polygon.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Sums and products run in double: float loses whole digits on outlines far from the origin.
double CrossD(Vec2 o, Vec2 a, Vec2 b) {
    // Twice the signed area of triangle o, a, b: positive when the turn from a to b about o is
    // counter-clockwise.
    return (static_cast<double>(a.x) - o.x) * (static_cast<double>(b.y) - o.y) -
           (static_cast<double>(a.y) - o.y) * (static_cast<double>(b.x) - o.x);
}

double DistanceD(Vec2 a, Vec2 b) {
    return std::hypot(static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y);
}

/// Distance from p to the line through a and b; 0 when a and b coincide, so a spike tip counts as
/// lying on its own base.
double DistanceToLine(Vec2 p, Vec2 a, Vec2 b, double weld) {
    const double base = DistanceD(a, b);
    if (base <= weld) {
        return 0;
    }
    // Twice the triangle's area over its base is its height: for a (0,0), b (4,0) and p (1,3) that
    // is 12 / 4 = 3.
    return std::abs(CrossD(a, b, p)) / base;
}

bool IsFinite(Vec2 p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

/// Sign of the turn p -> q -> r: +1 left, -1 right, 0 straight.
int Orientation(Vec2 p, Vec2 q, Vec2 r) {
    // Compared with exactly zero, without tolerance, so a nearly straight turn still counts as
    // left or right.
    const double c = CrossD(p, q, r);
    return (c > 0) - (c < 0);
}

// Only a bounding-box test, so it is meaningful only once p is known to lie on the line through a
// and b.
bool OnSegment(Vec2 p, Vec2 a, Vec2 b) {
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
           p.y <= std::max(a.y, b.y);
}

/// Closed segments ab and cd share at least one point.
bool SegmentsTouch(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    const int o1 = Orientation(a, b, c), o2 = Orientation(a, b, d);
    const int o3 = Orientation(c, d, a), o4 = Orientation(c, d, b);
    // Each segment's ends differ in side relative to the other's line, so the two must meet.
    if (o1 != o2 && o3 != o4) {
        return true;
    }
    // What remains is segments on one line, where every orientation is 0 and only the boxes tell
    // overlap from a gap.
    return (o1 == 0 && OnSegment(c, a, b)) || (o2 == 0 && OnSegment(d, a, b)) ||
           (o3 == 0 && OnSegment(a, c, d)) || (o4 == 0 && OnSegment(b, c, d));
}

/// Removes the points that Normalised drops; repeats because each removal can expose another.
void DropDegeneratePoints(std::vector<Vec2>& points, double weld) {
    bool changed = true;
    while (changed && points.size() >= 3) {
        changed = false;
        for (std::size_t i = 0; i < points.size() && points.size() >= 3;) {
            const std::size_t n = points.size();
            const Vec2 prev = points[(i + n - 1) % n];
            const Vec2 next = points[(i + 1) % n];
            if (DistanceD(points[i], next) <= weld || DistanceToLine(points[i], prev, next, weld) <= weld) {
                // The index stays put because the next point slides into this slot. The point
                // before it now has a new neighbour, which the following pass checks again.
                points.erase(points.begin() + static_cast<std::ptrdiff_t>(i));
                changed = true;
            } else {
                ++i;
            }
        }
    }
}

}  // namespace

Polygon::Polygon(std::vector<Vec2> points) : m_points(std::move(points)) {}

float Polygon::SignedArea() const {
    if (m_points.size() < 3) {
        return 0;
    }
    // Relative to the first point, which keeps the products small.
    double twice = 0;
    // A fan of triangles from the first point; the signed parts cancel where the outline is
    // concave. A counter-clockwise unit square sums 1 + 1, giving area 1.
    for (std::size_t i = 1; i + 1 < m_points.size(); ++i) {
        twice += CrossD(m_points[0], m_points[i], m_points[i + 1]);
    }
    return static_cast<float>(twice / 2);
}

float Polygon::Area() const {
    return std::abs(SignedArea());
}

Rect Polygon::Bounds() const {
    if (m_points.empty()) {
        return {};
    }
    Vec2 lo = m_points[0], hi = m_points[0];
    for (const Vec2 p : m_points) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Vec2 Polygon::Centroid() const {
    if (m_points.empty()) {
        return {};
    }
    const Vec2 origin = m_points[0];
    double twiceArea = 0, cx = 0, cy = 0;
    for (std::size_t i = 1; i + 1 < m_points.size(); ++i) {
        // Each triangle's centroid lies a third of the way along the sum of its two corner
        // offsets, weighted here by its doubled area. The third is divided out at the end: (0,0),
        // (3,0), (0,3) gives c = 9, cx = 27 and x = 27 / (3 * 9) = 1.
        const double c = CrossD(origin, m_points[i], m_points[i + 1]);
        twiceArea += c;
        cx += c * ((static_cast<double>(m_points[i].x) - origin.x) +
                   (static_cast<double>(m_points[i + 1].x) - origin.x));
        cy += c * ((static_cast<double>(m_points[i].y) - origin.y) +
                   (static_cast<double>(m_points[i + 1].y) - origin.y));
    }
    // With practically no area the division below would blow up, so points and lines get the plain
    // average of their corners.
    if (std::abs(twiceArea) <= 1e-12) {
        double sx = 0, sy = 0;
        for (const Vec2 p : m_points) {
            sx += p.x;
            sy += p.y;
        }
        const double n = static_cast<double>(m_points.size());
        return {static_cast<float>(sx / n), static_cast<float>(sy / n)};
    }
    return {static_cast<float>(origin.x + cx / (3 * twiceArea)),
            static_cast<float>(origin.y + cy / (3 * twiceArea))};
}

bool Polygon::Contains(Vec2 point) const {
    bool inside = false;
    const std::size_t n = m_points.size();
    // For an empty outline n - 1 wraps round, but the loop body never runs, so j is not used.
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const Vec2 a = m_points[i], b = m_points[j];
        // Counts edges crossed by a ray towards +x; an odd count means inside. The strict
        // comparison on one side only counts a corner at the ray's height once where the outline
        // passes through, and it skips horizontal edges, which would divide by zero below.
        if ((a.y > point.y) != (b.y > point.y)) {
            const double crossX = a.x + (static_cast<double>(b.x) - a.x) *
                                            (static_cast<double>(point.y) - a.y) /
                                            (static_cast<double>(b.y) - a.y);
            // Strict, so on a unit square the left edge at (0, 0.5) counts as inside and the right
            // edge at (1, 0.5) as outside.
            if (point.x < crossX) {
                inside = !inside;
            }
        }
    }
    return inside;
}

bool Polygon::IsSimple() const {
    const std::size_t n = m_points.size();
    if (n < 3 || SignedArea() == 0) {
        return false;
    }
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 a = m_points[i], b = m_points[(i + 1) % n], c = m_points[(i + 2) % n];
        if (a == b) {
            return false;
        }
        // Adjacent edges may only share their corner: folding back over each other is an overlap.
        if (Orientation(a, b, c) == 0 && Dot(b - a, c - b) < 0) {
            return false;
        }
        // Starts past the adjacent edge, so each pair of non-neighbouring edges is tested once;
        // the cost grows with the square of the point count.
        for (std::size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1) {
                continue;  // the closing edge is adjacent to the first one
            }
            if (SegmentsTouch(a, b, m_points[j], m_points[(j + 1) % n])) {
                return false;
            }
        }
    }
    return true;
}

bool Polygon::IsConvex() const {
    const std::size_t n = m_points.size();
    if (n < 3) {
        return false;
    }
    double turning = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 a = m_points[i], b = m_points[(i + 1) % n], c = m_points[(i + 2) % n];
        const double cross = CrossD(a, b, c);
        // Refuses straight corners, repeated points and clockwise outlines as well as reflex
        // corners, and NaN because of the negation.
        if (!(cross > 0)) {
            return false;
        }
        const double dot = (static_cast<double>(b.x) - a.x) * (static_cast<double>(c.x) - b.x) +
                           (static_cast<double>(b.y) - a.y) * (static_cast<double>(c.y) - b.y);
        // Adds the exterior angle at b. A square gives 4 * 90 = 360 degrees, a five-pointed star 5
        // * 144 = 720.
        turning += std::atan2(cross, dot);
    }
    // All left turns can still wind twice (a star drawn in one stroke).
    return std::abs(turning - 2 * std::numbers::pi) < 1e-3;
}

Polygon Polygon::Translated(Vec2 offset) const {
    std::vector<Vec2> moved;
    moved.reserve(m_points.size());
    for (const Vec2 p : m_points) {
        moved.push_back(p + offset);
    }
    return Polygon(std::move(moved));
}

Polygon Polygon::ToWorld(const Pose2D& pose) const {
    std::vector<Vec2> world;
    world.reserve(m_points.size());
    for (const Vec2 p : m_points) {
        world.push_back(pose.ToWorld(p));
    }
    return Polygon(std::move(world));
}

Polygon Polygon::ToLocal(const Pose2D& pose) const {
    // Such a pose has no inverse to apply, so the caller gets an empty polygon and a warning.
    if (!pose.IsInvertible()) {
        Log::Warning("polygon: cannot convert to local coordinates of a pose with scale (", pose.scale.x,
                     ", ", pose.scale.y, ")");
        return {};
    }
    std::vector<Vec2> local;
    local.reserve(m_points.size());
    for (const Vec2 p : m_points) {
        local.push_back(pose.ToLocal(p));
    }
    return Polygon(std::move(local));
}

Polygon Polygon::Normalised(float weldDistance) const {
    std::vector<Vec2> points;
    points.reserve(m_points.size());
    // Has to come before the distance tests: NaN fails their comparisons, so such a point would
    // never be dropped there.
    std::copy_if(m_points.begin(), m_points.end(), std::back_inserter(points), IsFinite);
    if (points.size() != m_points.size()) {
        Log::Warning("polygon: dropped ", m_points.size() - points.size(), " non-finite points");
    }
    // A negative weld distance acts as 0, which still removes exact duplicates and exactly
    // straight corners.
    DropDegeneratePoints(points, std::max(0.0, static_cast<double>(weldDistance)));
    if (points.size() < 3) {
        return {};
    }
    Polygon result(std::move(points));
    // Clockwise outlines have negative area; reversing the order flips the sign without moving a
    // point.
    if (result.SignedArea() < 0) {
        std::reverse(result.m_points.begin(), result.m_points.end());
    }
    return result;
}

}  // namespace engine
