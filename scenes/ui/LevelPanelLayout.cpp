// The level select: a framed list of 40 level slots, four to a row, under a title row with the
// mode button (level numbers or best scores) and the close button; the level's rankings panel
// opens over it.
#include "base/Texts.h"
#include "base/ui/PanelKit.h"
#include "engine/core/SceneObject.h"
#include "lobby/LevelPanel.h"
#include "lobby/LevelSlot.h"
#include "lobby/RankPanel.h"
#include "lobby/TurnForButton.h"
#include "platform/time/Culture.h"
#include "scenes/ui/LobbyPanels.h"
#include "scenes/ui/RankPanelLayout.h"
#include "services/GameSettings.h"

using namespace engine;
using namespace lobby_panels;

namespace {

// Centred at kFrameY = -10, the frame reaches from y -635 to 615 and so fits a canvas 1280 high.
constexpr Vec2 kFrame{700, 1250};
constexpr float kFrameY = -10;
// The cell is the grid's step, 12 units larger than the slot both ways, and that difference is the
// gap between slots.
constexpr Vec2 kCell{160, 180};
constexpr Vec2 kSlotSize{148, 168};
// Four columns take 3 * 160 + 148 = 628 of the 660 width. In height, five rows take 4 * 180 + 168
// = 888, and the sixth starts at 900 and is cut by the edge, which shows that the list goes on.
constexpr Vec2 kViewSize{660, 1000};
constexpr float kListY = -45;
// Shared by the marks of both faces, so the mark stays in place when the slot turns. The larger
// one, 52 wide, reaches x 72 and y 82, just inside the slot's half size of 74 by 84.
constexpr Vec2 kRankMark{46, 56};

// Two faces on the unlocked side: the number (with the leaderboard button), and the best score.
void BuildOpenFaces(ui::Builder& ui, LevelSlot& slot, const std::string& number,
                    const Ref<ui::UIButton>& open, TurnForButton& turn) {
    // This face starts visible and the best score face hidden, which is the state that the mode
    // button's first caption assumes.
    const auto face = ui.Object(open, {.name = "objFaceLevel"});
    // Has no text here, unlike the locked side's number: the slot holds the reference to fill it
    // in.
    slot.labelLevelOpen = ui.Label(face, {.name = "labelLevelOpen",
                                          .pos = {0, -4},
                                          .size = {130, 90},
                                          .depth = 2,
                                          .fontSize = 64,
                                          .color = palette::kText,
                                          .overflow = ui::TextOverflow::Shrink});
    // Created without a handler; the slot gets the button itself. The level number in the name
    // tells the buttons of different slots apart.
    slot.btnRank = ui.Button(face, {.name = "btnRank_" + number,
                                    .pos = kRankMark,
                                    .size = {52, 52},
                                    .depth = 3,
                                    .sprite = "icon_rank",
                                    .color = {1, 1, 1, 1}});
    // The same object as btnRank, so switching this mark off also takes away the button.
    slot.objHasRank = Ref<SceneObject>(slot.btnRank->GetObject());
    const auto best = ui.Object(open, {.name = "objFaceBest", .active = false});
    // Left of the board mark in the top-right corner, so neither covers the other.
    ui.Label(best, {.name = "labelBestCaption",
                    .pos = {-20, 44},
                    .size = {80, 36},
                    .depth = 2,
                    .text = Texts::Get(eString::LEVEL_BEST),
                    .fontSize = 28,
                    .color = palette::kSoftText,
                    .overflow = ui::TextOverflow::Shrink});
    slot.labelLevelBest = ui.Label(best, {.name = "labelLevelBest",
                                          .pos = {0, -12},
                                          .size = {136, 60},
                                          .depth = 2,
                                          .text = platform::Culture::Current().FormatScore(0),
                                          .fontSize = 42,
                                          .color = palette::kGold,
                                          .overflow = ui::TextOverflow::Shrink});
    // A plain sprite, not a button as on the number face: here the mark just shows, and it is a
    // little smaller, 44 against 52.
    slot.objHasRank2 = Ref<SceneObject>(ui.Sprite(best, {.name = "objHasRank2",
                                                         .pos = kRankMark,
                                                         .size = {44, 44},
                                                         .depth = 3,
                                                         .sprite = "icon_rank",
                                                         .type = ui::SpriteType::Simple})
                                            ->GetObject());
    // The first toggle is the face that starts active and the second the one that starts hidden.
    // BuildModeButton keeps the same order, so slots and button begin in step.
    turn.objToggle1 = face;
    turn.objToggle2 = best;
}

// Builds both sides of a slot on the same spot, the locked one active and the open one not, so a
// slot reads as locked until objClose and objOpen are switched. The LevelSlot component goes on
// first because the open button's handler needs it as its target.
void BuildSlot(ui::Builder& ui, ui::Parent grid, int level) {
    const std::string number = std::to_string(level);
    const auto root = ui.Widget(grid, {.name = "LevelSlot_" + number, .size = kSlotSize});
    LevelSlot* slot = root->GetObject()->AddComponent<LevelSlot>();
    const auto closed =
        ui.Sprite(root, {.name = "objClose", .size = kSlotSize, .depth = 1, .sprite = "slot_level_locked"});
    slot->objClose = Ref<SceneObject>(closed->GetObject());
    ui.Sprite(closed, {.name = "Lock",
                       .pos = {0, 16},
                       .size = {64, 64},
                       .depth = 2,
                       .sprite = "icon_lock",
                       .type = ui::SpriteType::Simple});
    // The number is written here once and for all, since no reference to this label is kept.
    ui.Label(closed, {.name = "labelLocked",
                      .pos = {0, -46},
                      .depth = 2,
                      .text = number,
                      .fontSize = 34,
                      .color = palette::kLockedText});
    // The whole open side is this button, and both faces are its children: hiding it hides them,
    // and a turn swaps the faces while the button stays.
    const auto open = ui.Button(root, {.name = "btnLevel_" + number,
                                       .size = kSlotSize,
                                       .depth = 1,
                                       .sprite = "slot_level",
                                       .onClick = {{slot, "OnClickGotoGame"}},
                                       .active = false});
    slot->objOpen = Ref<SceneObject>(open->GetObject());
    // The transform of the same object as objOpen, kept apart for code that moves or scales the
    // button.
    slot->transPlayBtn = Ref<Transform>(open->transform());
    TurnForButton* turn = open->GetObject()->AddComponent<TurnForButton>();
    BuildOpenFaces(ui, *slot, number, open, *turn);
}

// The mode button turns like the slots: its face says what a tap will show, clear of its rim.
constexpr Vec2 kModeCaption{124, 56};

// The caller passes y so that the button lines up with the title row. At x -245 with a width of
// 150 it spans -320 to -170, 30 units inside the frame's left edge.
void BuildModeButton(ui::Builder& ui, ui::Parent panel, LevelPanel& levels, float y) {
    const auto button = panel_kit::Button(
        ui, panel,
        {.name = "btnToggleMode", .pos = {-245, y}, .size = {150, 84}, .depth = 3, .sprite = "btn_blue"});
    // Shown first although it names the best scores: the slots start with their numbers, so the
    // scores are what the next tap brings.
    const auto scores = ui.Label(button, {.name = "objDefault",
                                          .pos = {0, 4},
                                          .size = kModeCaption,
                                          .depth = 4,
                                          .text = Texts::Get(eString::LEVEL_BEST),
                                          .fontSize = 36,
                                          .color = palette::kText,
                                          .overflow = ui::TextOverflow::Shrink});
    const auto numbers = ui.Label(button, {.name = "objLevels",
                                           .pos = {0, 4},
                                           .size = kModeCaption,
                                           .depth = 4,
                                           .text = Texts::Get(eString::LEVEL_LEVELS),
                                           .fontSize = 32,
                                           .color = palette::kText,
                                           .overflow = ui::TextOverflow::Shrink,
                                           .active = false});
    // Added after the button is built, because the handler's argument is the first caption's
    // object, which is itself a child of the button and does not exist before it.
    button->onClick().emplace_back(levels.GetObject(), "OnClickToggleMode", scores->GetObject());
    TurnForButton* turn = button->GetObject()->AddComponent<TurnForButton>();
    turn->objToggle1 = Ref<SceneObject>(scores->GetObject());
    turn->objToggle2 = Ref<SceneObject>(numbers->GetObject());
}

}  // namespace

