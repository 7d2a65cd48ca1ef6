#pragma once
#include "engine/physics/Joint2D.h"

namespace engine {

/// Keeps the anchors at a distance (at most that distance with maxDistanceOnly).
class DistanceJoint2D final : public ComponentOf<DistanceJoint2D, Joint2D> {
public:
    DistanceJoint2D();
    JointKind kind() const override { return JointKind::Distance; }

    /// Taken from the anchors' separation when joined, while autoConfigureDistance is on.
    float distance() const { return m_distance; }
    void SetDistance(float distance);
    bool autoConfigureDistance() const { return m_autoDistance; }
    void SetAutoConfigureDistance(bool autoConfigure);
    bool maxDistanceOnly() const { return m_maxOnly; }
    void SetMaxDistanceOnly(bool maxOnly);

private:
    b2Joint* CreateNative(b2World& world, const Frame& frame) override;

    float m_distance = 1;
    bool m_autoDistance = true;
    bool m_maxOnly = false;
};

}  // namespace engine
