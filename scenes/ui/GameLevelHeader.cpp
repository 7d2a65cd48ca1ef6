// The level header at the top centre: the stage number and the stored best score.
#include "base/Texts.h"
#include "base/ui/Palette.h"
#include "platform/time/Culture.h"
#include "play/GameScene.h"
#include "scenes/ui/GamePanels.h"

using namespace engine;
using namespace game_panels;

// Fills scene.m_Level with the root, the stage label and the best score label. The caption keeps
// its text, so it is not stored.
void BuildGameLevelHeader(GameScene& scene, ui::Parent parent) {
    ui::Builder ui;
    // Built hidden: the texts below are placeholders until the scene sets its own and shows the
    // panel through objRoot.
    const auto header =
        ui.Panel(parent, {.name = "Level", .pos = {0, 560}, .depth = kHudDepth, .active = false});
    scene.m_Level.objRoot = Ref<SceneObject>(header->GetObject());
    // 130 units high around y 560, the plate reaches from 495 to 625 and stays 15 units under the
    // top of a 1280 canvas.
    ui.Sprite(header,
              {.name = "Bg", .size = {360, 130}, .sprite = "panel_dark", .color = palette::kHeaderPlate});
    // The placeholder goes through the same translated format as a real stage number, so its
    // wording fits the language. The box ends at -2, above the best score row, which begins at -8.
    scene.m_Level.labelStage = ui.Label(header, {.name = "labelStage",
                                                 .pos = {0, 26},
                                                 .size = {320, 56},
                                                 .depth = 1,
                                                 .text = Texts::Format(eString::LEVEL_NUMBER, {"1"}),
                                                 .fontSize = 46,
                                                 .color = palette::kText,
                                                 .overflow = ui::TextOverflow::Shrink});
    // Right-aligned in a box from -127 to 3, while the score is left-aligned from 13. The two
    // texts therefore keep a 10 unit gap whatever their lengths.
    ui.Label(header, {.name = "labelBestCaption",
                      .pos = {-62, -30},
                      .size = {130, 44},
                      .depth = 1,
                      .text = Texts::Get(eString::LEVEL_BEST),
                      .fontSize = 34,
                      .color = palette::kText,
                      .alignment = ui::TextAlignment::Right,
                      .overflow = ui::TextOverflow::Shrink});
    scene.m_Level.labelBestScore = ui.Label(header, {.name = "labelBestScore",
                                                     .pos = {78, -30},
                                                     .size = {130, 44},
                                                     .depth = 1,
                                                     .text = platform::Culture::Current().FormatScore(0),
                                                     .fontSize = 34,
                                                     .color = palette::kGold,
                                                     .alignment = ui::TextAlignment::Left,
                                                     .overflow = ui::TextOverflow::Shrink});
}
