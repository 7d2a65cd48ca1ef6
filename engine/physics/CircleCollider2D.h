#pragma once
#include "engine/physics/Collider2D.h"

namespace engine {

/// A circle around the offset; the radius scales with the larger axis of the object's scale.
class CircleCollider2D final : public ComponentOf<CircleCollider2D, Collider2D> {
public:
    ColliderType type() const override { return ColliderType::Circle; }
    float radius() const { return m_radius; }
    void SetRadius(float radius);

private:
    void BuildPieces(const Affine2D& toBody, std::vector<Piece>& out) const override;
    float m_radius = 0.5f;
};

}  // namespace engine
