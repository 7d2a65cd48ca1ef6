// The success panel: the score, a new-best mark, the gold paid and the next / retry / exit buttons.
#include "base/Define.h"
#include "base/Texts.h"
#include "base/ui/PanelKit.h"
#include "engine/core/Transform.h"
#include "platform/time/Culture.h"
#include "play/GameScene.h"
#include "scenes/ui/GamePanels.h"

using namespace engine;
using namespace game_panels;

namespace {

// A light red used for the save note, set apart from the gold and the plain text around it.
constexpr Color kSaveWarning{1.0f, 0.45f, 0.38f, 1};

}  // namespace

// Stores in scene.m_Success what the scene has to switch or fill in. The content is parented to
// the frame, so the y values below count from the frame's centre, which is 90 above the canvas
// centre: the title at 260 stands at 350 on the canvas.
void BuildGameSuccessPanel(GameScene& scene, ui::Parent parent) {
    ui::Builder ui;
    // Hidden as a whole at first. The best mark, the gold, the save note and the button group have
    // their own switches, also off, so showing the root alone brings up just the title and the
    // score.
    const auto panel = ui.Panel(parent, {.name = "Success", .depth = kPanelDepth, .active = false});
    GameScene::cSuccess& success = scene.m_Success;
    success.objRoot = Ref<SceneObject>(panel->GetObject());
    // The panel sits low, over the goal's beam only; the taps around it reach nothing.
    const Ref<ui::UISprite> frame =
        panel_kit::Frame(ui, panel, {.dim = palette::kDimClear, .size = {620, 680}, .pos = {0, 90}}).frame;
    ui.Label(frame, {.name = "labelTitle",
                     .pos = {0, 260},
                     .size = {520, 80},
                     .depth = 2,
                     .text = Texts::Get(eString::PLAY_CLEAR),
                     .fontSize = 64,
                     .color = palette::kGold,
                     .overflow = ui::TextOverflow::Shrink});
    // The group carries the position and the label sits at its origin, so the score can be moved
    // or switched through objScore while labelScore is used for the text.
    const auto score = ui.Object(frame, {.name = "objScore", .pos = {0, 140}});
    success.objScore = score;
    // The placeholder is written by the culture's percent format, not by the FormatScore that the
    // level header uses for its best score.
    success.labelScore = ui.Label(score, {.name = "labelScore",
                                          .size = {480, 110},
                                          .depth = 2,
                                          .text = platform::Culture::Current().FormatPercent(10000),
                                          .fontSize = 96,
                                          .color = palette::kText,
                                          .overflow = ui::TextOverflow::Shrink});
    // Fits between the score, whose box ends at y 85, and the gold, whose box starts at -10: the
    // mark covers 8 to 72.
    const auto best = ui.Sprite(frame, {.name = "objBest",
                                        .pos = {0, 40},
                                        .size = {300, 64},
                                        .depth = 2,
                                        .sprite = "status_bar",
                                        .active = false});
    success.objBest = Ref<SceneObject>(best->GetObject());
    // A child of the mark, so activating objBest brings up the sprite and its text together.
    ui.Label(best, {.name = "Label",
                    .size = {280, 50},
                    .depth = 3,
                    .text = Texts::Get(eString::PLAY_NEW_BEST),
                    .fontSize = 38,
                    .color = palette::kGold,
                    .overflow = ui::TextOverflow::Shrink});
    // The box is 300 wide around x 30, so the left-aligned amount starts at -120 and grows to the
    // right, away from the icon.
    success.labelGold = ui.Label(frame, {.name = "labelGold",
                                         .pos = {30, -40},
                                         .size = {300, 60},
                                         .depth = 2,
                                         .text = Texts::Format(eString::PLAY_GOLD, {"0"}),
                                         .fontSize = 44,
                                         .color = palette::kGold,
                                         .alignment = ui::TextAlignment::Left,
                                         .overflow = ui::TextOverflow::Shrink,
                                         .active = false});
    // Parented to the label, so it appears with the amount and needs no reference. Its centre is
    // at 30 - 190 = -160 in the frame, so its right edge is at -130, 10 units before the text.
    ui.Sprite(success.labelGold, {.name = "Icon",
                                  .pos = {-190, 0},
                                  .size = {60, 60},
                                  .depth = 3,
                                  .sprite = "icon_gold",
                                  .type = ui::SpriteType::Simple});
    // Between the gold and the buttons: a reward the store has not taken is not shown as paid.
    success.labelSaveNote = ui.Label(frame, {.name = "labelSaveNote",
                                             .pos = {0, -76},
                                             .size = {560, 34},
                                             .depth = 2,
                                             .text = "",
                                             .fontSize = 28,
                                             .color = kSaveWarning,
                                             .overflow = ui::TextOverflow::Shrink,
                                             .active = false});
    // Off until the scene activates it, so the score can be on screen before there is a button to
    // tap.
    const auto buttons = ui.Object(frame, {.name = "objButtons", .pos = {0, -160}, .active = false});
    success.objButtons = buttons;
    // One row per button. The method names are strings that the compiler does not check, so they
    // have to match GameScene's handlers. The button names are used again by the lookups after the
    // loop.
    const struct {
        const char* name;
        const char* method;
        const char* sprite;
        const char* icon;
        eString caption;
        // Buttons 160 wide at steps of 190 leave 30 units between them. The outer ones end at 270,
        // inside the frame's half width of 310.
        float x;
    } rows[] = {{"btnRetry", "OnClickRetryGame", "btn_blue", "icon_retry", eString::BUTTON_RETRY, -190},
                // In the middle, so it stands alone there after a weekly game.
                {"btnExit", "OnClickExit", "btn_red", "icon_exit", eString::BUTTON_EXIT, 0},
                {"btnNext", "OnClickNextStage", "btn_green", "icon_next", eString::PLAY_NEXT, 190}};
    // Each pass makes a button without a caption of its own and then a label under it. With the
    // group at -160, the label's centre is at -252 in the frame and its lower edge at -274, above
    // the frame's bottom at -340.
    for (const auto& row : rows) {
        const auto button = panel_kit::Button(ui, buttons,
                                              {.name = row.name,
                                               .pos = {row.x, 0},
                                               .size = {160, 120},
                                               .depth = 2,
                                               .sprite = row.sprite,
                                               .icon = row.icon,
                                               .fontSize = 38,
                                               .onClick = {{&scene, row.method}}});
        // Named under the icon, so the three read without guessing; it goes with its button.
        ui.Label(button, {.name = std::string(row.name) + "Caption",
                          .pos = {0, -92},
                          .size = {170, 44},
                          .depth = 2,
                          .text = Texts::Get(row.caption),
                          .fontSize = 32,
                          .color = palette::kText,
                          .overflow = ui::TextOverflow::Shrink});
    }
    // Found by the name given in the table, so a renamed row needs the same change here. Next and
    // retry get a reference of their own and can be hidden singly; exit has none and follows the
    // group.
    success.objNextBtn = Ref<SceneObject>(buttons->transform()->Find("btnNext")->GetObject());
    success.objRetryBtn = Ref<SceneObject>(buttons->transform()->Find("btnRetry")->GetObject());
}
