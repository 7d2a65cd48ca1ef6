#include "engine/poly/ConvexDecomposition.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/poly/Triangulation.h"

namespace engine {
namespace {

using Ring = std::vector<int>;  // corner indices into the outline, counter-clockwise

/// Merged pieces may keep straight corners (they are dropped at the end), never reflex ones.
constexpr double kReflexTolerance = 1e-9;

double RelativeTurn(Vec2 a, Vec2 b, Vec2 c) {
    const double ux = static_cast<double>(b.x) - a.x, uy = static_cast<double>(b.y) - a.y;
    const double vx = static_cast<double>(c.x) - b.x, vy = static_cast<double>(c.y) - b.y;
    const double lengths = std::hypot(ux, uy) * std::hypot(vx, vy);
    return lengths > 0 ? (ux * vy - uy * vx) / lengths : 0;
}

class ConvexMerger {
public:
    ConvexMerger(const std::vector<Vec2>& points, std::size_t maxVertices)
        : m_points(points), m_maxVertices(maxVertices) {}

    std::vector<Ring> Run(const std::vector<int>& triangleIndices) {
        for (std::size_t i = 0; i + 2 < triangleIndices.size(); i += 3) {
            AddPiece({triangleIndices[i], triangleIndices[i + 1], triangleIndices[i + 2]});
        }
        // Merging only ever grows pieces, so a diagonal refused once stays refused: one pass is enough.
        // Long diagonals go first, which keeps thin slivers from surviving as pieces of their own.
        for (const auto& [a, b] : DiagonalsLongestFirst()) {
            TryMerge(a, b);
        }
        std::vector<Ring> result;
        for (std::size_t i = 0; i < m_pieces.size(); ++i) {
            if (m_alive[i]) {
                result.push_back(std::move(m_pieces[i]));
            }
        }
        return result;
    }

private:
    std::uint64_t Key(int a, int b) const {
        return static_cast<std::uint64_t>(a) * m_points.size() + static_cast<std::uint64_t>(b);
    }
    Vec2 P(int i) const { return m_points[static_cast<std::size_t>(i)]; }

    void AddPiece(Ring ring) {
        const int id = static_cast<int>(m_pieces.size());
        for (std::size_t k = 0; k < ring.size(); ++k) {
            m_owner[Key(ring[k], ring[(k + 1) % ring.size()])] = id;
        }
        m_pieces.push_back(std::move(ring));
        m_alive.push_back(true);
    }

    std::vector<std::pair<int, int>> DiagonalsLongestFirst() const {
        std::vector<std::pair<int, int>> diagonals;
        for (const Ring& ring : m_pieces) {
            for (std::size_t k = 0; k < ring.size(); ++k) {
                const int a = ring[k], b = ring[(k + 1) % ring.size()];
                if (a < b && m_owner.count(Key(b, a)) > 0) {
                    diagonals.emplace_back(a, b);
                }
            }
        }
        const auto length = [this](const std::pair<int, int>& d) {
            return (P(d.first) - P(d.second)).LengthSquared();
        };
        std::stable_sort(diagonals.begin(), diagonals.end(),
                         [&](const auto& l, const auto& r) { return length(l) > length(r); });
        return diagonals;
    }

    void TryMerge(int a, int b) {
        const auto left = m_owner.find(Key(a, b));
        const auto right = m_owner.find(Key(b, a));
        if (left == m_owner.end() || right == m_owner.end() || left->second == right->second) {
            return;
        }
        const int keep = left->second, gone = right->second;
        Ring merged = Join(m_pieces[keep], m_pieces[gone], a, b);
        if (!IsConvexRing(merged) || CornerCount(merged) > m_maxVertices) {
            return;
        }
        m_owner.erase(Key(a, b));
        m_owner.erase(Key(b, a));
        const Ring& old = m_pieces[gone];
        for (std::size_t k = 0; k < old.size(); ++k) {
            const auto edge = m_owner.find(Key(old[k], old[(k + 1) % old.size()]));
            if (edge != m_owner.end() && edge->second == gone) {
                edge->second = keep;
            }
        }
        m_pieces[keep] = std::move(merged);
        m_alive[gone] = false;
    }

    /// keep holds a -> b and gone holds b -> a: walk keep from b round to a, then gone's other corners.
    static Ring Join(const Ring& keep, const Ring& gone, int a, int b) {
        const auto startKeep = std::find(keep.begin(), keep.end(), b) - keep.begin();
        const auto startGone = std::find(gone.begin(), gone.end(), a) - gone.begin();
        Ring merged;
        merged.reserve(keep.size() + gone.size() - 2);
        for (std::size_t k = 0; k < keep.size(); ++k) {
            merged.push_back(keep[(static_cast<std::size_t>(startKeep) + k) % keep.size()]);
        }
        for (std::size_t k = 1; k + 1 < gone.size(); ++k) {
            merged.push_back(gone[(static_cast<std::size_t>(startGone) + k) % gone.size()]);
        }
        return merged;
    }

