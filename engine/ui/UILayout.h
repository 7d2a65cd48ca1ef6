#pragma once
// The arithmetic behind grids, scroll views and tweens, as plain functions so each is tested on
// its own.
#include <vector>

#include "engine/core/Math.h"

namespace engine::ui {

enum class GridArrangement { Horizontal, Vertical };

/// Local positions of `count` cells: the first at (0, 0), rows going down (y negative). With
/// Horizontal, cells fill a row of `perLine` before the next row; Vertical fills columns. A
/// perLine of 0 or less puts every cell on one line.
std::vector<Vec2> GridLayout(int count, Vec2 cellSize, int perLine, GridArrangement arrangement);

/// The shift that brings `content` back over `view` (both in one space, lower-left corner and
/// size): along each axis content larger than the view may not leave a gap at either edge;
/// content smaller than the view is pinned to its top (y) or left (x) edge.
Vec2 ConstrainOffset(const Rect& content, const Rect& view);

/// Scroll velocity after `dt` seconds of free motion (exponential decay; a few pixels a second
/// is treated as stopped).
Vec2 DecayMomentum(Vec2 velocity, float dt, float damping = 9.0f);

enum class TweenEase { Linear, EaseIn, EaseOut, EaseInOut, BounceIn, BounceOut };
enum class TweenStyle { Once, Loop, PingPong };

/// A curve value at t in 0..1 (clamped).
float EaseValue(TweenEase ease, float t);
/// Progress 0..1 after `elapsed` seconds of play: Once stops at 1, Loop starts again at 0,
/// PingPong runs back down. A zero duration jumps to the end.
float TweenProgress(TweenStyle style, float elapsed, float duration);
/// Whether a tween of that style has ended after `elapsed` seconds.
bool TweenFinished(TweenStyle style, float elapsed, float duration);

}  // namespace engine::ui
