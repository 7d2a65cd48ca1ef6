#pragma once
// Draws the outline of an object's collider: closed paths in the object's own coordinates, handed
// in by whoever owns the collider whenever its shape changes. The width is in world units. The
// triangles are built once in the object's own coordinates and moved with it each frame, until the
// paths, the look or the object's size on screen change.
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/LineMode.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Renderer.h"

namespace engine {

class ColliderOutline : public ComponentOf<ColliderOutline, Renderer> {
public:
    struct Circle {
        Vec2 centre;
        float radius = 0;
    };

    const std::vector<std::vector<Vec2>>& paths() const { return m_paths; }
    /// Each path is closed (its last point joins its first); paths of fewer than 2 points are skipped.
    void SetPaths(std::vector<std::vector<Vec2>> paths);
    /// Round outlines instead of paths: their corners are laid for their size on screen, so a
    /// circle reads round however small or large it is drawn.
    void SetCircles(std::vector<Circle> circles);
    const std::vector<Circle>& circles() const { return m_circles; }

    /// Corners for a circle of this radius on screen: enough that no side strays a quarter pixel
    /// from the true circle, at least 12.
    static int CircleSegments(float radiusPixels);
    /// The closed path of a circle with that many corners.
    static std::vector<Vec2> CirclePath(const Circle& circle, int segments);

    float lineWidth() const { return m_lineWidth; }
    void SetLineWidth(float units) { m_lineWidth = units; }
    /// Multiplies the material's tint (the outline's own colour without a material).
    Color color() const { return m_color; }
    void SetColor(Color color) { m_color = color; }
    LineMode lineMode() const { return m_mode; }
    void SetLineMode(LineMode mode) { m_mode = mode; }

    void Draw(RenderContext& context) const override;

private:
    // What the kept triangles were built for.
    struct BuiltFor {
        bool valid = false;
        float widthPixels = 0;
        float pixelsPerLocalUnit = 0;
        LineMode mode = LineMode::Default;
        /// Corners of the box around the kept triangles.
        Vec2 min, max;
    };

    void Rebuild(float widthPixels, float pixelsPerLocalUnit) const;

    /// The paths to draw at this many pixels per local unit: the set paths, or the circles laid out.
    std::vector<std::vector<Vec2>> PathsAt(float pixelsPerLocalUnit) const;

    std::vector<std::vector<Vec2>> m_paths;
    std::vector<Circle> m_circles;
    float m_lineWidth = 0.05f;
    Color m_color{0, 0, 0, 1};
    LineMode m_mode = LineMode::Default;
    // In local units scaled to pixels, coloured white with each band's alpha.
    mutable std::vector<RenderVertex> m_vertices;
    mutable std::vector<int> m_indices;
    mutable BuiltFor m_built;
};

}  // namespace engine
