#include "engine/render/SoftwareFill.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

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

// floor(n / d) for d > 0, and what is left over (0 <= rest < d). The quotient is guessed in
// floating point through d's inverse, within a unit at these sizes, and made exact in integers.
struct Division {
    std::int64_t quotient, rest;
};

Division FloorDivide(std::int64_t n, std::int64_t d, double inverse) {
    const double guess = static_cast<double>(n) * inverse;
    auto q = static_cast<std::int64_t>(guess);
    q -= guess < static_cast<double>(q) ? 1 : 0;  // towards minus infinity, as floor
    std::int64_t r = n - q * d;
    while (r < 0) r += d, --q;
    while (r >= d) r -= d, ++q;
    return {q, r};
}

// One edge as a test on pixel (x, y): inside where across * x + down * y + at00 >= 0.
struct EdgeTest {
    std::int64_t across, down, at00;
};

EdgeTest TestOf(Half a, Half b, std::int64_t sign, bool clockwise) {
    const std::int64_t bias = IsTopLeft(a, b, clockwise) ? 0 : -1;
    return {-2 * sign * (b.y - a.y), 2 * sign * (b.x - a.x), sign * Cross(a, b, 1, 1) + bias};
}

// Where a slanted edge crosses row after row: the first column inside (an edge with the inside
// to its right) or the first column past the inside (to its left). Kept as a whole quotient and
// its remainder, so each row only adds, as exact as testing every pixel.
class EdgeWalk {
public:
    EdgeWalk(const EdgeTest& edge, int row)
        : m_leftBound(edge.across > 0), m_divisor(m_leftBound ? edge.across : -edge.across) {
        const double inverse = 1.0 / static_cast<double>(m_divisor);
        const Division at = FloorDivide(edge.down * row + edge.at00, m_divisor, inverse);
        const Division step = FloorDivide(edge.down, m_divisor, inverse);
        m_quotient = at.quotient;
        m_rest = at.rest - m_divisor;
        m_stepQuotient = step.quotient;
        m_stepRest = step.rest;
    }

    bool LeftBound() const { return m_leftBound; }
    /// For an edge with the inside to its right: inside from this column on (ceil of -n / d).
    std::int64_t FirstColumn() const { return -m_quotient; }
    /// For an edge with the inside to its left: inside before this column.
    std::int64_t EndColumn() const { return m_quotient + 1; }

    void NextRow() {
        // Without a branch (which way it goes changes from row to row along a slanted edge); the
        // remainder is kept less the divisor, so the carry is its sign.
        m_rest += m_stepRest;
        const std::int64_t carry = ~(m_rest >> 63);  // all ones when it reached the divisor
        m_quotient += m_stepQuotient + (carry & 1);
        m_rest -= m_divisor & carry;
    }

private:
    bool m_leftBound;
    std::int64_t m_divisor;
    // The remainder less the divisor: -divisor <= m_rest < 0.
    std::int64_t m_quotient = 0, m_rest = 0, m_stepQuotient = 0, m_stepRest = 0;
};

// The colour as one RGBA32 pixel, with the alpha given.
std::uint32_t Pack(SoftwareFill::Rgba color, std::uint8_t alpha) {
    const std::uint8_t bytes[4] = {color.r, color.g, color.b, alpha};
    std::uint32_t packed = 0;
    std::memcpy(&packed, bytes, 4);
    return packed;
}

// A colour made ready for spans once, rather than for every span: opaque colours overwrite,
// translucent ones blend, dst * (255 - a) + src * a over 255 rounded, each channel in 16 bits.
class Brush {
public:
    /// Rows `rowWidth` pixels long.
    Brush(SoftwareFill::Rgba color, int rowWidth)
        : m_source(Pack(color, 255)), m_alpha(color.a), m_keep(255u - color.a), m_rowWidth(rowWidth) {
        m_sourceEven = (m_source & 0x00FF00FFu) * m_alpha + 0x00800080u;
        m_sourceOdd = ((m_source >> 8) & 0x00FF00FFu) * m_alpha + 0x00800080u;
#if defined(__SSE2__)
        const auto lane = [&](std::uint8_t channel) { return static_cast<short>(channel * m_alpha + 128); };
        m_keepLanes = _mm_set1_epi16(static_cast<short>(m_keep));
        m_sourceLanes = _mm_setr_epi16(lane(color.r), lane(color.g), lane(color.b), lane(255), lane(color.r),
                                       lane(color.g), lane(color.b), lane(255));
        m_sourcePixels = _mm_set1_epi32(static_cast<int>(m_source));
#endif
    }

