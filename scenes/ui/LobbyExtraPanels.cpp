#include "scenes/ui/LobbyExtraPanels.h"

#include "base/Define.h"
#include "engine/core/SceneObject.h"

using namespace engine;

namespace extra_panels {

FramedPanel BuildFramedPanel(ui::Builder& ui, ui::Parent parent, const FramedPanelDef& def) {
    FramedPanel built;
    built.panel = ui.Panel(
        parent, {.name = def.name, .depth = def.depth, .inputLayer = def.inputLayer, .active = def.active});
    // Wider than the canvas, so the letterbox bars of a wide window take no taps either.
    ui.Sprite(built.panel, {.name = "Dim",
                            .size = {Define::SCREEN_WIDTH * 3, Define::SCREEN_HEIGHT * 3},
                            .depth = kBackdropDepth,
                            .color = kBackdrop,
                            .raycastTarget = true});
    built.frame = ui.Sprite(built.panel, {.name = "Frame",
                                          .pos = def.framePos,
                                          .size = def.frameSize,
                                          .depth = kFrameDepth,
                                          .sprite = "panel_frame"});
    const float top = def.frameSize.y / 2;
    built.title = ui.Label(built.frame, {.name = "labelTitle",
                                         .pos = {0, top - 64},
                                         .size = {def.frameSize.x - 250, 72},
                                         .text = def.title,
                                         .fontSize = 52,
                                         .color = kGold,
                                         .overflow = ui::TextOverflow::Shrink});
    Button(ui, built.frame,
           {.name = "btnClose",
            .pos = {def.frameSize.x / 2 - 62, top - 62},
            .size = {92, 92},
            .sprite = "btn_red",
            .icon = "icon_close",
            .onClick = {{Ref<SceneObject>(built.panel->GetObject()), "OnClickClose"}}});
    return built;
}

Ref<ui::UIButton> Button(ui::Builder& ui, ui::Parent parent, ui::ButtonDef def) {
    if (def.pressedSprite.empty() && !def.sprite.empty()) def.pressedSprite = def.sprite + "_pressed";
    if (def.captionColor == Color{}) def.captionColor = kText;
    return ui.Button(parent, def);
}

}  // namespace extra_panels

Ref<SceneObject> BuildAdminPanel(ui::Parent parent) {
    if constexpr (Define::READONLY_IS_ADMIN) {
        return extra_panels::BuildAdminPanelLayout(parent);
    } else {
        // Release builds carry no developer controls at all; the lobby's button to it is hidden.
        ui::Builder ui;
        return Ref<SceneObject>(ui.Panel(parent, {.name = "AdminPanel", .active = false})->GetObject());
    }
}
