#pragma once
// What a renderer draws through for one camera: the world-to-pixel mapping, the backend and
// scratch buffers reused from renderer to renderer.
#include <span>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/render/LineBuilder.h"
#include "engine/render/LineMode.h"
#include "engine/render/RenderBackend.h"

namespace engine {

class Camera;
class Texture;

class RenderContext {
public:
    /// Draws nothing until Begin.
    RenderContext() = default;
    /// Both borrowed for the context's life.
    RenderContext(RenderBackend& backend, const Camera& camera);
    RenderContext(const RenderContext&) = delete;
    RenderContext& operator=(const RenderContext&) = delete;

    /// Starts drawing through another camera; the scratch buffers are kept.
    void Begin(RenderBackend& backend, const Camera& camera);

    RenderBackend& Backend() { return *m_backend; }
    const Camera& GetCamera() const { return *m_camera; }
    /// World to target pixels.
    const Affine2D& WorldToPixels() const { return m_worldToPixels; }
    float PixelsPerUnit() const { return m_pixelsPerUnit; }

    /// Indexed triangles in the coordinates `toWorld` maps from. uvs (v up, as in meshes) may be
    /// empty for untextured drawing.
    void DrawTriangles(std::span<const Vec2> points, std::span<const Vec2> uvs, std::span<const int> indices,
                       const Affine2D& toWorld, Color tint, const Texture* texture);
    /// A line through world points; its width is in world units, at least one pixel on screen.
    void DrawLine(std::span<const Vec2> worldPoints, float widthUnits, Color color, bool closed,
                  LineMode mode);
    /// The same through points `toWorld` maps to the world.
    void DrawLine(std::span<const Vec2> points, const Affine2D& toWorld, float widthUnits, Color color,
                  bool closed, LineMode mode);
    /// Untextured triangles built earlier (a line kept from frame to frame): positions go through
    /// `toPixels`, colours are multiplied by the tint.
    void DrawPrepared(std::span<const RenderVertex> vertices, std::span<const int> indices,
                      const Affine2D& toPixels, Color tint);

    /// The triangles of a line in the mode's look (glow: softer, wider bands under it), appended to
    /// the builder's buffers; points and width are in the units the triangles are wanted in.
    static void BuildLine(LineBuilder& builder, std::span<const Vec2> points, float width, Color color,
                          bool closed, LineMode mode);
    /// A line's width on screen, in pixels.
    float LineWidthPixels(float widthUnits) const;

    /// False when a box (min and max corner, in the coordinates `toPixels` maps from) lands wholly
    /// beside the camera's part of the target, where none of its pixels would be drawn.
    bool MayShow(Vec2 min, Vec2 max, const Affine2D& toPixels) const;

private:
    /// Pixel boxes of drawing that lands on the view.
    bool OnView(Vec2 min, Vec2 max) const;

    RenderBackend* m_backend = nullptr;
    const Camera* m_camera = nullptr;
    Affine2D m_worldToPixels;
    float m_pixelsPerUnit = 1;
    Vec2 m_viewMin, m_viewMax;  // the camera's pixels on the target
    std::vector<RenderVertex> m_vertices;
    std::vector<int> m_indices;
    std::vector<Vec2> m_points;
    LineBuilder m_lines{m_vertices, m_indices};
};

}  // namespace engine
