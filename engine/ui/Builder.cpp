/*
 * Turns each def into a live object under its parent. The calls share one path: Make creates and
 * places the object, components are added and set from the def, and the object is switched off at
 * the end if the def says so. Button, Toggle and PopupList build their children through Sprite and
 * Label, passing their own object as the parent. The builder keeps no state between calls, but the
 * order of setters within a call matters where a value or text depends on earlier settings.
 */
#include "engine/ui/Builder.h"

#include <algorithm>

#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"

namespace engine::ui {
namespace {

constexpr float kCaptionMargin = 12;

// Returns the concrete type, so callers go on to its own setters without a cast. W must offer the
// four widget setters used here.
template <class W>
W* AddWidget(SceneObject* object, Vec2 size, Vec2 pivot, int depth, Color color) {
    W* w = object->AddComponent<W>();
    w->SetSize(size);
    w->SetPivot(pivot);
    w->SetDepth(depth);
    w->SetColor(color);
    return w;
}

// Inactive objects are switched off last, so everything under them is made first.
template <class T>
Ref<T> Finish(SceneObject* object, T* component, bool active) {
    if (!active) object->SetActive(false);
    return Ref<T>(component);
}

}  // namespace

// A parent without a transform makes a root object. The position is local to the parent, with z at
// 0.
SceneObject* Builder::Make(Parent parent, const std::string& name, Vec2 pos) {
    SceneObject* object = CreateObject(name, parent.transform());
    object->transform()->SetLocalPosition({pos.x, pos.y, 0});
    return object;
}

Ref<SceneObject> Builder::Object(Parent parent, const ObjectDef& def) {
    SceneObject* object = Make(parent, def.name, def.pos);
    if (!def.active) object->SetActive(false);
    return Ref<SceneObject>(object);
}

Ref<UIPanel> Builder::Panel(Parent parent, const PanelDef& def) {
    SceneObject* object = Make(parent, def.name, def.pos);
    UIPanel* panel = object->AddComponent<UIPanel>();
    panel->SetDepth(def.depth);
    panel->SetAlpha(def.alpha);
    panel->SetClipSize(def.clipSize);
    panel->SetInputLayer(def.inputLayer);
    return Finish(object, panel, def.active);
}

Ref<UIWidget> Builder::Widget(Parent parent, const WidgetDef& def) {
    SceneObject* object = Make(parent, def.name, def.pos);
    UIWidget* w = AddWidget<UIWidget>(object, def.size, def.pivot, def.depth, {});
    w->SetRaycastTarget(def.raycastTarget);
    return Finish(object, w, def.active);
}

Ref<UISprite> Builder::Sprite(Parent parent, const SpriteDef& def) {
    SceneObject* object = Make(parent, def.name, def.pos);
    UISprite* s = AddWidget<UISprite>(object, def.size, def.pivot, def.depth, def.color);
    s->SetSpriteName(def.sprite);
    s->SetType(def.type);
    s->SetFillAmount(def.fill);
    s->SetFillDirection(def.fillDirection);
    s->SetRaycastTarget(def.raycastTarget);
    return Finish(object, s, def.active);
}

Ref<UITexture> Builder::Texture(Parent parent, const TextureDef& def) {
    SceneObject* object = Make(parent, def.name, def.pos);
    UITexture* t = AddWidget<UITexture>(object, def.size, def.pivot, def.depth, def.color);
    // An empty path is not passed on, which leaves the texture for the caller to set through the
    // returned Ref.
    if (!def.path.empty()) t->SetPath(def.path);
    return Finish(object, t, def.active);
}

Ref<UILabel> Builder::Label(Parent parent, const LabelDef& def) {
    SceneObject* object = Make(parent, def.name, def.pos);
    UILabel* l = AddWidget<UILabel>(object, def.size, def.pivot, def.depth, def.color);
    // The overflow first: a resizing one would otherwise take the empty text's size.
    l->SetOverflow(def.overflow);
    l->SetAlignment(def.alignment);
    l->SetFontSize(def.fontSize);
    l->SetText(def.text);
    return Finish(object, l, def.active);
}

// Sprite and button share one object, and both get def.color and def.sprite, so the normal look
// matches what is first shown. The child positions below take the object's origin as the button's
// middle, as with the default pivot.
Ref<UIButton> Builder::Button(Parent parent, const ButtonDef& def) {
    SceneObject* object = Make(parent, def.name, def.pos);
    UISprite* s = AddWidget<UISprite>(object, def.size, def.pivot, def.depth, def.color);
    s->SetSpriteName(def.sprite);
    s->SetRaycastTarget(true);
    UIButton* button = object->AddComponent<UIButton>();
    button->SetNormalColor(def.color);
    button->SetLookSprites(def.sprite, def.pressedSprite, def.disabledSprite);
    button->SetOnClick(def.onClick);
    button->SetInteractable(def.interactable);
    // Children sit 4 px up: the art's button face stands above its shadow.
    float captionLeft = -def.size.x / 2;
    if (!def.icon.empty()) {
        // Leaves 40 px of height free, up to a cap of 64: a height of 80 gives 40, and 104 or more
        // gives 64.
        const float iconSize = std::min(def.size.y - 40, 64.0f);
        // With a caption, the icon's left edge is 24 px in from the button's: for 200 x 80, -100 +
        // 24 + 20 = -56. Alone, it is centred.
        const float iconX = def.caption.empty() ? 0 : -def.size.x / 2 + 24 + iconSize / 2;
        // Raycast stays off by default, so taps on the icon are left to the button's sprite.
        Sprite(object, {.name = "Icon",
                        .pos = {iconX, 4},
                        .size = {iconSize, iconSize},
                        .depth = def.depth + 2,
                        .sprite = def.icon,
                        .type = SpriteType::Simple});
        // Icon's right edge plus a gap of 8: in the 200 x 80 case, -56 + 20 + 8 = -28.
        captionLeft = iconX + iconSize / 2 + 8;
    }
    if (!def.caption.empty()) {
        // Beside an icon, the caption fills the space from captionLeft to 20 px before the right
        // edge: for 200 x 80 that is -28 to 80, so centre 26 and width 108. Without an icon it is
        // centred at y 0, not raised by 4, and is 200 - 2 x 12 = 176 wide.
        const float right = def.icon.empty() ? def.size.x / 2 : def.size.x / 2 - 20;
        const Vec2 at = def.icon.empty() ? Vec2{} : Vec2{(captionLeft + right) / 2, 4};
        // A caption that has to shrink still keeps clear of the button's rim.
        const Vec2 size = def.icon.empty() ? Vec2{def.size.x - 2 * kCaptionMargin, def.size.y}
                                           : Vec2{right - captionLeft, def.size.y - 36};
        Label(object, {.name = "Label",
                       .pos = at,
                       .size = size,
                       .depth = def.depth + 2,
                       .text = def.caption,
                       .fontSize = def.fontSize,
                       .color = def.captionColor,
                       .overflow = TextOverflow::Shrink});
    }
    return Finish(object, button, def.active);
}

Ref<UIToggle> Builder::Toggle(Parent parent, const ToggleDef& def) {
    SceneObject* object = Make(parent, def.name, def.pos);
    UISprite* s = AddWidget<UISprite>(object, def.size, {0.5f, 0.5f}, def.depth, def.color);
    s->SetSpriteName(def.sprite);
    s->SetRaycastTarget(true);
    UIToggle* toggle = object->AddComponent<UIToggle>();
    const Ref<UISprite> mark = Sprite(object, {.name = "Checkmark",
                                               .size = def.size,
                                               .depth = def.depth + 1,
                                               .sprite = def.checkSprite,
                                               .color = def.checkColor,
                                               .type = SpriteType::Simple});
    // Group and checkmark are in place before the value, so the starting state can act on both.
    // The handlers come last and are not yet attached while that value is set.
    toggle->SetGroup(def.group);
    toggle->SetCheckmark(mark);
    toggle->SetValue(def.value);
    toggle->SetOnChange(def.onChange);
    return Finish(object, toggle, def.active);
}

// Panel, drag area and scroll view sit on one object, and def.size serves as both clip and drag
// area, so the two must change together. The area's depth of -1000 keeps it far below content at
// ordinary depths.
Ref<UIScrollView> Builder::ScrollView(Parent parent, const ScrollViewDef& def) {
    SceneObject* object = Make(parent, def.name, def.pos);
    UIPanel* panel = object->AddComponent<UIPanel>();
    panel->SetDepth(def.depth);
    panel->SetClipSize(def.size);
    // The whole visible area takes drags, so a gap between items scrolls too.
    UIWidget* area = AddWidget<UIWidget>(object, def.size, {0.5f, 0.5f}, -1000, {});
    area->SetRaycastTarget(true);
    UIScrollView* view = object->AddComponent<UIScrollView>();
    view->SetMovement(def.movement);
    return Finish(object, view, def.active);
}

// Only stores the settings; the new grid has no children yet to arrange.
Ref<UIGrid> Builder::Grid(Parent parent, const GridDef& def) {
    SceneObject* object = Make(parent, def.name, def.pos);
    UIGrid* grid = object->AddComponent<UIGrid>();
    grid->SetCellSize(def.cellSize);
    grid->SetPerLine(def.perLine);
    grid->SetArrangement(def.arrangement);
    return Finish(object, grid, def.active);
}

Ref<UIPopupList> Builder::PopupList(Parent parent, const PopupListDef& def) {
    SceneObject* object = Make(parent, def.name, def.pos);
    UISprite* s = AddWidget<UISprite>(object, def.size, {0.5f, 0.5f}, def.depth, def.color);
    s->SetSpriteName(def.sprite);
    s->SetRaycastTarget(true);
    UIPopupList* list = object->AddComponent<UIPopupList>();
    list->SetItems(def.items);
    list->SetFontSize(def.fontSize);
    list->SetItemSize(def.size);
    // The label is made without text and handed over before SetValue, so the list has somewhere to
    // show the starting value. Items are also set before it, and the change handlers after it, as
    // in Toggle.
    list->SetLabel(Label(object, {.name = "Label",
                                  .size = def.size,
                                  .depth = def.depth + 1,
                                  .fontSize = def.fontSize,
                                  .color = def.textColor,
                                  .overflow = TextOverflow::Shrink}));
    list->SetValue(def.value);
    list->SetOnChange(def.onChange);
    return Finish(object, list, def.active);
}

}  // namespace engine::ui
