// The retry panel, also the pause panel. Its root stays up after a resume, so only the button
// group (with its frame) covers the field; the failure mark shows on a lost stage.
#include "base/Define.h"
#include "base/Texts.h"
#include "base/ui/PanelKit.h"
#include "play/GameScene.h"
#include "scenes/ui/GamePanels.h"

using namespace engine;
using namespace game_panels;

// Three switches are stored in scene.m_Retry and all start off: the root, the failure mark and the
// button group. A button is visible when both the root and the group are active.
void BuildGameRetryPanel(GameScene& scene, ui::Parent parent) {
    ui::Builder ui;
    const auto panel = ui.Panel(parent, {.name = "Retry", .depth = kPanelDepth, .active = false});
    GameScene::cRetry& retry = scene.m_Retry;
    retry.objRoot = Ref<SceneObject>(panel->GetObject());
    // A sibling of the button group, not a child, so the mark can be shown or hidden apart from
    // the buttons. It covers y 240 to 360, which is 40 units above the frame's top edge at 200.
    const auto dead = ui.Sprite(panel, {.name = "objDead",
                                        .pos = {0, 300},
                                        .size = {440, 120},
                                        .depth = 3,
                                        .sprite = "status_bar",
                                        .active = false});
    retry.objDead = Ref<SceneObject>(dead->GetObject());
    // Parented to the mark, so it shows and hides with it; depth 4 puts the text over the mark's
    // sprite at 3.
    ui.Label(dead, {.name = "Label",
                    .size = {400, 90},
                    .depth = 4,
                    .text = Texts::Get(eString::PLAY_FAILED),
                    .fontSize = 64,
                    .color = palette::kFailedText,
                    .overflow = ui::TextOverflow::Shrink});
    // The frame and both buttons hang under this object, so one SetActive call switches them
    // together.
    const auto buttons = ui.Object(panel, {.name = "objButtons", .active = false});
    retry.objButtons = buttons;
    panel_kit::Frame(ui, buttons, {.dim = palette::kDimField, .size = {560, 360}, .pos = {0, 20}});
    // Spans y 24 to 136. The exit button below spans -106 to 6, so 18 units separate them and both
    // lie inside the frame's -160 to 200.
    panel_kit::Button(ui, buttons,
                      {.name = "btnRetry",
                       .pos = {0, 80},
                       .size = {400, 112},
                       .depth = 2,
                       .sprite = "btn_blue",
                       .icon = "icon_retry",
                       .caption = Texts::Get(eString::BUTTON_RETRY),
                       .fontSize = 38,
                       .onClick = {{&scene, "OnClickRetryGame"}}});
    panel_kit::Button(ui, buttons,
                      {.name = "btnExit",
                       .pos = {0, -50},
                       .size = {400, 112},
                       .depth = 2,
                       .sprite = "btn_red",
                       .icon = "icon_exit",
                       .caption = Texts::Get(eString::BUTTON_EXIT),
                       .fontSize = 38,
                       .onClick = {{&scene, "OnClickExit"}}});
}
