/*
 * Puts the shared caption look on a copy of the caller's definition, so an icon, caption, fontSize
 * or captionColor set in def is overwritten.
 */
#include "scenes/ui/GamePanels.h"

namespace game_panels {

using namespace engine;

Ref<ui::UIButton> IconButton(ui::Builder& ui, ui::Parent parent, const ui::ButtonDef& def,
                             const std::string& icon, const std::string& caption) {
    ui::ButtonDef look = def;
    look.icon = icon;
    look.caption = caption;
    look.fontSize = 38;
    look.captionColor = kText;
    return ui.Button(parent, look);
}

}  // namespace game_panels
