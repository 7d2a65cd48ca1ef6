/*
 * Shared front of the render backends: the public calls check input, keep the frame's statistics
 * and the current clip, then pass the work to the Do... methods a backend implements. FillRect and
 * DrawTexture build a quad and go through DrawTriangles, so they are checked and counted like
 * other draws.
 */
#include "engine/render/RenderBackend.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"

namespace engine {

void RenderBackend::BeginFrame() {
    m_stats = {};
    DoBeginFrame();
    // Lifts a clip left over from the previous frame, after the backend has begun the new one.
    SetClipRect(std::nullopt);
}

void RenderBackend::Clear(Color color) {
    ++m_stats.clears;
    DoClear(color);
}

void RenderBackend::EndFrame() {
    DoEndFrame();
}

void RenderBackend::DrawTriangles(std::span<const RenderVertex> vertices, std::span<const int> indices,
                                  const Texture* texture) {
    // Without indices, each three vertices in a row form a triangle.
    const std::size_t corners = indices.empty() ? vertices.size() : indices.size();
    if (corners < 3) return;
    const auto outside = [&](int i) { return i < 0 || static_cast<std::size_t>(i) >= vertices.size(); };
    if (std::any_of(indices.begin(), indices.end(), outside)) {
        // One bad index drops the whole draw, uncounted. The warning appears once per backend, not
        // at each frame that repeats the mistake.
        if (!m_warnedBadIndex) Log::Warning("# render: triangle index outside its vertex list, draw skipped");
        m_warnedBadIndex = true;
        return;
    }
    ++m_stats.drawCalls;
    m_stats.triangles += static_cast<int>(corners / 3);
    DoDrawTriangles(vertices, indices, texture);
}

void RenderBackend::FillRect(const Rect& pixels, Color color) {
    const float x0 = pixels.x, y0 = pixels.y, x1 = pixels.x + pixels.width, y1 = pixels.y + pixels.height;
    const RenderVertex corners[4] = {{{x0, y0}, color, {0, 0}},
                                     {{x1, y0}, color, {1, 0}},
                                     {{x1, y1}, color, {1, 1}},
                                     {{x0, y1}, color, {0, 1}}};
    static constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
    DrawTriangles(corners, kQuad);
}

void RenderBackend::DrawTexture(const Texture& texture, const Rect& pixels, Color tint,
                                const Rect& uvSource) {
    const float x0 = pixels.x, y0 = pixels.y, x1 = pixels.x + pixels.width, y1 = pixels.y + pixels.height;
    // uvSource picks the part of the texture to show: (0.5, 0, 0.5, 1) gives u from 0.5 to 1 and v
    // from 0 to 1.
    const float u0 = uvSource.x, v0 = uvSource.y, u1 = uvSource.x + uvSource.width,
                v1 = uvSource.y + uvSource.height;
    const RenderVertex corners[4] = {{{x0, y0}, tint, {u0, v0}},
                                     {{x1, y0}, tint, {u1, v0}},
                                     {{x1, y1}, tint, {u1, v1}},
                                     {{x0, y1}, tint, {u0, v1}}};
    static constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
    DrawTriangles(corners, kQuad, &texture);
}

void RenderBackend::SetClipRect(std::optional<Rect> pixels) {
    m_clip = pixels;
    DoSetClipRect(m_clip);
}

// Fallback for backends without an image to save: it logs a warning and reports failure.
bool RenderBackend::SaveScreenshot(const std::string& path) {
    Log::Warning("# render: this backend keeps no pixels, no screenshot ", path);
    return false;
}

}  // namespace engine
