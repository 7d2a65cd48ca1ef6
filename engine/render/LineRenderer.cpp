/*
 * Keeps an editable list of points and hands it to the render context as one line, with the
 * object's transform only when the points are local.
 */
#include "engine/render/LineRenderer.h"

#include "engine/core/Transform.h"
#include "engine/render/RenderContext.h"

namespace engine {

void LineRenderer::SetPositionCount(int count) {
    // A negative count empties the list instead of becoming a huge unsigned size.
    m_points.resize(count > 0 ? count : 0);
}

Vec2 LineRenderer::GetPosition(int index) const {
    return index >= 0 && index < positionCount() ? m_points[index] : Vec2{};
}

void LineRenderer::SetPosition(int index, Vec2 point) {
    if (index >= 0 && index < positionCount()) m_points[index] = point;
}

void LineRenderer::Draw(RenderContext& context) const {
    if (m_useWorldSpace) {
        context.DrawLine(m_points, m_width, Tint(m_color), m_loop, m_mode);
        return;
    }
    context.DrawLine(m_points, transform()->localToWorld(), m_width, Tint(m_color), m_loop, m_mode);
}

}  // namespace engine
