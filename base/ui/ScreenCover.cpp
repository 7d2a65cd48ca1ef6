#include "base/ui/ScreenCover.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UIWidget.h"

using namespace engine;

namespace {

// Past the screen's edges on every side, so rounding never leaves an edge pixel uncovered.
constexpr float kMargin = 2;

}  // namespace

void ScreenCover::Fit() {
    ui::UIWidget* widget = GetComponent<ui::UIWidget>();
    if (!widget) return;
    const float scale = ui::UIRoot::Scale();
    if (scale <= 0) return;
    // The screen in canvas units, and how far the widget's centre is off the canvas's centre.
    const Vec2 screen{static_cast<float>(Screen::Width()) / scale,
                      static_cast<float>(Screen::Height()) / scale};
    const Rect at = widget->canvasRect();
    const Vec2 offset{at.x + at.width / 2, at.y + at.height / 2};
    widget->SetSize(
        {screen.x + 2 * (std::abs(offset.x) + kMargin), screen.y + 2 * (std::abs(offset.y) + kMargin)});
}
