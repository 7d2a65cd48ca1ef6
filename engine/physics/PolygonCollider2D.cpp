/*
 * Turns closed outlines into convex pieces that Box2D can take and hands them to the collider base
 * class. A setter changes m_paths and ends in PathsChanged, which splits the outlines again and
 * calls RebuildShapes; BuildPieces maps the stored pieces into body coordinates. m_pieces is
 * derived from m_paths, so code that edits the paths has to call PathsChanged afterwards.
 */
#include "engine/physics/PolygonCollider2D.h"

#include "engine/poly/ConvexDecomposition.h"

namespace engine {
namespace {

std::vector<Polygon> SplitConvex(const std::vector<Vec2>& path) {
    const Polygon outline = Polygon(path).Normalised();
    if (outline.Empty()) return {};
    if (outline.IsConvex() && outline.Size() <= static_cast<std::size_t>(kMaxConvexVertices))
        return {outline};
    return ConvexDecompose(outline, kMaxConvexVertices);
}

}  // namespace

void PolygonCollider2D::SetPathCount(int count) {
    if (count < 0) count = 0;
    m_paths.resize(static_cast<std::size_t>(count));
    PathsChanged();
}

const std::vector<Vec2>& PolygonCollider2D::GetPath(int index) const {
    static const std::vector<Vec2> none;
    return index >= 0 && index < pathCount() ? m_paths[static_cast<std::size_t>(index)] : none;
}

void PolygonCollider2D::SetPath(int index, std::vector<Vec2> points) {
    if (index < 0) return;
    // Writing index 3 when one path exists resizes to four, leaving paths 1 and 2 empty.
    if (index >= pathCount()) m_paths.resize(static_cast<std::size_t>(index) + 1);
    m_paths[static_cast<std::size_t>(index)] = std::move(points);
    PathsChanged();
}

void PolygonCollider2D::SetPoints(std::vector<Vec2> points) {
    SetPath(0, std::move(points));
}

int PolygonCollider2D::GetTotalPointCount() const {
    std::size_t total = 0;
    for (const auto& path : m_paths) total += path.size();
    return static_cast<int>(total);
}

const std::vector<Polygon>& PolygonCollider2D::ConvexPieces(int index) const {
    static const std::vector<Polygon> none;
    return index >= 0 && index < static_cast<int>(m_pieces.size()) ? m_pieces[static_cast<std::size_t>(index)]
                                                                   : none;
}

void PolygonCollider2D::PathsChanged() {
    // Split once per outline change, in local coordinates; moves and rescales only map the pieces.
    m_pieces.clear();
    // One entry per path, even when the split yields nothing, keeps ConvexPieces(i) in line with
    // GetPath(i).
    for (const auto& path : m_paths) m_pieces.push_back(SplitConvex(path));
    RebuildShapes();
}

void PolygonCollider2D::BuildPieces(const Affine2D& toBody, std::vector<Piece>& out) const {
    for (const auto& pieces : m_pieces) {
        for (const Polygon& polygon : pieces) {
            Piece piece;
            piece.points.reserve(polygon.Size());
            // The offset is added before the mapping, so it is in local units and turns and scales
            // with the object.
            for (const Vec2& p : polygon.Points()) piece.points.push_back(toBody.Apply(p + offset()));
            out.push_back(std::move(piece));
        }
    }
}

}  // namespace engine
