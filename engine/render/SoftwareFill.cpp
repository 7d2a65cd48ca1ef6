#include "engine/render/SoftwareFill.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {
namespace {

// Corners count in half pixels, so pixel centres are whole numbers.
struct Half {
    std::int64_t x, y;
};

std::int64_t Cross(Half a, Half b, std::int64_t px, std::int64_t py) {
    return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
}

// Edges on the top or the left own the pixels whose centres they pass through.
bool IsTopLeft(Half a, Half b, bool clockwise) {
    if (clockwise) return (a.y == b.y && a.x < b.x) || b.y < a.y;
    return (a.y == b.y && b.x < a.x) || a.y < b.y;
}

// One edge along a row of pixels: inside where step * x + offset >= 0, the offset growing by
// rowStep from row to row. Where a row crosses it is guessed in floating point and made exact
// with the integer test, so no row divides.
class Edge {
public:
    Edge(Half a, Half b, std::int64_t sign, std::int64_t bias, int row)
        : m_step(-2 * sign * (b.y - a.y)),
          m_offset(sign * Cross(a, b, 1, 2LL * row + 1) + bias),
          m_rowStep(2 * sign * (b.x - a.x)),
          m_inverse(m_step != 0 ? -1.0 / static_cast<double>(m_step) : 0.0) {}

    // Narrows the columns from <= x < to to this edge's side of the current row.
    void Cut(std::int64_t& from, std::int64_t& to) const {
        if (m_step == 0) {
            if (m_offset < 0) to = from;
            return;
        }
        auto x = static_cast<std::int64_t>(static_cast<double>(m_offset) * m_inverse);  // near the crossing
        if (m_step > 0) {
            while (!Inside(x)) ++x;
            while (Inside(x - 1)) --x;
            from = std::max(from, x);
        } else {
            while (!Inside(x)) --x;
            while (Inside(x + 1)) ++x;
            to = std::min(to, x + 1);
        }
    }

    void NextRow() { m_offset += m_rowStep; }

private:
    bool Inside(std::int64_t x) const { return m_step * x + m_offset >= 0; }

    std::int64_t m_step, m_offset, m_rowStep;
    double m_inverse;
};

// The colour as one RGBA32 pixel, with the alpha given.
std::uint32_t Pack(SoftwareFill::Rgba color, std::uint8_t alpha) {
    const std::uint8_t bytes[4] = {color.r, color.g, color.b, alpha};
    std::uint32_t packed = 0;
    std::memcpy(&packed, bytes, 4);
    return packed;
}

}  // namespace

SoftwareFill::SoftwareFill(SDL_Surface& target)
    : m_target(target), m_clip{0, 0, target.w, target.h} {}

void SoftwareFill::SetClip(Bounds clip) {
    m_clip = {std::max(clip.x0, 0), std::max(clip.y0, 0), std::min(clip.x1, m_target.w),
              std::min(clip.y1, m_target.h)};
}

void SoftwareFill::Fill(Corner a, Corner b, Corner c, Rgba color) const {
    if (color.a == 0) return;
    const Half d0{2LL * a.x, 2LL * a.y}, d1{2LL * b.x, 2LL * b.y}, d2{2LL * c.x, 2LL * c.y};
    const std::int64_t area = Cross(d0, d1, d2.x, d2.y);
    if (area == 0) return;
    const bool clockwise = area > 0;
    const std::int64_t sign = clockwise ? 1 : -1;
    const int left = std::max({m_clip.x0, std::min({a.x, b.x, c.x})});
    const int right = std::min({m_clip.x1, std::max({a.x, b.x, c.x})});
    const int top = std::max({m_clip.y0, std::min({a.y, b.y, c.y})});
    const int bottom = std::min({m_clip.y1, std::max({a.y, b.y, c.y})});
    if (left >= right || top >= bottom) return;
    const auto edge = [&](Half p, Half q) { return Edge(p, q, sign, IsTopLeft(p, q, clockwise) ? 0 : -1, top); };
    std::array<Edge, 3> edges{edge(d1, d2), edge(d2, d0), edge(d0, d1)};
    for (int y = top; y < bottom; ++y) {
        std::int64_t from = left, to = right;  // columns from <= x < to
        for (Edge& e : edges) {
            e.Cut(from, to);
            e.NextRow();
        }
        if (from < to) FillSpan(Row(y), static_cast<int>(from), static_cast<int>(to), color);
    }
}

void SoftwareFill::FillRect(float x, float y, float width, float height, Rgba color) const {
    if (color.a == 0) return;
    const auto whole = [](float v) { return static_cast<int>(std::clamp(v, -1.0e6f, 1.0e6f)); };
    const int x0 = whole(x), y0 = whole(y);
    const int x1 = x0 + std::max(whole(width), 1), y1 = y0 + std::max(whole(height), 1);
    const int left = std::max(x0, m_clip.x0), right = std::min(x1, m_clip.x1);
    for (int row = std::max(y0, m_clip.y0); row < std::min(y1, m_clip.y1) && left < right; ++row) {
        FillSpan(Row(row), left, right, color);
    }
}

void SoftwareFill::Clear(Rgba color) const {
    const std::uint32_t packed = Pack(color, color.a);
    for (int row = 0; row < m_target.h; ++row) std::fill(Row(row), Row(row) + m_target.w, packed);
}

std::uint32_t* SoftwareFill::Row(int y) const {
    auto* pixels = static_cast<std::uint8_t*>(m_target.pixels);
    return reinterpret_cast<std::uint32_t*>(pixels + static_cast<std::ptrdiff_t>(y) * m_target.pitch);
}

void SoftwareFill::FillSpan(std::uint32_t* row, int x0, int x1, Rgba color) const {
    const std::uint32_t source = Pack(color, 255);
    if (color.a == 255) {
        std::fill(row + x0, row + x1, source);
        return;
    }
    // Two channels at a time, each in 16 bits of a word: dst * (255 - a) + src * a, over 255 rounded.
    const std::uint32_t alpha = color.a, keep = 255 - alpha;
    const std::uint32_t sourceEven = (source & 0x00FF00FFu) * alpha + 0x00800080u;
    const std::uint32_t sourceOdd = ((source >> 8) & 0x00FF00FFu) * alpha + 0x00800080u;
    const auto over255 = [](std::uint32_t v) { return ((v + ((v >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu; };
    std::uint32_t* p = row + x0;
#if defined(__SSE2__)
    // The same sums four pixels at a time, every channel in a 16-bit lane.
    const auto lane = [&](std::uint8_t channel) { return static_cast<short>(channel * alpha + 128); };
    const __m128i zero = _mm_setzero_si128(), keepLanes = _mm_set1_epi16(static_cast<short>(keep));
    const __m128i sourceLanes = _mm_setr_epi16(lane(color.r), lane(color.g), lane(color.b), lane(255), lane(color.r),
                                               lane(color.g), lane(color.b), lane(255));
    const auto blend = [&](__m128i d) {
        const __m128i v = _mm_add_epi16(_mm_mullo_epi16(d, keepLanes), sourceLanes);
        return _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), 8);
    };
    for (; p + 4 <= row + x1; p += 4) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i low = blend(_mm_unpacklo_epi8(pixels, zero)), high = blend(_mm_unpackhi_epi8(pixels, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(low, high));
    }
#endif
    for (; p != row + x1; ++p) {
        const std::uint32_t even = over255((*p & 0x00FF00FFu) * keep + sourceEven);
        const std::uint32_t odd = over255(((*p >> 8) & 0x00FF00FFu) * keep + sourceOdd);
        *p = even | (odd << 8);
    }
}

}  // namespace engine
