// The developer overlay: frame rate (in its warning colour) and memory in use, in the top-left
// corner on a dark plate so both read over any scene. It takes no taps.
#include "services/CommonManager.h"
#include "base/Define.h"
#include "base/ui/Palette.h"
#include "scenes/ui/CommonWindows.h"

using namespace engine;
using namespace common_windows;

// Fills common.m_System with the root and the two labels whose text changes; the plate needs no
// reference.
void BuildFpsOverlay(CommonManager& common, ui::Parent parent) {
    ui::Builder ui;
    // The canvas origin is its centre with y upwards, so the top-left corner is (-width / 2,
    // height / 2), moved 12 units inwards. On a 720 x 1280 canvas this gives (-348, 628).
    const Vec2 corner{-Define::SCREEN_WIDTH / 2 + 12, Define::SCREEN_HEIGHT / 2 - 12};
    // The panel's position is the corner itself. The children use pivot {0, 1}, their own
    // top-left, so they hang right and down from it and their y offsets are negative.
    const auto overlay =
        ui.Panel(parent, {.name = "System", .pos = corner, .depth = kOverlayDepth, .active = false});
    common.m_System.objRoot = Ref<SceneObject>(overlay->GetObject());
    ui.Sprite(overlay, {.name = "Plate",
                        .size = {236, 104},
                        .pivot = {0, 1},
                        .sprite = "panel_dark",
                        .color = palette::kPlate});
    // Takes -10 to -54 of the plate's 104 units of height. The starting colour is asked for the
    // same 0 that the text shows, so text and colour agree before the first measurement.
    common.m_System.labelFps = ui.Label(overlay, {.name = "labelFps",
                                                  .pos = {16, -10},
                                                  .size = {210, 44},
                                                  .pivot = {0, 1},
                                                  .depth = 1,
                                                  .text = "0 fps",
                                                  .fontSize = 36,
                                                  .color = CommonManager::FrameRateColor(0),
                                                  .alignment = ui::TextAlignment::Left,
                                                  .overflow = ui::TextOverflow::Shrink});
    // Starts 2 units under the frame rate's box and ends at -96, which leaves 8 units of plate
    // below it.
    common.m_System.labelMemory = ui.Label(overlay, {.name = "labelMemory",
                                                     .pos = {16, -56},
                                                     .size = {210, 40},
                                                     .pivot = {0, 1},
                                                     .depth = 1,
                                                     .text = "0K",
                                                     .fontSize = 30,
                                                     .color = palette::kText,
                                                     .alignment = ui::TextAlignment::Left,
                                                     .overflow = ui::TextOverflow::Shrink});
}
