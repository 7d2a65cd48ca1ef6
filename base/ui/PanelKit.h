#pragma once
// The one way a framed panel, its dim layer and its buttons are made, so every screen looks and
// behaves alike: the dim layer covers the whole screen (letterbox bars too) and takes every tap the
// panel's own controls do not, so nothing behind a panel is ever reached through it.
//   const auto built = panel_kit::BuildFramedPanel(ui, parent, {.name = "OptionPanel",
//                                                               .frame = {.size = {620, 860}, .title =
//                                                               "Options"}});
//   panel_kit::Button(ui, built.frame, {.name = "btnMail", .sprite = "btn_blue", .caption = "Contact Us"});
#include <string>

#include "base/ui/Palette.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Builder.h"

namespace panel_kit {

// Under everything else of the panel, whose own controls keep depths from 0 up.
inline constexpr int kDimDepth = -2;
inline constexpr int kFrameDepth = -1;

struct DimDef {
    std::string name = "Dim";
    engine::Color color = palette::kDimPanel;
    bool active = true;
};
/// A layer over the whole screen whatever the window's shape, taking the taps nothing above takes.
engine::Ref<engine::ui::UISprite> Dim(engine::ui::Builder& ui, engine::ui::Parent parent,
                                      const DimDef& def = {});

struct FrameDef {
    engine::Color dim = palette::kDimPanel;
    /// The frame art's size; zero: the dim layer alone.
    engine::Vec2 size{640, 900};
    engine::Vec2 pos{};
    /// Empty: no title.
    std::string title = {};
    /// From the frame's top edge down to the title's centre.
    float titleInset = 64;
    /// Empty: no close button.
    engine::ui::ClickList onClose = {};
    std::string closeName = "btnClose";
    /// From the frame's top-right corner in to the close button's centre, both ways.
    float closeInset = 62;
};
/// What Frame made; the title and the close button are children of the frame.
struct Framed {
    engine::Ref<engine::ui::UISprite> dim;
    engine::Ref<engine::ui::UISprite> frame;
    engine::Ref<engine::ui::UILabel> title;
    engine::Ref<engine::ui::UIButton> close;
};
/// The dim layer, the frame, its title at the top and its close button in the top-right corner,
/// under `parent` (a panel, or an object of one that shows and hides them together).
Framed Frame(engine::ui::Builder& ui, engine::ui::Parent parent, const FrameDef& def);

struct FramedPanelDef {
    std::string name = "Panel";
    int depth = 0;
    engine::ui::InputLayer inputLayer = engine::ui::InputLayer::Normal;
    bool active = false;
    /// A close button, sending OnClickClose to the panel's own object (where its component is).
    bool closable = true;
    FrameDef frame = {};
};
struct FramedPanel {
    engine::Ref<engine::ui::UIPanel> panel;
    engine::Ref<engine::ui::UISprite> dim;
    engine::Ref<engine::ui::UISprite> frame;
    engine::Ref<engine::ui::UILabel> title;
    engine::Ref<engine::ui::UIButton> close;
};
/// A panel (hidden unless asked) holding Frame.
FramedPanel BuildFramedPanel(engine::ui::Builder& ui, engine::ui::Parent parent, const FramedPanelDef& def);

/// How a button's art is drawn: stretched to its size, or nine-sliced with the caption kept
/// inside the rounded border.
enum class ButtonArt { Stretched, Sliced };
struct ButtonLook {
    ButtonArt art = ButtonArt::Stretched;
    /// The caption's colour (the def's is not read: white could not be told from unset).
    engine::Color caption = palette::kText;
};
/// A button of the art's "btn_" family: pressed, it shows its sprite's "_pressed" art unless the
/// def names another.
engine::Ref<engine::ui::UIButton> Button(engine::ui::Builder& ui, engine::ui::Parent parent,
                                         engine::ui::ButtonDef def, const ButtonLook& look = {});

/// The button's caption label; null when it has none.
engine::Ref<engine::ui::UILabel> Caption(const engine::Ref<engine::ui::UIButton>& button);

/// A picture that is also a button: a tap sends `onClick`.
engine::Ref<engine::ui::UITexture> PictureButton(engine::ui::Builder& ui, engine::ui::Parent parent,
                                                 const engine::ui::TextureDef& def,
                                                 engine::ui::ClickList onClick);

}  // namespace panel_kit
