/*
 * Builds a panel from plain definition structs, from the back forward: the dim layer, the frame
 * art over it, then the title and close button as the frame's children. BuildFramedPanel makes the
 * panel and passes its frame definition to Frame, which calls Dim and Button for the parts.
 * Nothing is kept here between calls; the returned references are the caller's way to the widgets.
 */
#include "base/ui/PanelKit.h"

#include "base/ui/ScreenCover.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UIRoot.h"

using namespace engine;

namespace panel_kit {
namespace {

constexpr Vec2 kCloseSize{92, 92};
constexpr float kTitleHeight = 72;
// The title leaves room for the close button on its right and a control on its left.
constexpr float kTitleMargin = 250;
constexpr int kTitleFontSize = 52;
// A sliced button's caption stays this far inside its size, clear of the rounded border.
constexpr Vec2 kSlicedCaptionInset{24, 28};

}  // namespace

Ref<ui::UISprite> Dim(ui::Builder& ui, ui::Parent parent, const DimDef& def) {
    const Ref<ui::UISprite> dim = ui.Sprite(parent, {.name = def.name,
                                                     .size = {ui::UIRoot::kWidth, ui::UIRoot::kHeight},
                                                     .depth = kDimDepth,
                                                     .color = def.color,
                                                     .raycastTarget = true,
                                                     .active = def.active});
    // The canvas size above is only a start: Fit widens the layer to the real screen at once, and
    // leaves the size alone while the root has no positive scale.
    dim->GetObject()->AddComponent<ScreenCover>()->Fit();
    return dim;
}

Framed Frame(ui::Builder& ui, ui::Parent parent, const FrameDef& def) {
    Framed built;
    built.dim = Dim(ui, parent, {.color = def.dim});
    // A zero size ends here with only the dim set, so frame, title and close stay null and any
    // title or onClose in the def is ignored.
    if (def.size == Vec2{}) return built;
    built.frame = ui.Sprite(
        parent,
        {.name = "Frame", .pos = def.pos, .size = def.size, .depth = kFrameDepth, .sprite = "panel_frame"});
    // Children are placed from the frame's centre, so half the size is the corner: 640 by 900
    // gives {320, 450}.
    const Vec2 topRight = def.size / 2;
    if (!def.title.empty()) {
        // With the default frame the title sits at y 450 - 64 = 386 and is 390 wide, 125 units
        // clear on each side; longer text shrinks to fit.
        built.title = ui.Label(built.frame, {.name = "labelTitle",
                                             .pos = {0, topRight.y - def.titleInset},
                                             .size = {def.size.x - kTitleMargin, kTitleHeight},
                                             .text = def.title,
                                             .fontSize = kTitleFontSize,
                                             .color = palette::kGold,
                                             .overflow = ui::TextOverflow::Shrink});
    }
    if (!def.onClose.empty()) {
        // The default inset puts the centre at {258, 388}, so the 92-unit button covers 16 to 108
        // units in from the corner, inside the title's 125.
        built.close = Button(ui, built.frame,
                             {.name = def.closeName,
                              .pos = topRight - Vec2{def.closeInset, def.closeInset},
                              .size = kCloseSize,
                              .sprite = "btn_red",
                              .icon = "icon_close",
                              .onClick = def.onClose});
    }
    return built;
}

FramedPanel BuildFramedPanel(ui::Builder& ui, ui::Parent parent, const FramedPanelDef& def) {
    const Ref<ui::UIPanel> panel = ui.Panel(
        parent, {.name = def.name, .depth = def.depth, .inputLayer = def.inputLayer, .active = def.active});
    FrameDef frame = def.frame;
    // This replaces any onClose the caller put in def.frame; to keep a custom one, set closable to
    // false. The target is named by string, so the component on the panel's object must offer
    // OnClickClose.
    if (def.closable) frame.onClose = {{Ref<SceneObject>(panel->GetObject()), "OnClickClose"}};
    const Framed built = Frame(ui, panel, frame);
    return {panel, built.dim, built.frame, built.title, built.close};
}

Ref<ui::UIButton> Button(ui::Builder& ui, ui::Parent parent, ui::ButtonDef def, const ButtonLook& look) {
    // "btn_blue" becomes "btn_blue_pressed"; a button without a sprite gets no pressed art.
    if (def.pressedSprite.empty() && !def.sprite.empty()) def.pressedSprite = def.sprite + "_pressed";
    def.captionColor = look.caption;
    const Ref<ui::UIButton> button = ui.Button(parent, def);
    if (look.art == ButtonArt::Sliced) {
        button->GetComponent<ui::UISprite>()->SetType(ui::SpriteType::Sliced);
        // A 300 by 100 button leaves its caption 276 by 72.
        if (const auto caption = Caption(button)) caption->SetSize(def.size - kSlicedCaptionInset);
    }
    return button;
}

Ref<ui::UILabel> Caption(const Ref<ui::UIButton>& button) {
    return button ? Ref<ui::UILabel>(button->GetComponentInChildren<ui::UILabel>(true)) : Ref<ui::UILabel>();
}

Ref<ui::UITexture> PictureButton(ui::Builder& ui, ui::Parent parent, const ui::TextureDef& def,
                                 ui::ClickList onClick) {
    const Ref<ui::UITexture> picture = ui.Texture(parent, def);
    // The texture must take raycasts for taps to reach the button added to the same object.
    picture->SetRaycastTarget(true);
    picture->GetObject()->AddComponent<ui::UIButton>()->SetOnClick(std::move(onClick));
    return picture;
}

}  // namespace panel_kit
