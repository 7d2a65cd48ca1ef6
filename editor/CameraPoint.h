#pragma once
// One corner of a camera limit chain: the position of its object. It tells its chain when it has
// moved.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

class CameraLimit;

class CameraPoint : public engine::ComponentOf<CameraPoint> {
public:
    CameraLimit* curve() const { return m_curve.Get(); }
    /// Leaves the chain it was in (even when it is the same one) and joins the end of the new one.
    void SetCurve(CameraLimit* curve);

    engine::Vec3 position() const;
    void SetPosition(engine::Vec3 world);
    engine::Vec3 localPosition() const;
    void SetLocalPosition(engine::Vec3 local);

    /// The world position at the last change check.
    engine::Vec3 lastPosition;

private:
    void Update() override;

    engine::Ref<CameraLimit> m_curve;
};
