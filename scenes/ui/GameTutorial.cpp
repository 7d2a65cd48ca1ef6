// The tutorial overlay: how a stage is played, in one line over a dimmed field. Built hidden; a
// scene that shows it at the start plays it for its seconds before the first reset.
#include "base/Define.h"
#include "base/Texts.h"
#include "base/ui/PanelKit.h"
#include "play/GameScene.h"
#include "scenes/ui/GamePanels.h"

using namespace engine;
using namespace game_panels;

void BuildGameTutorial(GameScene& scene, ui::Parent parent) {
    ui::Builder ui;
    const auto overlay = ui.Panel(parent, {.name = "Tutorial", .depth = kPanelDepth + 5, .active = false});
    scene.m_objTutorial = Ref<SceneObject>(overlay->GetObject());
    scene.m_fTutorialSeconds = 3.0f;
    panel_kit::Frame(ui, overlay, {.dim = palette::kDimField, .size = {600, 300}, .pos = {0, 80}});
    ui.Label(overlay, {.name = "Label",
                       .pos = {0, 80},
                       .size = {520, 220},
                       .depth = 2,
                       .text = Texts::Get(eString::PLAY_TUTORIAL),
                       .fontSize = 40,
                       .color = palette::kText,
                       .overflow = ui::TextOverflow::Shrink});
}
