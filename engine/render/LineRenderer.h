#pragma once
// A line through a list of points, in world coordinates or in the object's own. The width is in
// world units whatever the object's scale.
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/LineMode.h"
#include "engine/render/Renderer.h"

namespace engine {

class LineRenderer : public ComponentOf<LineRenderer, Renderer> {
public:
    const std::vector<Vec2>& positions() const { return m_points; }
    void SetPositions(std::vector<Vec2> points) { m_points = std::move(points); }
    int positionCount() const { return static_cast<int>(m_points.size()); }
    /// Grows or shrinks the list; new points are (0, 0).
    void SetPositionCount(int count);
    /// Out-of-range indices read (0, 0) and are ignored when written.
    Vec2 GetPosition(int index) const;
    void SetPosition(int index, Vec2 point);

    /// True: points are world coordinates; false: the object's own (default true).
    bool useWorldSpace() const { return m_useWorldSpace; }
    void SetUseWorldSpace(bool world) { m_useWorldSpace = world; }
    /// The last point joins the first.
    bool loop() const { return m_loop; }
    void SetLoop(bool loop) { m_loop = loop; }
    float width() const { return m_width; }
    void SetWidth(float units) { m_width = units; }
    /// Multiplies the material's tint.
    Color color() const { return m_color; }
    void SetColor(Color color) { m_color = color; }
    LineMode lineMode() const { return m_mode; }
    void SetLineMode(LineMode mode) { m_mode = mode; }

    void Draw(RenderContext& context) const override;

private:
    std::vector<Vec2> m_points;
    bool m_useWorldSpace = true;
    bool m_loop = false;
    float m_width = 0.1f;
    Color m_color;
    LineMode m_mode = LineMode::Default;
};

}  // namespace engine
