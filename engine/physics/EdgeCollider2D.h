#pragma once
// An open chain of segments through points in the object's local units; it has no inside, so it
// takes no mass and holds no point.
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/Collider2D.h"

namespace engine {

class EdgeCollider2D final : public ComponentOf<EdgeCollider2D, Collider2D> {
public:
    ColliderType type() const override { return ColliderType::Edge; }
    const std::vector<Vec2>& points() const { return m_points; }
    /// At least two points make a segment; segments Box2D would weld to a point are left out.
    void SetPoints(std::vector<Vec2> points);
    int pointCount() const { return static_cast<int>(m_points.size()); }

private:
    void BuildPieces(const Affine2D& toBody, std::vector<Piece>& out) const override;
    std::vector<Vec2> m_points{{-0.5f, 0}, {0.5f, 0}};
};

}  // namespace engine
