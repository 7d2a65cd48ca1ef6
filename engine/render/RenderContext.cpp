/*
 * Turns world-space shapes into pixel triangles for one camera and hands them to the backend.
 * Begin works out the mapping and the visible pixel box; the draw calls after it push their points
 * through that mapping into the shared scratch buffers and pass these on. Each draw call clears
 * the buffers it fills, so their contents last only until the next one. Lines are first widened
 * into triangles by the LineBuilder, which writes into the same vertex and index buffers.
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
// Widest first: the bands are drawn in this order, so the narrower, stronger one lies on top.
constexpr GlowBand kGlowBands[] = {{3.0f, 0.18f}, {2.0f, 0.3f}};

// Drawing within this many pixels of the view still counts as on it: corners are cut to whole
// pixels on the way, and a box that far off can draw nothing.
constexpr float kViewMarginPixels = 2;

void Grow(Vec2& min, Vec2& max, Vec2 p) {
    min = {std::min(min.x, p.x), std::min(min.y, p.y)};
    max = {std::max(max.x, p.x), std::max(max.y, p.y)};
}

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
    // The camera's centre lands in the middle of its rectangle. With a 200 by 100 rectangle at 0,
    // 0, 10 pixels per unit and the centre at (1, 2), tx is 90 and ty is 70, so (1, 2) maps to
    // (100, 50).
    m_worldToPixels.tx = pixels.x + pixels.width / 2 - centre.x * m_pixelsPerUnit;
    m_worldToPixels.ty = pixels.y + pixels.height / 2 + centre.y * m_pixelsPerUnit;
    const Vec2 target{static_cast<float>(backend.Width()), static_cast<float>(backend.Height())};
    // The view is the part of the camera's rectangle that lies on the target, widened by the
    // margin.
    m_viewMin = {std::max(pixels.x, 0.0f) - kViewMarginPixels, std::max(pixels.y, 0.0f) - kViewMarginPixels};
    m_viewMax = {std::min(pixels.x + pixels.width, target.x) + kViewMarginPixels,
                 std::min(pixels.y + pixels.height, target.y) + kViewMarginPixels};
}

bool RenderContext::OnView(Vec2 min, Vec2 max) const {
    return max.x >= m_viewMin.x && min.x <= m_viewMax.x && max.y >= m_viewMin.y && min.y <= m_viewMax.y;
}

// Takes all four corners, because under a rotation two opposite ones do not bound the box: a unit
// square turned by 45 degrees can have both on one vertical line.
bool RenderContext::MayShow(Vec2 min, Vec2 max, const Affine2D& toPixels) const {
    Vec2 low = toPixels.Apply(min), high = low;
    Grow(low, high, toPixels.Apply({max.x, min.y}));
    Grow(low, high, toPixels.Apply({min.x, max.y}));
    Grow(low, high, toPixels.Apply(max));
    return OnView(low, high);
}

void RenderContext::DrawTriangles(std::span<const Vec2> points, std::span<const Vec2> uvs,
                                  std::span<const int> indices, const Affine2D& toWorld, Color tint,
                                  const Texture* texture) {
    if (points.empty() || tint.a <= 0) return;
    const Affine2D toPixels = m_worldToPixels * toWorld;
    // Texture coordinates count only when there is one for each point; otherwise the texture is
    // dropped and the triangles are drawn in the plain tint.
    const bool hasUvs = uvs.size() == points.size();
    m_vertices.clear();
    m_vertices.reserve(points.size());
    Vec2 low = toPixels.Apply(points[0]), high = low;
    for (std::size_t i = 0; i < points.size(); ++i) {
        // Meshes have v up and the backend v down, so 0.25 becomes 0.75.
        const Vec2 uv = hasUvs ? Vec2{uvs[i].x, 1.0f - uvs[i].y} : Vec2{0, 0};
        m_vertices.push_back({toPixels.Apply(points[i]), tint, uv});
        Grow(low, high, m_vertices.back().position);
    }
    if (!OnView(low, high)) return;
    m_backend->DrawTriangles(m_vertices, indices, hasUvs ? texture : nullptr);
}

void RenderContext::DrawLine(std::span<const Vec2> worldPoints, float widthUnits, Color color, bool closed,
                             LineMode mode) {
    DrawLine(worldPoints, Affine2D{}, widthUnits, color, closed, mode);
}

void RenderContext::DrawLine(std::span<const Vec2> points, const Affine2D& toWorld, float widthUnits, Color color,
                             bool closed, LineMode mode) {
    if (points.size() < 2 || color.a <= 0) return;
    const Affine2D toPixels = m_worldToPixels * toWorld;
    m_points.clear();
    for (const Vec2 p : points) m_points.push_back(toPixels.Apply(p));
    // m_lines appends to these two buffers, so triangles left from an earlier draw would be drawn
    // again.
    m_vertices.clear();
    m_indices.clear();
    // The points are in pixels by now, so the width must be too; a scale in toWorld moves the
    // points but does not thicken the line.
    BuildLine(m_lines, m_points, LineWidthPixels(widthUnits), color, closed, mode);
    m_backend->DrawTriangles(m_vertices, m_indices);
}

// Positions skip m_worldToPixels, so toPixels must hold the whole mapping. There is no view test
// here; MayShow lets a caller make one first.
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
    // Thinner lines are held at one pixel: 0.01 units at 50 pixels per unit would be 0.5.
    return std::max(1.0f, widthUnits * m_pixelsPerUnit);
}

}  // namespace engine
