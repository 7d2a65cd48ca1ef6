/*
 * Maps world-space triangles and lines to target pixels and passes them to the backend. Begin has
 * to run before any drawing, and again after the camera moves, since it stores the mapping as it
 * stood at that moment. Each draw call builds its vertices in scratch buffers that the next one
 * overwrites, so their contents are good for one call only.
 */
#include "engine/render/RenderContext.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace engine {
namespace {

// The glow under a line: widths as multiples of the line's, and the alpha each band keeps.
struct GlowBand {
    float widthFactor;
    float alphaFactor;
};
// Widest first, so that the narrower band and then the line itself land on top. For a 4 pixel line
// of alpha 1 the bands are 12 pixels at 0.18 and 8 pixels at 0.3.
constexpr GlowBand kGlowBands[] = {{3.0f, 0.18f}, {2.0f, 0.3f}};

}  // namespace

RenderContext::RenderContext(RenderBackend& backend, const Camera& camera) {
    Begin(backend, camera);
}

void RenderContext::Begin(RenderBackend& backend, const Camera& camera) {
    m_backend = &backend;
    m_camera = &camera;
    m_pixelsPerUnit = camera.pixelsPerUnit();
    const Rect pixels = camera.pixelRect();
    const Vec2 centre = camera.transform()->position().xy();
    // y flips: world y grows up, pixel y grows down.
    m_worldToPixels = {};
    m_worldToPixels.a = m_pixelsPerUnit;
    m_worldToPixels.d = -m_pixelsPerUnit;
    // The offsets put the camera's position in the middle of its viewport. With an 800 by 600
    // viewport at 0, 0, 100 pixels per unit and the camera at (1, 2), tx is 300 and ty is 500, so
    // the camera's own position maps to 300 + 100 = 400 and 500 - 200 = 300.
    m_worldToPixels.tx = pixels.x + pixels.width / 2 - centre.x * m_pixelsPerUnit;
    m_worldToPixels.ty = pixels.y + pixels.height / 2 + centre.y * m_pixelsPerUnit;
}

void RenderContext::DrawTriangles(std::span<const Vec2> points, std::span<const Vec2> uvs,
                                  std::span<const int> indices, const Affine2D& toWorld, Color tint,
                                  const Texture* texture) {
    if (points.empty() || tint.a <= 0) return;
    const Affine2D toPixels = m_worldToPixels * toWorld;
    // Texture coordinates count only when there is one per point; otherwise the texture is dropped
    // too and the tint alone is drawn.
    const bool hasUvs = uvs.size() == points.size();
    m_vertices.clear();
    m_vertices.reserve(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        // v turns from up to down here: 0.25 becomes 0.75.
        const Vec2 uv = hasUvs ? Vec2{uvs[i].x, 1.0f - uvs[i].y} : Vec2{0, 0};
        m_vertices.push_back({toPixels.Apply(points[i]), tint, uv});
    }
    m_backend->DrawTriangles(m_vertices, indices, hasUvs ? texture : nullptr);
}

void RenderContext::DrawLine(std::span<const Vec2> worldPoints, float widthUnits, Color color, bool closed,
                             LineMode mode) {
    DrawLine(worldPoints, Affine2D{}, widthUnits, color, closed, mode);
}

void RenderContext::DrawLine(std::span<const Vec2> points, const Affine2D& toWorld, float widthUnits, Color color,
                             bool closed, LineMode mode) {
    if (points.size() < 2 || color.a <= 0) return;
    // Points go to pixels before the line is widened, so a scale in toWorld moves the points but
    // leaves the thickness alone.
    const Affine2D toPixels = m_worldToPixels * toWorld;
    m_points.clear();
    for (const Vec2 p : points) m_points.push_back(toPixels.Apply(p));
    // m_lines appends to these two buffers, so without clearing them the previous shape would be
    // drawn again.
    m_vertices.clear();
    m_indices.clear();
    BuildLine(m_lines, m_points, LineWidthPixels(widthUnits), color, closed, mode);
    m_backend->DrawTriangles(m_vertices, m_indices);
}

void RenderContext::DrawPrepared(std::span<const RenderVertex> vertices, std::span<const int> indices,
                                 const Affine2D& toPixels, Color tint) {
    if (vertices.empty() || tint.a <= 0) return;
    m_vertices.clear();
    for (const RenderVertex& v : vertices) {
        const Color c{tint.r * v.color.r, tint.g * v.color.g, tint.b * v.color.b, tint.a * v.color.a};
        m_vertices.push_back({toPixels.Apply(v.position), c, v.uv});
    }
    m_backend->DrawTriangles(m_vertices, indices);
}

void RenderContext::BuildLine(LineBuilder& builder, std::span<const Vec2> points, float width, Color color,
                              bool closed, LineMode mode) {
    if (mode == LineMode::Glow) {
        for (const GlowBand band : kGlowBands) {
            Color soft = color;
            soft.a *= band.alphaFactor;
            builder.Add(points, width * band.widthFactor, soft, closed, LineJoin::Round);
        }
    }
    builder.Add(points, width, color, closed, mode == LineMode::Smooth ? LineJoin::Round : LineJoin::Miter);
}

float RenderContext::LineWidthPixels(float widthUnits) const {
    // At 100 pixels per unit, 0.05 units give 5 pixels; 0.002 would give 0.2 and is raised to 1.
    return std::max(1.0f, widthUnits * m_pixelsPerUnit);
}

}  // namespace engine
