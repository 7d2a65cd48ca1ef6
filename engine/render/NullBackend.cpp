/*
 * Records draw calls instead of drawing: each becomes a DrawRecord with its counts, texture, clip
 * and pixel bounds. Beginning a frame drops the previous frame's records and clear colour, while
 * the count of ended frames runs on.
 */
#include "engine/render/NullBackend.h"

#include <algorithm>
#include <limits>

namespace engine {

NullBackend::NullBackend(int width, int height) : m_width(width), m_height(height) {}

void NullBackend::SetSize(int width, int height) {
    m_width = width;
    m_height = height;
}

void NullBackend::DoBeginFrame() {
    m_draws.clear();
    m_lastClear.reset();
}

void NullBackend::DoDrawTriangles(std::span<const RenderVertex> vertices, std::span<const int> indices,
                                  const Texture* texture) {
    DrawRecord record;
    record.vertices = static_cast<int>(vertices.size());
    record.triangles = static_cast<int>((indices.empty() ? vertices.size() : indices.size()) / 3);
    record.texture = texture;
    // Needs at least one vertex; RenderBackend::DrawTriangles passes on only draws with three or
    // more corners and valid indices.
    record.firstColor = vertices.front().color;
    record.clip = m_clip;
    constexpr float kInf = std::numeric_limits<float>::infinity();
    // Starts inside out, so the first vertex included sets both corners.
    Vec2 low{kInf, kInf}, high{-kInf, -kInf};
    const auto include = [&](const RenderVertex& v) {
        low = {std::min(low.x, v.position.x), std::min(low.y, v.position.y)};
        high = {std::max(high.x, v.position.x), std::max(high.y, v.position.y)};
    };
    if (indices.empty()) {
        for (const RenderVertex& v : vertices) include(v);
    } else {
        for (const int i : indices) include(vertices[i]);
    }
    record.bounds = {low.x, low.y, high.x - low.x, high.y - low.y};
    m_draws.push_back(record);
}

}  // namespace engine
