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
    /// Both borrowed for the context's life.
    RenderContext(RenderBackend& backend, const Camera& camera);
    RenderContext(const RenderContext&) = delete;
    RenderContext& operator=(const RenderContext&) = delete;

    RenderBackend& Backend() { return m_backend; }
    const Camera& GetCamera() const { return m_camera; }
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

private:
    RenderBackend& m_backend;
    const Camera& m_camera;
    Affine2D m_worldToPixels;
    float m_pixelsPerUnit;
    std::vector<RenderVertex> m_vertices;
    std::vector<int> m_indices;
    std::vector<Vec2> m_points;
    LineBuilder m_lines{m_vertices, m_indices};
};

}  // namespace engine
