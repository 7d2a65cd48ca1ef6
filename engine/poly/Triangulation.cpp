#include "engine/poly/Triangulation.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <unordered_map>

namespace engine {
namespace {

using Triangle = std::array<int, 3>;

/// Corners whose turn (sine of the angle) is smaller than this count as straight.
constexpr double kStraightTolerance = 1e-12;
/// Edge flips need the opposite angles to beat a half turn by this much, so cocircular corners
/// (a rectangle's) do not flip forever.
constexpr double kFlipTolerance = 1e-9;

double CrossD(Vec2 o, Vec2 a, Vec2 b) {
    return (static_cast<double>(a.x) - o.x) * (static_cast<double>(b.y) - o.y) -
           (static_cast<double>(a.y) - o.y) * (static_cast<double>(b.x) - o.x);
}

/// Sine of the turn a -> b -> c: positive to the left, scale-free.
double RelativeTurn(Vec2 a, Vec2 b, Vec2 c) {
    const double lengths = std::hypot(static_cast<double>(b.x) - a.x, static_cast<double>(b.y) - a.y) *
                           std::hypot(static_cast<double>(c.x) - b.x, static_cast<double>(c.y) - b.y);
    return lengths > 0 ? CrossD(a, b, c) / lengths : 0;
}

/// Closed triangle: a point on an edge counts as inside, so no diagonal runs through a corner.
bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    return CrossD(a, b, p) >= 0 && CrossD(b, c, p) >= 0 && CrossD(c, a, p) >= 0;
}

class EarClipper {
public:
    explicit EarClipper(const std::vector<Vec2>& points) : m_points(points), m_ring(points.size()) {
        for (std::size_t i = 0; i < m_ring.size(); ++i) {
            m_ring[i] = static_cast<int>(i);
        }
    }

    std::vector<Triangle> Run() {
        m_triangles.reserve(m_ring.size());
        std::size_t cursor = 0;
        while (m_ring.size() > 3) {
            cursor = ClipNextEar(cursor);
        }
        if (CrossD(Point(0), Point(1), Point(2)) > 0) {
            m_triangles.push_back({m_ring[0], m_ring[1], m_ring[2]});
        }
        return std::move(m_triangles);
    }

private:
    Vec2 Point(std::size_t ringIndex) const { return m_points[static_cast<std::size_t>(m_ring[ringIndex])]; }
    std::size_t Prev(std::size_t k) const { return (k + m_ring.size() - 1) % m_ring.size(); }
    std::size_t Next(std::size_t k) const { return (k + 1) % m_ring.size(); }
    double Turn(std::size_t k) const { return RelativeTurn(Point(Prev(k)), Point(k), Point(Next(k))); }

    bool IsEar(std::size_t k) const {
        if (Turn(k) <= kStraightTolerance) {
            return false;
        }
        const Vec2 a = Point(Prev(k)), b = Point(k), c = Point(Next(k));
        for (std::size_t j = 0; j < m_ring.size(); ++j) {
            const Vec2 p = Point(j);
            // A corner repeated elsewhere on the ring (an outline touching itself) does not block.
            if (p == a || p == b || p == c) {
                continue;
            }
            if (InTriangle(p, a, b, c)) {
                return false;
            }
        }
        return true;
    }

    /// Clips the first ear from cursor on and returns where to look next: the corner before the
    /// clipped one, which may just have become an ear.
    std::size_t ClipNextEar(std::size_t cursor) {
        for (std::size_t tries = 0; tries < m_ring.size(); ++tries, cursor = Next(cursor)) {
            if (IsEar(cursor)) {
                return Clip(cursor, true);
            }
        }
        return ClipWithoutEar();
    }

    /// Only reached when rounding hides every ear: take the most convex corner, or drop a straight one.
    std::size_t ClipWithoutEar() {
        std::size_t best = 0;
        for (std::size_t k = 1; k < m_ring.size(); ++k) {
            if (Turn(k) > Turn(best)) {
                best = k;
            }
        }
        if (Turn(best) > kStraightTolerance) {
            return Clip(best, true);
        }
        std::size_t straightest = 0;
        for (std::size_t k = 1; k < m_ring.size(); ++k) {
            if (std::abs(Turn(k)) < std::abs(Turn(straightest))) {
                straightest = k;
            }
        }
        return Clip(straightest, false);
    }

    std::size_t Clip(std::size_t k, bool emit) {
        if (emit) {
            m_triangles.push_back({m_ring[Prev(k)], m_ring[k], m_ring[Next(k)]});
        }
        m_ring.erase(m_ring.begin() + static_cast<std::ptrdiff_t>(k));
        return (k + m_ring.size() - 1) % m_ring.size();
    }

