#pragma once
// The UI canvas: 720 x 1280 reference pixels mapped uniformly onto the screen, centred, with bars
// where the window's shape differs (letterbox). This is the one place that converts reference
// pixels. Two spaces are used:
//  - canvas: origin at the centre, y up (widget positions);
//  - reference: origin at the top-left, y down (script taps, screenshots read by eye).
#include "engine/core/Math.h"

namespace engine::ui {

class UIRoot {
public:
    static constexpr float kWidth = 720;
    static constexpr float kHeight = 1280;

    /// Screen pixels per reference pixel for the current screen size.
    static float Scale();
    /// Where the canvas lies on the screen (screen pixels, x, y top-left).
    static Rect Viewport();
    /// The same for any screen size (letterbox arithmetic, exposed for tests).
    static Rect ViewportFor(int screenWidth, int screenHeight);

    static Vec2 ReferenceToScreen(Vec2 reference);
    static Vec2 CanvasToScreen(Vec2 canvas);
    static Vec2 ScreenToCanvas(Vec2 screen);
    static Vec2 CanvasToReference(Vec2 canvas) { return {canvas.x + kWidth / 2, kHeight / 2 - canvas.y}; }
};

}  // namespace engine::ui
