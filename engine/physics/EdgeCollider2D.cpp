/*
 * Replaces the point chain and cuts it into one edge piece per neighbouring pair, in body space.
 */
#include "engine/physics/EdgeCollider2D.h"

namespace engine {

void EdgeCollider2D::SetPoints(std::vector<Vec2> points) {
    m_points = std::move(points);
    RebuildShapes();
}

void EdgeCollider2D::BuildPieces(const Affine2D& toBody, std::vector<Piece>& out) const {
    // Four points give three pieces; none or one gives nothing.
    for (std::size_t k = 1; k < m_points.size(); ++k) {
        Piece piece;
        piece.edge = true;
        piece.points = {toBody.Apply(offset() + m_points[k - 1]), toBody.Apply(offset() + m_points[k])};
        out.push_back(std::move(piece));
    }
}

}  // namespace engine