    const std::vector<Vec2>& m_points;
    std::vector<int> m_ring;
    std::vector<Triangle> m_triangles;
};

double AngleAt(Vec2 corner, Vec2 a, Vec2 b) {
    const double ax = static_cast<double>(a.x) - corner.x, ay = static_cast<double>(a.y) - corner.y;
    const double bx = static_cast<double>(b.x) - corner.x, by = static_cast<double>(b.y) - corner.y;
    return std::atan2(std::abs(ax * by - ay * bx), ax * bx + ay * by);
}

/// Lawson flips: an inner edge is flipped while the angles facing it sum to more than a half turn.
/// Outline edges belong to one triangle only, so they are never flipped.
class DelaunayFlipper {
public:
    DelaunayFlipper(const std::vector<Vec2>& points, std::vector<Triangle>& triangles)
        : m_points(points), m_triangles(triangles) {}

    void Run() {
        std::vector<std::pair<int, int>> pending;
        for (std::size_t t = 0; t < m_triangles.size(); ++t) {
            for (int e = 0; e < 3; ++e) {
                const int a = m_triangles[t][e], b = m_triangles[t][(e + 1) % 3];
                m_owner[Key(a, b)] = static_cast<int>(t);
                pending.emplace_back(a, b);
            }
        }
        // Flips terminate in theory; the cap guards against rounding cycling between two choices.
        std::size_t budget = 4 * m_points.size() * m_points.size() + 16;
        while (!pending.empty() && budget > 0) {
            const auto [a, b] = pending.back();
            pending.pop_back();
            if (TryFlip(a, b, pending)) {
                --budget;
            }
        }
    }

private:
    std::uint64_t Key(int a, int b) const {
        return static_cast<std::uint64_t>(a) * m_points.size() + static_cast<std::uint64_t>(b);
    }

    static int Opposite(const Triangle& t, int a, int b) {
        for (const int v : t) {
            if (v != a && v != b) {
                return v;
            }
        }
        return t[0];
    }

    const Vec2& P(int i) const { return m_points[static_cast<std::size_t>(i)]; }

    bool TryFlip(int a, int b, std::vector<std::pair<int, int>>& pending) {
        const auto first = m_owner.find(Key(a, b));
        const auto second = m_owner.find(Key(b, a));
        if (first == m_owner.end() || second == m_owner.end()) {
            return false;
        }
        const int t1 = first->second, t2 = second->second;
        const int c = Opposite(m_triangles[t1], a, b);  // t1 = a, b, c
        const int d = Opposite(m_triangles[t2], b, a);  // t2 = b, a, d
        if (AngleAt(P(c), P(a), P(b)) + AngleAt(P(d), P(a), P(b)) <= std::numbers::pi + kFlipTolerance) {
            return false;
        }
        // The new diagonal c-d must lie inside the quad a, d, b, c.
        if (RelativeTurn(P(a), P(d), P(c)) <= kStraightTolerance ||
            RelativeTurn(P(d), P(b), P(c)) <= kStraightTolerance) {
            return false;
        }
        Forget(t1);
        Forget(t2);
        m_triangles[t1] = {a, d, c};
        m_triangles[t2] = {d, b, c};
        Own(t1);
        Own(t2);
        pending.insert(pending.end(), {{a, d}, {d, b}, {b, c}, {c, a}});
        return true;
    }

    void Forget(int t) {
        for (int e = 0; e < 3; ++e) {
            m_owner.erase(Key(m_triangles[t][e], m_triangles[t][(e + 1) % 3]));
        }
    }

    void Own(int t) {
        for (int e = 0; e < 3; ++e) {
            m_owner[Key(m_triangles[t][e], m_triangles[t][(e + 1) % 3])] = t;
        }
    }

    const std::vector<Vec2>& m_points;
    std::vector<Triangle>& m_triangles;
    std::unordered_map<std::uint64_t, int> m_owner;  // directed edge -> triangle left of it
};

}  // namespace

std::vector<int> TriangulateOutline(const std::vector<Vec2>& outline, TriangulationMode mode) {
    if (outline.size() < 3) {
        return {};
    }
    std::vector<Triangle> triangles = EarClipper(outline).Run();
    if (mode == TriangulationMode::Advanced) {
        DelaunayFlipper(outline, triangles).Run();
    }
    std::vector<int> indices;
    indices.reserve(triangles.size() * 3);
    for (const Triangle& t : triangles) {
        indices.insert(indices.end(), t.begin(), t.end());
    }
    return indices;
}

std::vector<int> Triangulate(const Polygon& polygon, TriangulationMode mode) {
    return TriangulateOutline(polygon.Normalised().Points(), mode);
}

}  // namespace engine
