/*
 * Builds the message overlay's scene objects and hands their references to MsgBox, which then
 * shows, hides and fills them. Layout makes one inactive root with three inactive faces under it,
 * plus a loading panel beside that root, so the loading cover does not depend on the root being
 * active. Build creates the whole object from nothing, while Layout also works on an existing box.
 * Button captions are read from Texts during the layout, so the text lookup has to be set before
 * it runs or they start empty.
 */
#include "base/ui/MsgBoxPanel.h"

#include "base/DontDestroy.h"
#include "base/MsgBox.h"
#include "base/Texts.h"
#include "base/ui/PanelKit.h"
#include "engine/ui/Builder.h"

using namespace engine;

namespace MsgBoxPanel {
namespace {

// Above every panel of the scenes; a message asked for while the loading cover is up shows on it.
constexpr int kDepth = 1000;
constexpr int kLoadingDepth = 990;
constexpr panel_kit::ButtonLook kMessageButton{.art = panel_kit::ButtonArt::Sliced,
                                               .caption = palette::kCaption};
// A short line of text on a pill that the box sizes to it; the pill goes and comes with the text.
template <class Parts>
void TextOnPill(ui::Builder& ui, ui::Parent parent, Vec2 pos, bool active, Parts& parts) {
    parts.labelText = ui.Label(parent, {.name = "lblText",
                                        .pos = pos,
                                        .size = {620, 40},
                                        .depth = 2,
                                        .fontSize = 34,
                                        .color = palette::kMessageText,
                                        .overflow = ui::TextOverflow::ResizeHeight,
                                        .active = active});
    // Being a child of the label is what makes the pill follow its active state and position;
    // depth 1 against the label's 2 keeps it behind the text. No size is given here because it
    // depends on the text shown.
    parts.sprTextBg = ui.Sprite(parts.labelText, {.name = "sprTextBg", .depth = 1, .sprite = "status_bar"});
}

void BoxFace(ui::Builder& ui, MsgBox& box, const Ref<SceneObject>& face) {
    // The dimmed backdrop takes the taps around the box, so they reach nothing.
    panel_kit::Frame(ui, face, {.dim = palette::kDimMessage, .size = {620, 500}});
    // The text area is fixed, so a long message shrinks to stay clear of the buttons: the area
    // ends at y = 60 - 130 = -70 and the buttons start at -150 + 50 = -100.
    box.m_Box.labelMsgText = ui.Label(face, {.name = "lblMsgText",
                                             .pos = {0, 60},
                                             .size = {540, 260},
                                             .depth = 2,
                                             .fontSize = 38,
                                             .color = palette::kMessageText,
                                             .overflow = ui::TextOverflow::Shrink});
    // The message buttons are nine-sliced, their captions kept inside the rounded border.
    const auto ok = panel_kit::Button(ui, face,
                                      {.name = "btnOk",
                                       .pos = {MsgBox::kOkBesideCancelX, -150},
                                       .size = {200, 100},
                                       .depth = 2,
                                       .sprite = "btn_green",
                                       .caption = Texts::Get(eString::BUTTON_OK),
                                       .fontSize = 30,
                                       .onClick = {{&box, "OnClickOk"}}},
                                      kMessageButton);
    box.m_Box.objOkBtn = Ref<SceneObject>(ok->GetObject());
    box.m_Box.labelOkBtnText = panel_kit::Caption(ok);
    // Cancel mirrors OK across the centre. With widths of 200, the buttons span -205 to -5 and 5
    // to 205, leaving a gap of 10 between them.
    const auto cancel = panel_kit::Button(ui, face,
                                          {.name = "btnCancel",
                                           .pos = {-MsgBox::kOkBesideCancelX, -150},
                                           .size = {200, 100},
                                           .depth = 2,
                                           .sprite = "btn_red",
                                           .caption = Texts::Get(eString::BUTTON_CANCEL),
                                           .fontSize = 30,
                                           .onClick = {{&box, "OnClickCancel"}}},
                                          kMessageButton);
    box.m_Box.objCancelBtn = Ref<SceneObject>(cancel->GetObject());
    box.m_Box.labelCancelBtnText = panel_kit::Caption(cancel);
    // The close mark on the frame's corner is the base control.
    ui.Button(face, {.name = "btnClose",
                     .pos = {270, 210},
                     .size = {96, 96},
                     .depth = 3,
                     .sprite = "icon_close",
                     .onClick = {{&box, "OnBaseCancel"}}});
}

void BarFace(ui::Builder& ui, MsgBox& box, const Ref<SceneObject>& face) {
    // The label is active from the start because the inactive face already hides it; showing the
    // face is enough.
    TextOnPill(ui, face, {0, -400}, true, box.m_Bar);
}

void WaitingFace(ui::Builder& ui, MsgBox& box, const Ref<SceneObject>& face) {
    panel_kit::Dim(ui, face, {.color = palette::kDimWaiting});
    ui.Sprite(face, {.name = "sprClock",
                     .pos = {0, 70},
                     .size = {112, 112},
                     .depth = 1,
                     .sprite = "icon_clock",
                     .type = ui::SpriteType::Simple});
    TextOnPill(ui, face, {0, -60}, true, box.m_Waiting);
}

void LoadingOverlay(ui::Builder& ui, MsgBox& box) {
    // Inactive with alpha 0 is the state before a fade, so switching the panel on does not flash
    // the cover.
    const auto panel = ui.Panel(box.GetObject(), {.name = "Loading",
                                                  .depth = kLoadingDepth,
                                                  .alpha = 0,
                                                  .inputLayer = ui::InputLayer::MessageBox,
                                                  .active = false});
    box.m_Loading.objRoot = panel->GetObject();
    panel_kit::Dim(ui, panel, {.name = "Cover", .color = palette::kLoadingCover});
    // The text starts switched off, unlike on the other faces, since it appears only after the
    // cover has faded in.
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
    // The names follow the order of MsgBox::Face, because the index k is also the face's slot in
    // objTab; reordering one means reordering the other.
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
    // The box has to exist before the layout, which parents its panels to the box's object and
    // stores references in its fields.
    Layout(*root->AddComponent<MsgBox>());
    return root;
}

}  // namespace MsgBoxPanel
