#include "engine/render/ColliderOutline.h"

#include "engine/core/Transform.h"
#include "engine/render/RenderContext.h"

namespace engine {

void ColliderOutline::Draw(RenderContext& context) const {
    if (m_paths.empty()) return;
    const Affine2D toWorld = transform()->localToWorld();
    const Color color = Tint(m_color);
    std::vector<Vec2> world;
    for (const std::vector<Vec2>& path : m_paths) {
        world.clear();
        for (const Vec2 p : path) world.push_back(toWorld.Apply(p));
        context.DrawLine(world, m_lineWidth, color, true, m_mode);
    }
}

}  // namespace engine
