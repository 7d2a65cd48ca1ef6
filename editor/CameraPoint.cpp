/*
 * Ties a movable corner to the chain it belongs to, changing membership on both sides together and
 * marking the chain dirty when the corner has moved.
 */
#include "editor/CameraPoint.h"

#include "editor/CameraLimit.h"
#include "engine/core/Transform.h"

void CameraPoint::SetCurve(CameraLimit* curve) {
    if (CameraLimit* old = m_curve.Get()) old->RemovePoint(this);
    m_curve = curve;
    if (curve) curve->AddPoint(this);
}

engine::Vec3 CameraPoint::position() const {
    return transform()->position();
}
void CameraPoint::SetPosition(engine::Vec3 world) {
    transform()->SetPosition(world);
}
engine::Vec3 CameraPoint::localPosition() const {
    return transform()->localPosition();
}
void CameraPoint::SetLocalPosition(engine::Vec3 local) {
    transform()->SetLocalPosition(local);
}

void CameraPoint::Update() {
    CameraLimit* curve = m_curve.Get();
    // While the chain is already dirty, lastPosition keeps its old value, so a later check still
    // sees the move.
    if (!curve || curve->dirty()) return;
    const engine::Vec3 now = position();
    if (now == lastPosition) return;
    curve->SetDirty();
    lastPosition = now;
}
