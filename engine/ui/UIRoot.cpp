/*
 * Fits the reference canvas into the screen and converts points between the two. Every conversion
 * starts from Viewport, so a change of window size takes effect on the next call with nothing to
 * refresh.
 */
#include "engine/ui/UIRoot.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace engine::ui {

Rect UIRoot::ViewportFor(int screenWidth, int screenHeight) {
    // At least one pixel, so the scale that ScreenToCanvas divides by is never zero.
    const float w = static_cast<float>(std::max(screenWidth, 1));
    const float h = static_cast<float>(std::max(screenHeight, 1));
    // The tighter axis decides. A 1440 x 1280 screen gives min(2, 1) = 1, so the canvas is 720
    // wide with bars of 360 on either side.
    const float scale = std::min(w / kWidth, h / kHeight);
    const float width = kWidth * scale, height = kHeight * scale;
    return {(w - width) / 2, (h - height) / 2, width, height};
}

Rect UIRoot::Viewport() { return ViewportFor(Screen::Width(), Screen::Height()); }

float UIRoot::Scale() { return Viewport().width / kWidth; }

Vec2 UIRoot::ReferenceToScreen(Vec2 reference) {
    const Rect view = Viewport();
    const float scale = view.width / kWidth;
    return {view.x + reference.x * scale, view.y + reference.y * scale};
}

Vec2 UIRoot::CanvasToScreen(Vec2 canvas) { return ReferenceToScreen(CanvasToReference(canvas)); }

Vec2 UIRoot::ScreenToCanvas(Vec2 screen) {
    const Rect view = Viewport();
    const float scale = view.width / kWidth;
    const Vec2 reference{(screen.x - view.x) / scale, (screen.y - view.y) / scale};
    return {reference.x - kWidth / 2, kHeight / 2 - reference.y};
}

}  // namespace engine::ui
