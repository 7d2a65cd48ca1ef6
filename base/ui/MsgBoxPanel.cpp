#include "base/ui/MsgBoxPanel.h"

#include "base/DontDestroy.h"
#include "engine/ui/Builder.h"
#include "base/MsgBox.h"

using namespace engine;

namespace MsgBoxPanel {
namespace {

// Above every panel of the scenes; a message asked for while the loading cover is up shows on it.
constexpr int kDepth = 1000;
constexpr int kLoadingDepth = 990;
// Larger than any window's canvas, so the letterbox bars take no taps to the world either.
constexpr Vec2 kCover{720 * 3, 1280 * 3};
constexpr Color kDim{0, 0, 0, 0.6f};
constexpr Color kCaption{1, 1, 1, 1};
constexpr Color kText{0.97f, 0.96f, 0.92f, 1};

// A message button: nine-sliced, its caption kept inside the rounded border.
Ref<SceneObject> Button(ui::Builder& ui, const Ref<SceneObject>& face, const ui::ButtonDef& def,
                        Ref<ui::UILabel>& caption) {
    const auto button = ui.Button(face, def);
    button->GetComponent<ui::UISprite>()->SetType(ui::SpriteType::Sliced);
    caption = Ref<ui::UILabel>(button->GetComponentInChildren<ui::UILabel>(true));
    caption->SetSize({def.size.x - 24, def.size.y - 28});
    return Ref<SceneObject>(button->GetObject());
}

// A short line of text on a pill that the box sizes to it; the pill goes and comes with the text.
template <class Parts>
void TextOnPill(ui::Builder& ui, ui::Parent parent, Vec2 pos, bool active, Parts& parts) {
    parts.labelText = ui.Label(parent, {.name = "lblText",
                                        .pos = pos,
                                        .size = {620, 40},
                                        .depth = 2,
                                        .fontSize = 34,
                                        .color = kText,
                                        .overflow = ui::TextOverflow::ResizeHeight,
                                        .active = active});
    parts.sprTextBg = ui.Sprite(parts.labelText, {.name = "sprTextBg", .depth = 1, .sprite = "status_bar"});
}

void BoxFace(ui::Builder& ui, MsgBox& box, const Ref<SceneObject>& face) {
    // The dimmed backdrop takes the taps around the box, so they reach nothing.
    ui.Sprite(face,
              {.name = "Dim", .size = kCover, .sprite = "panel_dark", .color = kDim, .raycastTarget = true});
    ui.Sprite(
        face,
        {.name = "Frame", .size = {620, 500}, .depth = 1, .sprite = "panel_frame", .raycastTarget = true});
    box.m_Box.labelMsgText = ui.Label(face, {.name = "lblMsgText",
                                             .pos = {0, 60},
                                             .size = {540, 260},
                                             .depth = 2,
                                             .fontSize = 38,
                                             .color = kText,
                                             .overflow = ui::TextOverflow::Shrink});
    box.m_Box.objOkBtn = Button(ui, face,
                                {.name = "btnOk",
                                 .pos = {MsgBox::kOkBesideCancelX, -150},
                                 .size = {200, 100},
                                 .depth = 2,
                                 .sprite = "btn_green",
                                 .caption = "OK",
                                 .fontSize = 30,
                                 .captionColor = kCaption,
                                 .onClick = {{&box, "OnClickOk"}},
                                 .pressedSprite = "btn_green_pressed"},
                                box.m_Box.labelOkBtnText);
    box.m_Box.objCancelBtn = Button(ui, face,
                                    {.name = "btnCancel",
                                     .pos = {-MsgBox::kOkBesideCancelX, -150},
                                     .size = {200, 100},
                                     .depth = 2,
                                     .sprite = "btn_red",
                                     .caption = "Cancel",
                                     .fontSize = 30,
                                     .captionColor = kCaption,
                                     .onClick = {{&box, "OnClickCancel"}},
                                     .pressedSprite = "btn_red_pressed"},
                                    box.m_Box.labelCancelBtnText);
    // The close mark on the frame's corner is the base control.
    ui.Button(face, {.name = "btnClose",
                     .pos = {270, 210},
                     .size = {96, 96},
                     .depth = 3,
                     .sprite = "icon_close",
                     .onClick = {{&box, "OnBaseCancel"}}});
}

void BarFace(ui::Builder& ui, MsgBox& box, const Ref<SceneObject>& face) {
    TextOnPill(ui, face, {0, -400}, true, box.m_Bar);
}

void WaitingFace(ui::Builder& ui, MsgBox& box, const Ref<SceneObject>& face) {
    ui.Sprite(face, {.name = "Dim",
                     .size = kCover,
                     .sprite = "panel_dark",
                     .color = {0, 0, 0, 0.5f},
                     .raycastTarget = true});
    ui.Sprite(face, {.name = "sprClock",
                     .pos = {0, 70},
                     .size = {112, 112},
                     .depth = 1,
                     .sprite = "icon_clock",
                     .type = ui::SpriteType::Simple});
    TextOnPill(ui, face, {0, -60}, true, box.m_Waiting);
}

void LoadingOverlay(ui::Builder& ui, MsgBox& box) {
    const auto panel = ui.Panel(box.GetObject(), {.name = "Loading",
                                                  .depth = kLoadingDepth,
                                                  .alpha = 0,
                                                  .inputLayer = ui::InputLayer::MessageBox,
                                                  .active = false});
    box.m_Loading.objRoot = panel->GetObject();
    ui.Sprite(panel, {.name = "Cover",
                      .size = kCover,
                      .sprite = "white",
                      .color = Color::FromBytes(28, 30, 44),
                      .type = ui::SpriteType::Simple,
                      .raycastTarget = true});
    TextOnPill(ui, panel, {0, -60}, false, box.m_Loading);
}

}  // namespace

void Layout(MsgBox& box) {
    ui::Builder ui;
    // Only this layer takes taps while the box has the EventSystem off.
    const auto root = ui.Panel(
        box.GetObject(),
        {.name = "MsgRoot", .depth = kDepth, .inputLayer = ui::InputLayer::MessageBox, .active = false});
    box.objMsgRoot = root->GetObject();
    const char* names[] = {"BoxFace", "BarFace", "WaitingFace"};
    for (std::size_t k = 0; k < box.objTab.size(); ++k) {
        box.objTab[k] = ui.Object(root, {.name = names[k], .active = false});
    }
    BoxFace(ui, box, box.objTab[MsgBox::kFaceBox]);
    BarFace(ui, box, box.objTab[MsgBox::kFaceBar]);
    WaitingFace(ui, box, box.objTab[MsgBox::kFaceWaiting]);
    LoadingOverlay(ui, box);
}

SceneObject* Build() {
    SceneObject* root = CreateObject("MsgBoxPanel");
    root->AddComponent<DontDestroy>();
    Layout(*root->AddComponent<MsgBox>());
    return root;
}

}  // namespace MsgBoxPanel
