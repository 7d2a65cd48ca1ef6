#pragma once
// A marker that level designers lay out to outline a camera limit: an ordered chain of
// CameraPoint objects, open or closed into a loop. The editor draws the chain; the running game
// does not read it. A chain and its corners know each other, so both live in this file pair.
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class LineRenderer;
}

class CameraPoint;

class CameraLimit : public engine::ComponentOf<CameraLimit> {
public:
    /// A straight line of the drawn chain, in world coordinates.
    using Line = std::pair<engine::Vec3, engine::Vec3>;

    engine::Color drawColor{1, 1, 1, 1};

    /// The chain changed since it was last marked clean (it starts changed).
    bool dirty() const { return m_dirty; }
    void SetDirty() { m_dirty = true; }
    /// The editor has caught up with the chain (redrawn or saved it).
    void MarkClean() { m_dirty = false; }

    /// The last point joins the first.
    bool bClose() const { return m_close; }
    void SetClose(bool close);

    CameraPoint* operator[](std::int32_t index) const;
    std::int32_t pointCount() const { return static_cast<std::int32_t>(m_points.size()); }
    void AddPoint(CameraPoint* point);
    /// Drops the first entry of the point; none is no error.
    void RemovePoint(CameraPoint* point);
    /// A copy: changing it leaves the chain alone.
    std::vector<engine::Ref<CameraPoint>> GetAnchorPoints() const { return m_points; }
    /// The first entry of the point, or -1.
    std::int32_t GetPointIndex(const CameraPoint* point) const;

    /// The lines the editor draws, in chain order: none for fewer than two points, and the
    /// closing line last when the chain is closed. Points already destroyed are passed over.
    std::vector<Line> GetLines() const;
    /// Gives the line renderer the chain in world coordinates, in drawColor, looped when closed;
    /// an empty line for fewer than two points.
    void DrawInto(engine::LineRenderer& line) const;

    /// n! / (i! (n - i)!), with (n - i)! taken as 1 when i is n or more; 0 where the 32-bit
    /// factorials have wrapped to a divisor of 0.
    static std::int32_t BinomialCoefficient(std::int32_t i, std::int32_t n);
    /// 1 for i <= 0; above 12 it wraps in 32 bits.
    static std::int32_t Factoral(std::int32_t i);

private:
    std::vector<engine::Vec3> LivePositions() const;

    bool m_dirty = true;
    bool m_close = false;
    std::vector<engine::Ref<CameraPoint>> m_points;
};

// One corner of a camera limit chain: the position of its object. It tells its chain when it has
// moved.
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
