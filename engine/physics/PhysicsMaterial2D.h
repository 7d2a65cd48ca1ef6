#pragma once
// Surface settings shared by colliders. Colliders hold it through a shared pointer, so one material
// asset serves many colliders and a change to it reaches their fixtures before the next step.
namespace engine {

struct PhysicsMaterial2D {
    float friction = 0.4f;
    /// Restitution, 0 (no bounce) .. 1 (elastic).
    float bounciness = 0.0f;
    bool operator==(const PhysicsMaterial2D&) const = default;
};

}  // namespace engine
