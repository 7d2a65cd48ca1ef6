#pragma once
#include "engine/physics/Joint2D.h"

namespace engine {

/// Holds the two bodies rigidly in the relative pose they had when joined.
class FixedJoint2D final : public ComponentOf<FixedJoint2D, Joint2D> {
public:
    JointKind kind() const override { return JointKind::Fixed; }

private:
    b2Joint* CreateNative(b2World& world, const Frame& frame) override;
};

}  // namespace engine
