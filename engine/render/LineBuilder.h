#pragma once
// Turns a polyline into triangles of constant width. Works in target pixels, so widths and the
// smoothness of rounded corners are measured on screen. Joins share their corner vertices, so a
// translucent line has no darker overlaps except where a corner is sharper than the width allows.
#include <span>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/RenderBackend.h"

namespace engine {

enum class LineJoin { Miter, Round };

class LineBuilder {
public:
    /// Appends to the caller's buffers (borrowed for the builder's life). One builder may serve many
    /// lines: its working buffers are kept between calls.
    LineBuilder(std::vector<RenderVertex>& vertices, std::vector<int>& indices);

    /// Closed: the last point joins the first. Round: rounded corners and, when open, rounded ends.
    void Add(std::span<const Vec2> points, float width, Color color, bool closed, LineJoin join);

private:
    struct Corner {
        int firstLeft, lastLeft, firstRight, lastRight;  // vertex indices on either side
    };

    Corner AddCorner(Vec2 point, Vec2 dirIn, Vec2 dirOut, float halfWidth, float shortestSide, Color color,
                     LineJoin join);
    Corner AddEnd(Vec2 point, Vec2 dir, float halfWidth, Color color);
    void AddRoundCap(Vec2 point, Vec2 outward, float halfWidth, Color color);
    /// Points on the circle around centre, from centre + from turning by sweep radians
    /// (counter-clockwise when positive); returns the first and last vertex index.
    std::pair<int, int> AddArc(Vec2 centre, Vec2 from, float sweep, Color color);
    int Push(Vec2 position, Color color);
    void Triangle(int a, int b, int c);

    std::vector<RenderVertex>& m_vertices;
    std::vector<int>& m_indices;
    std::vector<Vec2> m_points, m_dirs;
    std::vector<float> m_lengths;
    std::vector<Corner> m_corners;
};

}  // namespace engine
