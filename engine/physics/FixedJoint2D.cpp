#include "engine/physics/FixedJoint2D.h"

#include <box2d/box2d.h>

namespace engine {

b2Joint* FixedJoint2D::CreateNative(b2World& world, const Frame& frame) {
    b2WeldJointDef def;  // zero stiffness: rigid
    def.bodyA = frame.bodyA;
    def.bodyB = frame.bodyB;
    def.localAnchorA.Set(frame.localAnchorA.x, frame.localAnchorA.y);
    def.localAnchorB.Set(frame.localAnchorB.x, frame.localAnchorB.y);
    def.referenceAngle = frame.referenceAngle;
    def.collideConnected = frame.collideConnected;
    return world.CreateJoint(&def);
}

}  // namespace engine
