#include "engine/physics/CircleCollider2D.h"

#include <algorithm>
#include <cmath>

namespace engine {

void CircleCollider2D::SetRadius(float radius) {
    m_radius = radius;
    RebuildShapes();
}

void CircleCollider2D::BuildPieces(const Affine2D& toBody, std::vector<Piece>& out) const {
    // A circle stays a circle: the larger axis scale wins.
    const float scale = std::max(std::hypot(toBody.a, toBody.b), std::hypot(toBody.c, toBody.d));
    Piece piece;
    piece.circle = true;
    piece.center = toBody.Apply(offset());
    piece.radius = m_radius * scale;
    out.push_back(std::move(piece));
}

}  // namespace engine
