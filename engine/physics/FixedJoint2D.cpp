/*
 * Welds the bodies at the frame's anchors, keeping the angle between them at join time.
 */
#include "engine/physics/FixedJoint2D.h"

#include <box2d/box2d.h>

namespace engine {

b2Joint* FixedJoint2D::CreateNative(b2World& world, const Frame& frame) {
    b2WeldJointDef def;  // zero stiffness: rigid
    FillDef(def, frame);
    def.referenceAngle = frame.referenceAngle;
    return world.CreateJoint(&def);
}

}  // namespace engine