    /// Pixels x0 <= x < x1 of the row.
    void Span(std::uint32_t* row, std::int64_t x0, std::int64_t x1) const {
#if defined(__SSE2__)
        if (m_rowWidth >= 8) {
            SpanByFours(row, x0, x1);
            return;
        }
#endif
        for (std::uint32_t* p = row + x0; p != row + x1; ++p) *p = m_alpha == 255 ? m_source : Blend1(*p);
    }

private:
    std::uint32_t Blend1(std::uint32_t pixel) const {
        const auto over255 = [](std::uint32_t v) { return ((v + ((v >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu; };
        const std::uint32_t even = over255((pixel & 0x00FF00FFu) * m_keep + m_sourceEven);
        const std::uint32_t odd = over255(((pixel >> 8) & 0x00FF00FFu) * m_keep + m_sourceOdd);
        return even | (odd << 8);
    }

#if defined(__SSE2__)
    // Four pixels at a time; the last few as four too, with the pixels beside the span written back
    // as they were. Spans are short (debris), so a length-dependent tail would cost more in
    // mispredicted branches than the pixels themselves.
    void SpanByFours(std::uint32_t* row, std::int64_t x0, std::int64_t x1) const {
        std::uint32_t* p = row + x0;
        std::uint32_t* const end = row + x1;
        for (; end - p >= 4; p += 4) Store(p, Paint(Load(p)));
        if (p == end) return;
        // The four pixels from the span's last few on, or, near the row's end, the four ending
        // with the span (which then reloads pixels just stored, a slower path kept to the edge).
        // Only the span's own lanes change.
        const bool forwards = p + 4 <= row + m_rowWidth;
        std::uint32_t* const at = forwards ? p : end - 4;
        const auto first = static_cast<int>(p - at);
        const auto last = static_cast<int>(end - at);
        const __m128i paint = _mm_andnot_si128(Lanes(first), Lanes(last));
        const __m128i before = Load(at);
        Store(at, _mm_or_si128(_mm_and_si128(paint, Paint(before)), _mm_andnot_si128(paint, before)));
    }

    static __m128i Load(const std::uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    static void Store(std::uint32_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
    // The first n lanes set.
    static __m128i Lanes(int n) { return _mm_load_si128(reinterpret_cast<const __m128i*>(kLanes[n])); }

    __m128i Paint(__m128i pixels) const {
        if (m_alpha == 255) return m_sourcePixels;
        const __m128i zero = _mm_setzero_si128();
        return _mm_packus_epi16(BlendLanes(_mm_unpacklo_epi8(pixels, zero)), BlendLanes(_mm_unpackhi_epi8(pixels, zero)));
    }
    __m128i BlendLanes(__m128i d) const {
        const __m128i v = _mm_add_epi16(_mm_mullo_epi16(d, m_keepLanes), m_sourceLanes);
        return _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), 8);
    }

    alignas(16) static constexpr std::int32_t kLanes[5][4] = {
        {0, 0, 0, 0}, {-1, 0, 0, 0}, {-1, -1, 0, 0}, {-1, -1, -1, 0}, {-1, -1, -1, -1}};
    __m128i m_keepLanes, m_sourceLanes, m_sourcePixels;
#endif

    std::uint32_t m_source, m_alpha, m_keep, m_sourceEven, m_sourceOdd;
    int m_rowWidth;
};

std::uint32_t* RowOf(const SDL_Surface& target, int y) {
    auto* pixels = static_cast<std::uint8_t*>(target.pixels);
    return reinterpret_cast<std::uint32_t*>(pixels + static_cast<std::ptrdiff_t>(y) * target.pitch);
}

struct Range {
    int from, to;
};

// Rows from <= y < to between two edges that meet at one corner, columns cut to the range
// given; each edge is left at the row after.
void FillRows(const SDL_Surface& target, EdgeWalk& one, EdgeWalk& other, Range rows, Range columns,
              const Brush& brush) {
    if (rows.from >= rows.to) return;
    // Two edges of one corner with rows between them: one bounds the left, the other the right.
    EdgeWalk& first = one.LeftBound() ? one : other;
    EdgeWalk& second = one.LeftBound() ? other : one;
    if (!first.LeftBound() || second.LeftBound()) return;
    std::uint32_t* row = RowOf(target, rows.from);
    const std::ptrdiff_t pitch = target.pitch / static_cast<std::ptrdiff_t>(sizeof(std::uint32_t));
    for (int y = rows.from; y < rows.to; ++y, row += pitch) {
        const std::int64_t from = std::max<std::int64_t>(first.FirstColumn(), columns.from);
        const std::int64_t to = std::min<std::int64_t>(second.EndColumn(), columns.to);
        if (from < to) brush.Span(row, from, to);
        first.NextRow();
        second.NextRow();
    }
}

// The part of a triangle in rows from <= y < to, inside the box's columns.
void FillTriangle(const SDL_Surface& target, const std::array<Half, 3>& d, Range rows, Range columns,
                  const Brush& brush) {
    const std::int64_t area = Cross(d[0], d[1], d[2].x, d[2].y);
    const bool clockwise = area > 0;
    const std::int64_t sign = clockwise ? 1 : -1;
    // edges[k] is the edge facing corner k.
    const std::array<EdgeTest, 3> edges{TestOf(d[1], d[2], sign, clockwise), TestOf(d[2], d[0], sign, clockwise),
                                        TestOf(d[0], d[1], sign, clockwise)};
    // Corners by height. Rows whose centres lie above the middle corner are bounded by the two edges
    // of the highest corner alone, rows below it by those of the lowest: the third edge holds
    // everywhere in between, and no pixel centre lies level with a corner.
    int high = 0, middle = 1, low = 2;
    if (d[middle].y < d[high].y) std::swap(middle, high);
    if (d[low].y < d[middle].y) std::swap(low, middle);
    if (d[middle].y < d[high].y) std::swap(middle, high);
    const int middleRow = static_cast<int>(d[middle].y / 2);
    // The edge facing the middle corner runs the whole height.
    EdgeWalk longEdge(edges[middle], rows.from);
    if (rows.from < middleRow) {
        EdgeWalk upper(edges[low], rows.from);
        FillRows(target, longEdge, upper, {rows.from, std::min(middleRow, rows.to)}, columns, brush);
    }
    if (middleRow < rows.to) {
        EdgeWalk lower(edges[high], std::max(middleRow, rows.from));
        FillRows(target, longEdge, lower, {std::max(middleRow, rows.from), rows.to}, columns, brush);
    }
}

// Shapes queued fewer than this are drawn by the caller alone: a quiet stage frame (some 1,500)
// takes a fraction of a millisecond, about what waking threads may cost on a busy machine.
constexpr std::size_t kFewestShared = 4096;
// Threads drawing a long queue, the caller's included, and the row bands they take in turn
// (more bands than threads, so a crowded part of the picture does not keep one thread late).
constexpr int kThreads = 8;
constexpr int kBandRows = 40;

}  // namespace

// A shape in the queue: its corners in half pixels (a rectangle's box alone), colour, and the box
// of pixels it may touch, already cut to the clip it was given under.
struct SoftwareFill::Shape {
    std::array<Half, 3> corners;
    Rgba color;
    bool rectangle;
    Bounds box;
};

// Threads that wait for a queue to draw, each taking the next band of rows until none is left.
// The caller takes bands too and waits only for bands begun: a helper the system has not run yet
// finds none left when it comes, so a busy machine never makes a frame slower than one thread.
class SoftwareFill::Workers {
public:
    Workers(const SoftwareFill& owner, int helpers, int bands) : m_owner(owner), m_bands(bands) {
        for (int i = 0; i < helpers; ++i) m_threads.emplace_back([this] { Loop(); });
    }
    ~Workers() {
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        for (std::thread& thread : m_threads) thread.join();
    }
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    /// Draws every band, here and on the helpers; returns when all are drawn.
    void Run() {
        {
            const std::lock_guard lock(m_mutex);
            m_bandsDone.store(0, std::memory_order_relaxed);
            // Publishes the queue to whoever takes a band of this round.
            m_nextBand.store(0, std::memory_order_release);
            ++m_round;
        }
        m_wake.notify_all();
        DrawBands();
        std::unique_lock lock(m_mutex);
        m_done.wait(lock, [this] { return m_bandsDone.load(std::memory_order_acquire) == m_bands; });
    }

private:
    void Loop() {
        long long seen = 0;
        std::unique_lock lock(m_mutex);
        while (true) {
            m_wake.wait(lock, [&] { return m_stop || m_round != seen; });
            if (m_stop) return;
            seen = m_round;
            lock.unlock();
            DrawBands();
            lock.lock();
        }
    }

    void DrawBands() {
        while (true) {
            const int band = m_nextBand.fetch_add(1, std::memory_order_acq_rel);
            if (band >= m_bands) return;
            m_owner.DrawQueue(band * kBandRows, (band + 1) * kBandRows);
            if (m_bandsDone.fetch_add(1, std::memory_order_acq_rel) + 1 == m_bands) {
                const std::lock_guard lock(m_mutex);
                m_done.notify_one();
            }
        }
    }

    const SoftwareFill& m_owner;
    const int m_bands;
    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_wake, m_done;
    // Past the last band between rounds, so a late helper takes nothing.
    std::atomic<int> m_nextBand{1 << 30};
    std::atomic<int> m_bandsDone{0};
    long long m_round = 0;
    bool m_stop = false;
};

SoftwareFill::SoftwareFill(SDL_Surface& target)
    : m_target(target), m_clip{0, 0, target.w, target.h} {}

SoftwareFill::~SoftwareFill() = default;

void SoftwareFill::SetClip(Bounds clip) {
    m_clip = {std::max(clip.x0, 0), std::max(clip.y0, 0), std::min(clip.x1, m_target.w),
              std::min(clip.y1, m_target.h)};
}

void SoftwareFill::Fill(Corner a, Corner b, Corner c, Rgba color) {
    if (color.a == 0) return;
    const std::array<Half, 3> d{Half{2LL * a.x, 2LL * a.y}, Half{2LL * b.x, 2LL * b.y}, Half{2LL * c.x, 2LL * c.y}};
    if (Cross(d[0], d[1], d[2].x, d[2].y) == 0) return;
    const Bounds box{std::max({m_clip.x0, std::min({a.x, b.x, c.x})}), std::max({m_clip.y0, std::min({a.y, b.y, c.y})}),
                     std::min({m_clip.x1, std::max({a.x, b.x, c.x})}), std::min({m_clip.y1, std::max({a.y, b.y, c.y})})};
    if (box.x0 >= box.x1 || box.y0 >= box.y1) return;
    m_queue.push_back({d, color, false, box});
}

void SoftwareFill::FillRect(float x, float y, float width, float height, Rgba color) {
    if (color.a == 0) return;
    const auto whole = [](float v) { return static_cast<int>(std::clamp(v, -1.0e6f, 1.0e6f)); };
    const int x0 = whole(x), y0 = whole(y);
    const int x1 = x0 + std::max(whole(width), 1), y1 = y0 + std::max(whole(height), 1);
    const Bounds box{std::max(x0, m_clip.x0), std::max(y0, m_clip.y0), std::min(x1, m_clip.x1), std::min(y1, m_clip.y1)};
    if (box.x0 >= box.x1 || box.y0 >= box.y1) return;
    m_queue.push_back({{}, color, true, box});
}

void SoftwareFill::Clear(Rgba color) {
    m_queue.clear();  // all of it is painted over
    const std::uint32_t packed = Pack(color, color.a);
    for (int row = 0; row < m_target.h; ++row) std::fill(RowOf(m_target, row), RowOf(m_target, row) + m_target.w, packed);
}

void SoftwareFill::Finish() {
    if (m_queue.empty()) return;
    if (m_queue.size() < kFewestShared || m_target.h <= kBandRows) {
        DrawQueue(0, m_target.h);
    } else {
        if (!m_workers) {
            const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
            m_workers = std::make_unique<Workers>(*this, std::min(kThreads, cores) - 1,
                                                  (m_target.h + kBandRows - 1) / kBandRows);
        }
        m_workers->Run();
    }
    m_queue.clear();
}

void SoftwareFill::DrawQueue(int rowFrom, int rowTo) const {
    for (const Shape& shape : m_queue) {
        const Range rows{std::max(shape.box.y0, rowFrom), std::min(shape.box.y1, rowTo)};
        if (rows.from >= rows.to) continue;
        const Brush brush(shape.color, m_target.w);
        const Range columns{shape.box.x0, shape.box.x1};
        if (!shape.rectangle) {
            FillTriangle(m_target, shape.corners, rows, columns, brush);
            continue;
        }
        for (int row = rows.from; row < rows.to; ++row) brush.Span(RowOf(m_target, row), columns.from, columns.to);
    }
}

}  // namespace engine
