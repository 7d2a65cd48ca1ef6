#pragma once
// Layouts as code that reads like a layout: each call makes one object under a parent from a def
// struct written with designated initializers, and returns a Ref for the panel's fields.
//   ui::Builder ui;
//   auto box = ui.Panel(root, {.name = "MsgBoxPanel", .depth = 100, .inputLayer =
//   ui::InputLayer::MessageBox}); m_lblText = ui.Label(box, {.name = "lblText", .pos = {0, 60}, .size = {560,
//   200}, .text = "..."}); m_btnOk = ui.Button(box, {.name = "btnOk", .pos = {0, -180}, .size = {260, 96},
//                             .sprite = "btn_green", .caption = "OK", .onClick = {{self, "OnClickOk"}}});
// Positions and sizes are reference pixels of the canvas (origin at the parent, y up).
#include <optional>
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIPopupList.h"
#include "engine/ui/UIScrollView.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UIWidget.h"

namespace engine::ui {

/// Where a new object goes: an object, a transform or a reference to either or to a component;
/// null makes a root object.
class Parent {
public:
    Parent(std::nullptr_t) {}
    Parent(SceneObject* object) : m_transform(object ? object->transform() : nullptr) {}
    Parent(Transform* transform) : m_transform(transform) {}
    template <class T>
    requires std::is_base_of_v<Component, T> Parent(T* component)
        : m_transform(component ? component->transform() : nullptr) {}
    template <class T>
    Parent(const Ref<T>& ref) : Parent(ref.Get()) {}
    Transform* transform() const { return m_transform; }

private:
    Transform* m_transform = nullptr;
};

struct ObjectDef {
    std::string name = "Object";
    Vec2 pos{};
    bool active = true;
};

struct PanelDef {
    std::string name = "Panel";
    Vec2 pos{};
    int depth = 0;
    float alpha = 1;
    /// Zero: no clipping.
    Vec2 clipSize{};
    InputLayer inputLayer = InputLayer::Normal;
    bool active = true;
};

struct WidgetDef {
    std::string name = "Widget";
    Vec2 pos{};
    Vec2 size{100, 100};
    Vec2 pivot{0.5f, 0.5f};
    int depth = 0;
    /// Takes taps (an invisible blocker or hit area).
    bool raycastTarget = false;
    bool active = true;
};

struct SpriteDef {
    std::string name = "Sprite";
    Vec2 pos{};
    Vec2 size{100, 100};
    Vec2 pivot{0.5f, 0.5f};
    int depth = 0;
    /// Atlas name; empty or unknown draws the colour alone.
    std::string sprite = {};
    Color color{};
    SpriteType type = SpriteType::Sliced;
    float fill = 1;
    FillDirection fillDirection = FillDirection::Horizontal;
    bool raycastTarget = false;
    bool active = true;
};

struct TextureDef {
    std::string name = "Texture";
    Vec2 pos{};
    Vec2 size{100, 100};
    Vec2 pivot{0.5f, 0.5f};
    int depth = 0;
    std::string path = {};
    Color color{};
    bool active = true;
};

struct LabelDef {
    std::string name = "Label";
    Vec2 pos{};
    /// The width wraps (unless ResizeFreely); the height bounds Shrink and ClampContent.
    Vec2 size{200, 40};
    Vec2 pivot{0.5f, 0.5f};
    int depth = 0;
    std::string text = {};
    int fontSize = 32;
    Color color{};
    TextAlignment alignment = TextAlignment::Center;
    TextOverflow overflow = TextOverflow::ResizeFreely;
    bool active = true;
};

struct ButtonDef {
    std::string name = "Button";
    Vec2 pos{};
    Vec2 size{200, 80};
    Vec2 pivot{0.5f, 0.5f};
    int depth = 0;
    std::string sprite = {};
    /// A child sprite "Icon": left of the caption, or centred without one.
    std::string icon = {};
    Color color{};
    /// A child label "Label" when not empty (right of the icon when there is one).
    std::string caption = {};
    int fontSize = 34;
    Color captionColor{};
    ClickList onClick = {};
    std::string pressedSprite = {};
    std::string disabledSprite = {};
    bool interactable = true;
    bool active = true;
};

struct ToggleDef {
    std::string name = "Toggle";
    Vec2 pos{};
    Vec2 size{80, 80};
    int depth = 0;
    std::string sprite = {};
    Color color{};
    /// The child "Checkmark", shown while on.
    std::string checkSprite = {};
    Color checkColor{};
    bool value = false;
    int group = 0;
    ClickList onChange = {};
    bool active = true;
};

struct ScrollViewDef {
    std::string name = "ScrollView";
    Vec2 pos{};
    /// The visible area (the panel's clip).
    Vec2 size{400, 600};
    int depth = 0;
    ScrollMovement movement = ScrollMovement::Vertical;
    bool active = true;
};

struct GridDef {
    std::string name = "Grid";
    Vec2 pos{};
    Vec2 cellSize{100, 100};
    int perLine = 0;
    GridArrangement arrangement = GridArrangement::Horizontal;
    bool active = true;
};

struct PopupListDef {
    std::string name = "PopupList";
    Vec2 pos{};
    Vec2 size{240, 60};
    int depth = 0;
    std::string sprite = {};
    Color color{};
    std::vector<std::string> items = {};
    std::string value = {};
    int fontSize = 30;
    Color textColor{0.1f, 0.1f, 0.1f, 1};
    ClickList onChange = {};
    bool active = true;
};

class Builder {
public:
    Ref<SceneObject> Object(Parent parent, const ObjectDef& def);
    Ref<UIPanel> Panel(Parent parent, const PanelDef& def);
    Ref<UIWidget> Widget(Parent parent, const WidgetDef& def);
    Ref<UISprite> Sprite(Parent parent, const SpriteDef& def);
    Ref<UITexture> Texture(Parent parent, const TextureDef& def);
    Ref<UILabel> Label(Parent parent, const LabelDef& def);
    /// The sprite takes the taps; the caption label is its child.
    Ref<UIButton> Button(Parent parent, const ButtonDef& def);
    Ref<UIToggle> Toggle(Parent parent, const ToggleDef& def);
    /// A clipping panel with the scroll view; put the content under it.
    Ref<UIScrollView> ScrollView(Parent parent, const ScrollViewDef& def);
    Ref<UIGrid> Grid(Parent parent, const GridDef& def);
    /// The sprite takes the taps; the child label "Label" shows the value.
    Ref<UIPopupList> PopupList(Parent parent, const PopupListDef& def);

private:
    SceneObject* Make(Parent parent, const std::string& name, Vec2 pos);
};

}  // namespace engine::ui
