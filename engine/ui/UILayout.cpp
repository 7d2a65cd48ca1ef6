/*
 * Pure functions for placing grid cells, keeping scrolled content over its view, slowing a scroll
 * and timing tweens. They hold no state, so callers pass in the elapsed time or current velocity
 * and store the result themselves. For a tween, TweenProgress turns time into 0..1 and EaseValue
 * can then bend that into a curve.
 */
#include "engine/ui/UILayout.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

std::vector<Vec2> GridLayout(int count, Vec2 cellSize, int perLine, GridArrangement arrangement) {
    std::vector<Vec2> cells;
    if (count <= 0) return cells;
    cells.reserve(static_cast<std::size_t>(count));
    const int line = perLine > 0 ? perLine : count;
    for (int i = 0; i < count; ++i) {
        // With perLine 2, cell 3 has along 1 and across 1, and cell 4 has along 0 and across 2.
        // Horizontal puts cell 4 at x 0, two cell heights down.
        const int along = i % line, across = i / line;
        if (arrangement == GridArrangement::Horizontal) {
            cells.push_back({along * cellSize.x, -across * cellSize.y});
        } else {
            cells.push_back({across * cellSize.x, -along * cellSize.y});
        }
    }
    return cells;
}

namespace {
// Shift along one axis; `pinToMax` pins short content to the far edge (the top, for y).
float ConstrainAxis(float contentMin, float contentSize, float viewMin, float viewSize, bool pinToMax) {
    const float contentMax = contentMin + contentSize, viewMax = viewMin + viewSize;
    // Larger content can leave a gap at one edge only. For a view 0..100, content 20..170 shifts
    // by -20, and content -80..70 shifts by 30.
    if (contentSize <= viewSize) return pinToMax ? viewMax - contentMax : viewMin - contentMin;
    if (contentMin > viewMin) return viewMin - contentMin;
    if (contentMax < viewMax) return viewMax - contentMax;
    return 0;
}
}  // namespace

Vec2 ConstrainOffset(const Rect& content, const Rect& view) {
    return {ConstrainAxis(content.x, content.width, view.x, view.width, false),
            ConstrainAxis(content.y, content.height, view.y, view.height, true)};
}

Vec2 DecayMomentum(Vec2 velocity, float dt, float damping) {
    // Exponential decay makes two half steps equal one full step, so the glide hardly depends on
    // frame rate. With damping 9, a speed of 500 falls to about 203 after 0.1 seconds.
    const Vec2 next = velocity * std::exp(-damping * std::max(dt, 0.0f));
    return next.Length() < 5.0f ? Vec2{} : next;
}

namespace {
float BounceOut(float t) {
    // Four falling arcs, each a quarter as high as the one before.
    constexpr float n = 7.5625f, d = 2.75f;
    // The first arc reaches 1 at t = 1/2.75. The later ones are the same parabola shifted to dip
    // to 0.75, 0.9375 and 0.984375, and the last ends at 1 when t is 1.
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) { t -= 1.5f / d; return n * t * t + 0.75f; }
    if (t < 2.5f / d) { t -= 2.25f / d; return n * t * t + 0.9375f; }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}
}  // namespace

float EaseValue(TweenEase ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case TweenEase::Linear: return t;
        case TweenEase::EaseIn: return t * t;
        case TweenEase::EaseOut: return 1 - (1 - t) * (1 - t);
        case TweenEase::EaseInOut: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        // The bounce mirrored in both time and value, so it starts at 0 and still ends at 1.
        case TweenEase::BounceIn: return 1 - BounceOut(1 - t);
        case TweenEase::BounceOut: return BounceOut(t);
    }
    return t;
}

float TweenProgress(TweenStyle style, float elapsed, float duration) {
    // Avoids dividing by zero. PingPong ends where it began, hence 0.
    if (duration <= 0) return style == TweenStyle::PingPong ? 0.0f : 1.0f;
    const float cycles = std::max(elapsed, 0.0f) / duration;
    switch (style) {
        case TweenStyle::Once: return std::min(cycles, 1.0f);
        case TweenStyle::Loop: return cycles - std::floor(cycles);
        case TweenStyle::PingPong: {
            // At 3 seconds of a 2 second tween, cycles and phase are 1.5, which gives 0.5 on the
            // way back down.
            const float phase = std::fmod(cycles, 2.0f);
            return phase <= 1 ? phase : 2 - phase;
        }
    }
    return 1;
}

bool TweenFinished(TweenStyle style, float elapsed, float duration) {
    return style == TweenStyle::Once && elapsed >= duration;
}

}  // namespace engine::ui
