// The start banner: shown from the reset until the balls have been falling for half a second. It
// sits in the lower third, over the blocks, since the balls rest on top of the column at the start.
#include "base/Texts.h"
#include "base/ui/Palette.h"
#include "play/GameScene.h"
#include "scenes/ui/GamePanels.h"

using namespace engine;
using namespace game_panels;

void BuildGameStartBanner(GameScene& scene, ui::Parent parent) {
    ui::Builder ui;
    const auto banner =
        ui.Panel(parent, {.name = "GameStart", .pos = {0, -330}, .depth = kHudDepth, .active = false});
    scene.objGameStart = Ref<SceneObject>(banner->GetObject());
    ui.Sprite(banner, {.name = "Bg", .size = {520, 150}, .sprite = "panel_dark", .color = palette::kPlate});
    ui.Label(banner, {.name = "Label",
                      .size = {480, 110},
                      .depth = 1,
                      .text = Texts::Get(eString::PLAY_READY),
                      .fontSize = 72,
                      .color = palette::kGold,
                      .overflow = ui::TextOverflow::Shrink});
}
