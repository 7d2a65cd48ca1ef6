/*
 * Builds a Box2D revolute joint from the stored limits and motor settings, and applies later
 * changes to the live joint without a rejoin. Values are kept in degrees and converted to radians
 * where they pass to Box2D. Fields are written first, so a setter called while not joined takes
 * effect at the next CreateNative.
 */
#include "engine/physics/HingeJoint2D.h"

#include <box2d/box2d.h>

namespace engine {

b2Joint* HingeJoint2D::CreateNative(b2World& world, const Frame& frame) {
    b2RevoluteJointDef def;
    FillDef(def, frame);
    // Limits and jointAngle() count from the pose at this join; a rejoin, such as after SetAnchor,
    // moves that zero to the pose of that moment.
    def.referenceAngle = frame.referenceAngle;
    def.enableLimit = m_useLimits;
    def.lowerAngle = m_lowerAngle * kDegToRad;
    def.upperAngle = m_upperAngle * kDegToRad;
    def.enableMotor = m_useMotor;
    def.motorSpeed = m_motorSpeed * kDegToRad;
    def.maxMotorTorque = m_maxMotorTorque;
    return world.CreateJoint(&def);
}

void HingeJoint2D::SetLimits(float lowerDegrees, float upperDegrees) {
    m_lowerAngle = lowerDegrees;
    m_upperAngle = upperDegrees;
    if (auto* joint = static_cast<b2RevoluteJoint*>(native()))
        joint->SetLimits(lowerDegrees * kDegToRad, upperDegrees * kDegToRad);
}

void HingeJoint2D::SetUseLimits(bool use) {
    m_useLimits = use;
    if (auto* joint = static_cast<b2RevoluteJoint*>(native())) joint->EnableLimit(use);
}

void HingeJoint2D::SetMotor(float speedDegreesPerSecond, float maxTorque) {
    m_motorSpeed = speedDegreesPerSecond;
    m_maxMotorTorque = maxTorque;
    if (auto* joint = static_cast<b2RevoluteJoint*>(native())) {
        joint->SetMotorSpeed(speedDegreesPerSecond * kDegToRad);
        joint->SetMaxMotorTorque(maxTorque);
    }
}

void HingeJoint2D::SetUseMotor(bool use) {
    m_useMotor = use;
    if (auto* joint = static_cast<b2RevoluteJoint*>(native())) joint->EnableMotor(use);
}

float HingeJoint2D::jointAngle() const {
    const auto* joint = static_cast<const b2RevoluteJoint*>(native());
    return joint ? joint->GetJointAngle() * kRadToDeg : 0.0f;
}

}  // namespace engine
