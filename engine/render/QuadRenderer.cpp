/*
 * Builds a rectangle around the pivot in local units at each draw and submits it as two triangles
 * with the material's texture, if there is one.
 */
#include "engine/render/QuadRenderer.h"

#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Texture.h"

namespace engine {

void QuadRenderer::Draw(RenderContext& context) const {
    // Size (2, 4) with pivot (0.5, 1) spans x from -1 to 1 and y from -4 to 0.
    const float x0 = -m_pivot.x * m_size.x, y0 = -m_pivot.y * m_size.y;
    const float x1 = x0 + m_size.x, y1 = y0 + m_size.y;
    const Vec2 corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    static constexpr Vec2 kUvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    static constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
    const Texture* texture = sharedMaterial() ? sharedMaterial()->texture().get() : nullptr;
    context.DrawTriangles(corners, kUvs, kQuad, transform()->localToWorld(), Tint(m_color), texture);
}

}  // namespace engine
