#pragma once
#include "engine/physics/Joint2D.h"

namespace engine {

/// The two bodies turn freely about the shared anchor, optionally within limits or driven by a motor.
class HingeJoint2D final : public ComponentOf<HingeJoint2D, Joint2D> {
public:
    JointKind kind() const override { return JointKind::Hinge; }

    bool useLimits() const { return m_useLimits; }
    /// Angles in degrees of the connected body relative to this one, from the pose when joined.
    void SetLimits(float lowerDegrees, float upperDegrees);
    void SetUseLimits(bool use);
    float lowerAngle() const { return m_lowerAngle; }
    float upperAngle() const { return m_upperAngle; }

    bool useMotor() const { return m_useMotor; }
    void SetMotor(float speedDegreesPerSecond, float maxTorque);
    void SetUseMotor(bool use);

    /// Current angle of the connected body relative to this one (degrees), 0 when not joined.
    float jointAngle() const;

private:
    b2Joint* CreateNative(b2World& world, const Frame& frame) override;

    bool m_useLimits = false;
    float m_lowerAngle = 0, m_upperAngle = 359;
    bool m_useMotor = false;
    float m_motorSpeed = 0, m_maxMotorTorque = 10000;
};

}  // namespace engine
