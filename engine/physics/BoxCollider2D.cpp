/*
 * Holds the box size and turns it into one four-cornered polygon piece for the base class, whose
 * fixtures are rebuilt when the size changes.
 */
#include "engine/physics/BoxCollider2D.h"

namespace engine {

void BoxCollider2D::SetSize(Vec2 size) {
    m_size = size;
    RebuildShapes();
}

void BoxCollider2D::BuildPieces(const Affine2D& toBody, std::vector<Piece>& out) const {
    const Vec2 half = m_size * 0.5f;
    const Vec2 c = offset();
    Piece piece;
    for (const Vec2 corner :
         {Vec2{-half.x, -half.y}, Vec2{half.x, -half.y}, Vec2{half.x, half.y}, Vec2{-half.x, half.y}}) {
        // Mapping each corner separately lets the box turn or slant with the object.
        piece.points.push_back(toBody.Apply(c + corner));
    }
    out.push_back(std::move(piece));
}

}  // namespace engine
