// The pause button at the top right; it takes its taps, so the tile under it never explodes.
#include "play/GameScene.h"
#include "scenes/ui/GamePanels.h"

using namespace engine;
using namespace game_panels;

void BuildGamePauseButton(GameScene& scene, ui::Parent parent) {
    ui::Builder ui;
    const auto panel = ui.Panel(parent, {.name = "PausePanel", .depth = kPauseDepth});
    const auto button = IconButton(ui, panel,
                                   {.name = "btnPause",
                                    .pos = {284, 564},
                                    .size = {104, 104},
                                    .sprite = "btn_blue",
                                    .onClick = {{&scene, "OnClickTogglePause"}},
                                    .pressedSprite = "btn_blue_pressed",
                                    .active = false},
                                   "icon_pause", "");
    scene.objPauseBtn = Ref<SceneObject>(button->GetObject());
}
