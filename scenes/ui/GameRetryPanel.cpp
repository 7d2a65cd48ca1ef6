// The retry panel, also the pause panel. Its root stays up after a resume, so only the button
// group (with its frame) covers the field; the failure mark shows on a lost stage.
#include "base/Define.h"
#include "play/GameScene.h"
#include "scenes/ui/GamePanels.h"

using namespace engine;
using namespace game_panels;

void BuildGameRetryPanel(GameScene& scene, ui::Parent parent) {
    ui::Builder ui;
    const auto panel = ui.Panel(parent, {.name = "Retry", .depth = kPanelDepth, .active = false});
    GameScene::cRetry& retry = scene.m_Retry;
    retry.objRoot = Ref<SceneObject>(panel->GetObject());
    const auto dead = ui.Sprite(panel, {.name = "objDead",
                                        .pos = {0, 300},
                                        .size = {440, 120},
                                        .depth = 3,
                                        .sprite = "status_bar",
                                        .active = false});
    retry.objDead = Ref<SceneObject>(dead->GetObject());
    ui.Label(dead, {.name = "Label",
                    .size = {400, 90},
                    .depth = 4,
                    .text = "Failed",
                    .fontSize = 64,
                    .color = {1.0f, 0.45f, 0.4f, 1},
                    .overflow = ui::TextOverflow::Shrink});
    const auto buttons = ui.Object(panel, {.name = "objButtons", .active = false});
    retry.objButtons = buttons;
    ui.Sprite(buttons, {.name = "Dim",
                        .size = {Define::SCREEN_WIDTH, Define::SCREEN_HEIGHT},
                        .color = kDim,
                        .raycastTarget = true});
    ui.Sprite(buttons,
              {.name = "Frame", .pos = {0, 20}, .size = {560, 360}, .depth = 1, .sprite = "panel_frame"});
    IconButton(ui, buttons,
               {.name = "btnRetry",
                .pos = {0, 80},
                .size = {400, 112},
                .depth = 2,
                .sprite = "btn_blue",
                .onClick = {{&scene, "OnClickRetryGame"}},
                .pressedSprite = "btn_blue_pressed"},
               "icon_retry", "Retry");
    IconButton(ui, buttons,
               {.name = "btnExit",
                .pos = {0, -50},
                .size = {400, 112},
                .depth = 2,
                .sprite = "btn_red",
                .onClick = {{&scene, "OnClickExit"}},
                .pressedSprite = "btn_red_pressed"},
               "icon_exit", "Exit");
}
