// The pause button at the top right; it takes its taps, so the tile under it never explodes.
// While paused it shows the play sign: the same button resumes.
#include "base/ui/PanelKit.h"
#include "engine/core/Component.h"
#include "play/GameScene.h"
#include "scenes/ui/GamePanels.h"

using namespace engine;
using namespace game_panels;

namespace {

class PauseSign : public ComponentOf<PauseSign, Behaviour> {
public:
    Ref<ui::UISprite> icon;

private:
    void Update() override {
        const GameScene* scene = GameScene::existing();
        if (icon && scene)
            icon->SetSpriteName(scene->STATUS == GameScene::GameState::Pause ? "icon_play" : "icon_pause");
    }
};

}  // namespace

void BuildGamePauseButton(GameScene& scene, ui::Parent parent) {
    ui::Builder ui;
    const auto panel = ui.Panel(parent, {.name = "PausePanel", .depth = kPauseDepth});
    const auto button = panel_kit::Button(ui, panel,
                                          {.name = "btnPause",
                                           .pos = {284, 564},
                                           .size = {104, 104},
                                           .sprite = "btn_blue",
                                           .icon = "icon_pause",
                                           .fontSize = 38,
                                           .onClick = {{&scene, "OnClickTogglePause"}},
                                           .active = false});
    scene.objPauseBtn = Ref<SceneObject>(button->GetObject());
    button->GetObject()->AddComponent<PauseSign>()->icon =
        Ref<ui::UISprite>(button->transform()->Find("Icon")->GetObject()->GetComponent<ui::UISprite>());
}