    double Turn(const Ring& ring, std::size_t k) const {
        const std::size_t n = ring.size();
        return RelativeTurn(P(ring[(k + n - 1) % n]), P(ring[k]), P(ring[(k + 1) % n]));
    }

    bool IsConvexRing(const Ring& ring) const {
        for (std::size_t k = 0; k < ring.size(); ++k) {
            if (Turn(ring, k) < -kReflexTolerance) {
                return false;
            }
        }
        return true;
    }

    /// Straight corners disappear in the final clean-up, so they do not count against the limit.
    std::size_t CornerCount(const Ring& ring) const {
        std::size_t corners = 0;
        for (std::size_t k = 0; k < ring.size(); ++k) {
            corners += Turn(ring, k) > kReflexTolerance ? 1 : 0;
        }
        return corners;
    }

    const std::vector<Vec2>& m_points;
    const std::size_t m_maxVertices;
    std::vector<Ring> m_pieces;
    std::vector<bool> m_alive;
    std::unordered_map<std::uint64_t, int> m_owner;  // directed edge -> piece left of it
};

/// Area given up by dropping corner k: the triangle it makes with its neighbours.
double DropLoss(const std::vector<Vec2>& corners, std::size_t k) {
    const std::size_t n = corners.size();
    return std::abs(
        static_cast<double>(Cross(corners[k] - corners[(k + n - 1) % n], corners[(k + 1) % n] - corners[k])));
}

/// Drops one corner of each pair closer than the weld distance, whichever gives up less area. A
/// subset of a convex outline's corners stays convex, so this never breaks a piece, and unlike
/// moving corners it never reaches past the outline into a neighbouring piece.
void WeldCloseCorners(std::vector<Vec2>& corners) {
    const float weldSquared = kConvexWeldDistance * kConvexWeldDistance;
    bool changed = true;
    while (changed && corners.size() >= 3) {
        changed = false;
        for (std::size_t i = 0; i < corners.size() && !changed; ++i) {
            for (std::size_t j = i + 1; j < corners.size() && !changed; ++j) {
                if ((corners[i] - corners[j]).LengthSquared() < weldSquared) {
                    const std::size_t drop = DropLoss(corners, i) <= DropLoss(corners, j) ? i : j;
                    corners.erase(corners.begin() + static_cast<std::ptrdiff_t>(drop));
                    changed = true;
                }
            }
        }
    }
}

/// The piece as Box2D will take it, or empty when nothing usable is left.
Polygon CleanPiece(const std::vector<Vec2>& points, const Ring& ring, std::size_t maxVertices) {
    std::vector<Vec2> corners;
    corners.reserve(ring.size());
    for (const int i : ring) {
        corners.push_back(points[static_cast<std::size_t>(i)]);
    }
    Polygon piece = Polygon(std::move(corners)).Normalised();
    std::vector<Vec2> welded = piece.Points();
    WeldCloseCorners(welded);
    if (welded.size() != piece.Size()) {
        piece = Polygon(std::move(welded)).Normalised();
    }
    if (piece.Size() > maxVertices || piece.Area() < kMinConvexArea || !piece.IsConvex()) {
        return {};
    }
    return piece;
}

}  // namespace

std::vector<Polygon> ConvexDecompose(const Polygon& polygon, int maxVertices) {
    if (maxVertices < 3) {
        Log::Warning("polygon: convex pieces need at least 3 corners, not ", maxVertices);
        maxVertices = 3;
    }
    const std::size_t limit = static_cast<std::size_t>(maxVertices);
    const Polygon outline = polygon.Normalised();
    if (outline.Empty() || outline.Area() < kMinConvexArea) {
        return {};
    }
    const std::vector<Vec2>& points = outline.Points();
    std::vector<Ring> rings;
    if (outline.IsConvex() && outline.Size() <= limit) {
        Ring whole(points.size());
        for (std::size_t i = 0; i < whole.size(); ++i) {
            whole[i] = static_cast<int>(i);
        }
        rings.push_back(std::move(whole));
    } else {
        rings = ConvexMerger(points, limit).Run(TriangulateOutline(points, TriangulationMode::Advanced));
    }
    std::vector<Polygon> pieces;
    pieces.reserve(rings.size());
    for (const Ring& ring : rings) {
        Polygon piece = CleanPiece(points, ring, limit);
        if (!piece.Empty()) {
            pieces.push_back(std::move(piece));
        }
    }
    return pieces;
}

}  // namespace engine
