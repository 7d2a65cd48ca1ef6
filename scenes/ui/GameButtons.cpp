#include "scenes/ui/GamePanels.h"

namespace game_panels {

using namespace engine;

Ref<ui::UIButton> IconButton(ui::Builder& ui, ui::Parent parent, const ui::ButtonDef& def,
                             const std::string& icon, const std::string& caption) {
    const auto button = ui.Button(parent, def);
    const float iconSize = std::min(def.size.y - 40, 64.0f);
    const float iconX = caption.empty() ? 0 : -def.size.x / 2 + 24 + iconSize / 2;
    ui.Sprite(button, {.name = "Icon",
                       .pos = {iconX, 4},
                       .size = {iconSize, iconSize},
                       .depth = def.depth + 2,
                       .sprite = icon,
                       .type = ui::SpriteType::Simple});
    if (!caption.empty()) {
        const float left = iconX + iconSize / 2 + 8;
        const float right = def.size.x / 2 - 20;
        ui.Label(button, {.name = "Label",
                          .pos = {(left + right) / 2, 4},
                          .size = {right - left, def.size.y - 36},
                          .depth = def.depth + 2,
                          .text = caption,
                          .fontSize = 38,
                          .color = kText,
                          .overflow = ui::TextOverflow::Shrink});
    }
    return button;
}

}  // namespace game_panels
