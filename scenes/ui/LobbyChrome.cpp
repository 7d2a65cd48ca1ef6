#include "base/Define.h"
#include "lobby/TweenReset.h"
#include "scenes/ui/GamePanels.h"
#include "scenes/ui/LobbyPanels.h"

namespace lobby_panels {

using namespace engine;

void FadeInOnOpen(const Ref<ui::UIPanel>& panel) {
    auto* fade = panel->GetObject()->AddComponent<ui::TweenAlpha>();
    fade->Set({.from = 0.2f, .to = 1, .duration = kOpenSeconds, .ease = ui::TweenEase::EaseOut});
    panel->GetObject()->AddComponent<TweenReset>()->tweenAlpha = Ref<ui::TweenAlpha>(fade);
}

float PanelChrome(ui::Builder& ui, ui::Parent panel, const std::string& name, const std::string& title,
                  Vec2 frameSize, float frameY, ui::ClickTarget closeTarget) {
    ui.Sprite(panel, {.name = "Dim",
                      .size = {Define::SCREEN_WIDTH, Define::SCREEN_HEIGHT},
                      .color = game_panels::kDim,
                      .raycastTarget = true});
    ui.Sprite(panel, {.name = "Frame", .pos = {0, frameY}, .size = frameSize, .depth = 1, .sprite = "panel_frame"});
    const float titleY = frameY + frameSize.y / 2 - 70;
    ui.Label(panel, {.name = "labelTitle",
                     .pos = {0, titleY},
                     .size = {380, 70},
                     .depth = 2,
                     .text = title,
                     .fontSize = 52,
                     .color = kTitle,
                     .overflow = ui::TextOverflow::Shrink});
    ui.Button(panel, {.name = "btn" + name + "Close",
                      .pos = {frameSize.x / 2 - 70, titleY},
                      .size = {92, 92},
                      .depth = 3,
                      .sprite = "btn_red",
                      .icon = "icon_close",
                      .onClick = {std::move(closeTarget)},
                      .pressedSprite = "btn_red_pressed"});
    return titleY;
}

}  // namespace lobby_panels
