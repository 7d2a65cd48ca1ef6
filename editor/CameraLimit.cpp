/*
 * Keeps an ordered chain of points, turns it into lines for drawing and tracks whether it has
 * changed. SetCurve is the call that updates both sides of the link, since AddPoint and
 * RemovePoint touch only the chain's list. Edits to the list mark the chain dirty at once, while a
 * moved point does so from its Update.
 */
#include "editor/CameraLimit.h"

#include <algorithm>
#include <limits>

#include "engine/core/Transform.h"
#include "engine/render/LineRenderer.h"

// Setting the value already held leaves the dirty flag alone.
void CameraLimit::SetClose(bool close) {
    if (close == m_close) return;
    m_close = close;
    m_dirty = true;
}

CameraPoint* CameraLimit::operator[](std::int32_t index) const {
    if (index < 0 || index >= pointCount()) return nullptr;
    return m_points[static_cast<std::size_t>(index)].Get();
}

// Nothing stops a point from being entered twice, and the point's own link to the chain is not set
// here.
void CameraLimit::AddPoint(CameraPoint* point) {
    m_points.emplace_back(point);
    m_dirty = true;
}

void CameraLimit::RemovePoint(CameraPoint* point) {
    const auto found = std::find(m_points.begin(), m_points.end(), point);
    if (found == m_points.end()) return;
    m_points.erase(found);
    // A removal changes the chain as much as an addition does, so it is marked changed too.
    m_dirty = true;
}

// Counts every entry, including those LivePositions passes over, so the index need not match a
// place in GetLines.
std::int32_t CameraLimit::GetPointIndex(const CameraPoint* point) const {
    for (std::size_t k = 0; k < m_points.size(); ++k) {
        if (m_points[k].Get() == point) return static_cast<std::int32_t>(k);
    }
    return -1;
}

std::vector<engine::Vec3> CameraLimit::LivePositions() const {
    std::vector<engine::Vec3> positions;
    positions.reserve(m_points.size());
    for (const engine::Ref<CameraPoint>& point : m_points) {
        if (point) positions.push_back(point->position());
    }
    return positions;
}

std::vector<CameraLimit::Line> CameraLimit::GetLines() const {
    const std::vector<engine::Vec3> positions = LivePositions();
    std::vector<Line> lines;
    if (positions.size() < 2) return lines;
    // Four live points give three lines, or four when closed; two closed points give the same line
    // there and back.
    for (std::size_t k = 1; k < positions.size(); ++k) lines.emplace_back(positions[k - 1], positions[k]);
    if (m_close) lines.emplace_back(positions.back(), positions.front());
    return lines;
}

void CameraLimit::DrawInto(engine::LineRenderer& line) const {
    std::vector<engine::Vec2> points;
    const std::vector<engine::Vec3> positions = LivePositions();
    // Below two points the list stays empty but is still handed over. Otherwise z is dropped.
    if (positions.size() >= 2) {
        for (const engine::Vec3& p : positions) points.push_back(p.xy());
    }
    line.SetUseWorldSpace(true);
    line.SetLoop(m_close);
    line.SetColor(drawColor);
    line.SetPositions(std::move(points));
}

std::int32_t CameraLimit::Factoral(std::int32_t i) {
    // Unsigned so that a wrap past 12! is defined, as 32-bit arithmetic gives it.
    std::uint32_t product = 1;
    // 13! is 6227020800, which wraps to 1932053504.
    for (std::int32_t k = 2; k <= i; ++k) product *= static_cast<std::uint32_t>(k);
    return static_cast<std::int32_t>(product);
}

// For i = 2 and n = 5 the divisor is 2 * 6 = 12, and 120 / 12 gives 10.
std::int32_t CameraLimit::BinomialCoefficient(std::int32_t i, std::int32_t n) {
    const std::uint32_t rest = i >= n ? 1u : static_cast<std::uint32_t>(Factoral(n - i));
    const auto divisor = static_cast<std::int32_t>(static_cast<std::uint32_t>(Factoral(i)) * rest);
    const std::int32_t numerator = Factoral(n);
    // Both cases would make the division undefined: a zero divisor, and the smallest int over -1,
    // whose result does not fit.
    if (divisor == 0 || (divisor == -1 && numerator == std::numeric_limits<std::int32_t>::min())) return 0;
    return numerator / divisor;
}

// Leaving comes before joining, so setting the same chain again moves the point to its end; null
// only leaves.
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
    // lastPosition is not updated while the chain is dirty, so a move made in that time is noticed
    // after MarkClean and marks the chain again.
    if (!curve || curve->dirty()) return;
    const engine::Vec3 now = position();
    if (now == lastPosition) return;
    curve->SetDirty();
    lastPosition = now;
}
