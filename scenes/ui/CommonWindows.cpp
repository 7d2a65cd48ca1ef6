/*
 * Shared pieces for the window layouts: a hidden window with a backdrop and frame, and a picture
 * that acts as a button.
 */
#include "scenes/ui/CommonWindows.h"

#include "services/CommonManager.h"
#include "base/Define.h"

namespace common_windows {

using namespace engine;

Ref<ui::UIPanel> Window(ui::Builder& ui, ui::Parent parent, const std::string& name, Vec2 frameSize) {
    const auto window = ui.Panel(parent, {.name = name, .depth = kWindowDepth, .active = false});
    // The backdrop covers the screen and takes taps, so they do not fall through to what lies
    // below.
    ui.Sprite(window, {.name = "Dim",
                       .size = {Define::SCREEN_WIDTH, Define::SCREEN_HEIGHT},
                       .color = kBackdrop,
                       .raycastTarget = true});
    ui.Sprite(window, {.name = "Frame", .size = frameSize, .depth = 1, .sprite = "panel_frame"});
    return window;
}

Ref<ui::UITexture> PictureButton(ui::Builder& ui, ui::Parent parent, const ui::TextureDef& def,
                                 CommonManager& common, const char* method) {
    const Ref<ui::UITexture> picture = ui.Texture(parent, def);
    // A picture must be a raycast target for taps to reach the button added to it.
    picture->SetRaycastTarget(true);
    picture->GetObject()->AddComponent<ui::UIButton>()->SetOnClick({{&common, method}});
    return picture;
}

}  // namespace common_windows