// Builds the panel from the outside in: frame, component, mode button, scroll list, slots and then
// the rankings panel. The component is attached early because the mode button needs it as its
// target and the later steps store their references in it.
LevelPanel* BuildLevelPanel(ui::Parent parent) {
    ui::Builder ui;
    const auto built = panel_kit::BuildFramedPanel(ui, parent,
                                                   {.name = "LevelPanel",
                                                    .depth = kPanelDepth,
                                                    .frame = {.dim = palette::kDimField,
                                                              .size = kFrame,
                                                              .pos = {0, kFrameY},
                                                              .title = Texts::Get(eString::LEVEL_SELECT),
                                                              .titleInset = kTitleInset,
                                                              .closeName = "btnLevelClose",
                                                              .closeInset = kTitleInset}});
    const Ref<ui::UIPanel>& panel = built.panel;
    LevelPanel* levels = panel->GetObject()->AddComponent<LevelPanel>();
    FadeInOnOpen(panel);
    // The frame's top edge is -10 + 1250 / 2 = 615. Going down by the inset that the title and the
    // close button also use puts all three on one row.
    BuildModeButton(ui, panel, *levels, kFrameY + kFrame.y / 2 - kTitleInset);
    // Moves the list 45 units down, so the view spans y -545 to 455 and leaves the top of the
    // frame to the title row.
    const auto cliping = ui.Object(panel, {.name = "transCliping", .pos = {0, kListY}});
    levels->transCliping = Ref<Transform>(cliping->transform());
    levels->scrollStage = ui.ScrollView(cliping, {.name = "scrollStage", .size = kViewSize, .depth = 2});
    // The grid's position is the centre of its first slot. In x, -1.5 * 160 = -240 puts four
    // columns at -240, -80, 80 and 240, centred in the view; the 1.5 is (4 - 1) / 2 and has to
    // change with kSlotsPerRow. In y, 500 - 84 = 416 puts the first row's top edge on the view's
    // top edge.
    levels->gridLevel =
        ui.Grid(levels->scrollStage, {.name = "gridLevel",
                                      .pos = {-1.5f * kCell.x, kViewSize.y / 2 - kSlotSize.y / 2},
                                      .cellSize = kCell,
                                      .perLine = LevelPanel::kSlotsPerRow});
    // Levels count from 1 and MAX_LEVEL itself gets no slot: it is one past the last level, so 40
    // slots need a value of 41.
    for (int level = 1; level < GameSettings::MAX_LEVEL; ++level) BuildSlot(ui, levels->gridLevel, level);
    // A child of this panel, so its depth is given as the difference: added to kPanelDepth it
    // comes out at kRankDepth.
    levels->m_RankPanel =
        Ref<RankPanel>(BuildRankPanel(panel, {.name = "LevelRankPanel",
                                              .depth = kRankDepth - kPanelDepth,
                                              .title = Texts::Format(eString::LEVEL_BOARD, {""})}));
    return levels;
}
