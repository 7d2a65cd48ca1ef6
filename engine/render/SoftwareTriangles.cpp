/*
 * Rasterises one flat triangle at a time into an RGBA32 surface. Fill cuts the clipped bounding
 * box row by row against three edges in exact integer arithmetic, and FillSpan overwrites or
 * blends the columns left over. The surface is only referenced, so it must outlive the object.
 */
#include "engine/render/SoftwareTriangles.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace engine {
namespace {

// Corners count in half pixels, so pixel centres are whole numbers.
struct Half {
    std::int64_t x, y;
};

// Positive when the point lies to the right of the direction from a to b as seen on screen, where
// y grows downward.
std::int64_t Cross(Half a, Half b, std::int64_t px, std::int64_t py) {
    return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
}

// Edges on the top or the left own the pixels whose centres they pass through.
bool IsTopLeft(Half a, Half b, bool clockwise) {
    if (clockwise) return (a.y == b.y && a.x < b.x) || b.y < a.y;
    return (a.y == b.y && b.x < a.x) || a.y < b.y;
}

// Plain division rounds toward zero; this rounds down, so -7 over 2 gives -((7 + 1) / 2) = -4 and
// not -3.
std::int64_t FloorDiv(std::int64_t n, std::int64_t d) {  // d > 0
    return n >= 0 ? n / d : -((-n + d - 1) / d);
}

// One edge as a function of the pixel column on a row: inside where step * x + offset >= 0.
struct Edge {
    Half a, b;
    // A bias of -1 makes the test strict for an edge that does not own its centres, so two
    // triangles on either side of a shared edge never both draw a pixel on it.
    std::int64_t sign, bias;

    std::int64_t Step() const { return -2 * sign * (b.y - a.y); }
    // Column 0 has its centre at (1, 2 * row + 1) in half pixels, and one column is two units,
    // hence the 2 in Step.
    std::int64_t Offset(int row) const { return sign * Cross(a, b, 1, 2 * row + 1) + bias; }
};

}  // namespace

SoftwareTriangles::SoftwareTriangles(SDL_Surface& target)
    : m_target(target), m_clip{0, 0, target.w, target.h} {}

void SoftwareTriangles::SetClip(Bounds clip) {
    m_clip = {std::max(clip.x0, 0), std::max(clip.y0, 0), std::min(clip.x1, m_target.w),
              std::min(clip.y1, m_target.h)};
}

void SoftwareTriangles::Fill(Corner a, Corner b, Corner c, Rgba color) const {
    if (color.a == 0) return;
    const Half d0{2LL * a.x, 2LL * a.y}, d1{2LL * b.x, 2LL * b.y}, d2{2LL * c.x, 2LL * c.y};
    const std::int64_t area = Cross(d0, d1, d2.x, d2.y);
    if (area == 0) return;
    const bool clockwise = area > 0;
    const std::int64_t sign = clockwise ? 1 : -1;
    const auto edge = [&](Half p, Half q) { return Edge{p, q, sign, IsTopLeft(p, q, clockwise) ? 0 : -1}; };
    const std::array<Edge, 3> edges{edge(d1, d2), edge(d2, d0), edge(d0, d1)};

    const int left = std::max({m_clip.x0, std::min({a.x, b.x, c.x})});
    const int right = std::min({m_clip.x1, std::max({a.x, b.x, c.x})});
    const int top = std::max({m_clip.y0, std::min({a.y, b.y, c.y})});
    const int bottom = std::min({m_clip.y1, std::max({a.y, b.y, c.y})});
    auto* pixels = static_cast<std::uint8_t*>(m_target.pixels);
    for (int y = top; y < bottom; ++y) {
        std::int64_t from = left, to = right;  // columns from <= x < to
        for (const Edge& e : edges) {
            const std::int64_t step = e.Step(), offset = e.Offset(y);
            if (step > 0) {
                // Smallest x with step * x + offset >= 0: for step 2 and offset -5 that is
                // -FloorDiv(-5, 2) = 3.
                from = std::max(from, -FloorDiv(offset, step));
            } else if (step < 0) {
                // Largest x inside, plus one: step -2 and offset 5 give 2 + 1 = 3.
                to = std::min(to, FloorDiv(offset, -step) + 1);
            } else if (offset < 0) {
                to = from;
            }
        }
        if (from < to) {
            auto* row = reinterpret_cast<std::uint32_t*>(pixels + static_cast<std::ptrdiff_t>(y) * m_target.pitch);
            FillSpan(row, static_cast<int>(from), static_cast<int>(to), color);
        }
    }
}

void SoftwareTriangles::FillSpan(std::uint32_t* row, int x0, int x1, Rgba color) const {
    if (color.a == 255) {
        std::uint32_t packed = 0;
        const std::uint8_t bytes[4] = {color.r, color.g, color.b, 255};
        std::memcpy(&packed, bytes, 4);
        std::fill(row + x0, row + x1, packed);
        return;
    }
    // Two channels at a time, each in 16 bits of a word: dst * (255 - a) + src * a, over 255 rounded.
    const std::uint32_t alpha = color.a, keep = 255 - alpha;
    std::uint32_t source = 0;
    // The alpha byte is 255 rather than color.a, so blending over an opaque pixel leaves it
    // opaque.
    const std::uint8_t bytes[4] = {color.r, color.g, color.b, 255};
    std::memcpy(&source, bytes, 4);
    // The largest sum, 255 * 255 + 128 = 65153, fits 16 bits, so nothing carries into the
    // neighbouring channel. With source 200, target 100 and alpha 128: 25600 + 12700 + 128 =
    // 38428, and over255 gives 150.
    const std::uint32_t sourceEven = (source & 0x00FF00FFu) * alpha + 0x00800080u;
    const std::uint32_t sourceOdd = ((source >> 8) & 0x00FF00FFu) * alpha + 0x00800080u;
    const auto over255 = [](std::uint32_t v) { return ((v + ((v >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu; };
    for (std::uint32_t* p = row + x0; p != row + x1; ++p) {
        const std::uint32_t even = over255((*p & 0x00FF00FFu) * keep + sourceEven);
        const std::uint32_t odd = over255(((*p >> 8) & 0x00FF00FFu) * keep + sourceOdd);
        *p = even | (odd << 8);
    }
}

}  // namespace engine
