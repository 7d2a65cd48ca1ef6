#pragma once
#include "engine/core/Math.h"
#include "engine/physics/Collider2D.h"

namespace engine {

/// An axis-aligned box around the offset, in the object's local units.
class BoxCollider2D final : public ComponentOf<BoxCollider2D, Collider2D> {
public:
    ColliderType type() const override { return ColliderType::Box; }
    Vec2 size() const { return m_size; }
    void SetSize(Vec2 size);

private:
    void BuildPieces(const Affine2D& toBody, std::vector<Piece>& out) const override;
    Vec2 m_size{1, 1};
};

}  // namespace engine
