// The top of the lobby: the update button or the top promotion picture, never both (the update
// button wins).
#include "app/CommonManager.h"
#include "scenes/ui/CommonWindows.h"

using namespace engine;
using namespace common_windows;

void BuildRemotePanels(CommonManager& common, ui::Parent parent) {
    ui::Builder ui;
    const auto panels = ui.Panel(parent, {.name = "RemotePanels", .depth = kRemotePanelDepth});
    // The caption becomes the new-version text when the manager starts.
    const auto update = ui.Button(panels, {.name = "btnUpdate", .pos = {0, 470}, .size = {600, 128},
                                           .sprite = "btn_green", .caption = "Update", .fontSize = 32,
                                           .captionColor = kText, .onClick = {{&common, "OnClickOpenHomeMarket"}},
                                           .pressedSprite = "btn_green_pressed", .active = false});
    common.objUpdateBtn = Ref<SceneObject>(update->GetObject());
    common.textureAdTop = ui.Texture(panels, {.name = "textureAdTop", .pos = {0, 470}, .size = {680, 170},
                                              .active = false});
}
