/*
 * Builds the Box2D distance joint from the base class's frame. A changed setting rebuilds the
 * native joint through Rejoin.
 */
#include "engine/physics/DistanceJoint2D.h"

#include <box2d/box2d.h>

namespace engine {

DistanceJoint2D::DistanceJoint2D() {
    // The connected anchor defaults to the connected body's origin, so the distance means something.
    SetAutoConfigureConnectedAnchor(false);
}

b2Joint* DistanceJoint2D::CreateNative(b2World& world, const Frame& frame) {
    b2DistanceJointDef def;
    FillDef(def, frame);
    // While this is on, each rejoin measures again and overwrites the stored distance.
    if (m_autoDistance) {
        m_distance = (worldAnchor() - worldConnectedAnchor()).Length();
    }
    def.length = m_distance;
    def.maxLength = m_distance;
    // A distance of 3 allows 0 to 3 with max-only, otherwise exactly 3.
    def.minLength = m_maxOnly ? 0.0f : m_distance;
    return world.CreateJoint(&def);
}

void DistanceJoint2D::SetDistance(float distance) {
    m_distance = distance;
    // Cleared before Rejoin, or CreateNative would measure over the given value.
    m_autoDistance = false;
    Rejoin();
}

void DistanceJoint2D::SetAutoConfigureDistance(bool autoConfigure) {
    m_autoDistance = autoConfigure;
    Rejoin();
}

void DistanceJoint2D::SetMaxDistanceOnly(bool maxOnly) {
    m_maxOnly = maxOnly;
    Rejoin();
}

}  // namespace engine
