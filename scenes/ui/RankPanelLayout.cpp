/*
 * Builds a leaderboard as a hidden tree of widgets and hands the parts that change later to its
 * RankPanel. BuildRankPanel reads place, size, title and type from a RankPanelPlace, then adds the
 * frame, the title, the list, the loading plate and the player's own bar. List rows and own bar
 * come from the same BuildSlot, which fills the Refs of a RankSlot. Positions are derived from the
 * given size, counted from the panel's centre with y growing upwards. No ranking data is read
 * here, so the rows start without names or scores.
 */
#include "scenes/ui/RankPanelLayout.h"

#include <cmath>

#include "base/Texts.h"
#include "base/ui/Palette.h"
#include "base/ui/PanelKit.h"
#include "engine/core/SceneObject.h"
#include "lobby/RankPanel.h"
#include "lobby/RankSlot.h"

using namespace engine;

namespace {

// Distance from one row's centre to the next; with rows 86 high it leaves a gap of 10. The grid's
// cells, the row count and the list's lower edge all depend on it.
constexpr float kRowPitch = 96;
constexpr float kRowHeight = 86;
constexpr float kTitleBand = 118;  // from the frame's top to the list

// A row: rank, flag, name on the left; the value on the right.
RankSlot* BuildSlot(ui::Builder& ui, ui::Parent parent, const std::string& name, Vec2 pos, float width) {
    // The row's object sits at its centre, so the columns below are measured from the left edge at
    // -width / 2.
    const auto object = ui.Object(parent, {.name = name, .pos = pos});
    RankSlot* slot = object->AddComponent<RankSlot>();
    const float left = -width / 2;
    slot->sprBg =
        ui.Sprite(object, {.name = "sprBg", .size = {width, kRowHeight}, .depth = 1, .sprite = "white"});
    slot->labelRank = ui.Label(object, {.name = "labelRank",
                                        .pos = {left + 52, 0},
                                        .size = {84, 50},
                                        .depth = 3,
                                        .fontSize = 36,
                                        .color = palette::kBoardGold,
                                        .overflow = ui::TextOverflow::Shrink});
    // The flag and labelFlagAdmin share one rectangle and both start hidden, so showing the two
    // together would overlap them.
    slot->sprFlag = ui.Sprite(object, {.name = "sprFlag",
                                       .pos = {left + 134, 0},
                                       .size = {60, 40},
                                       .depth = 3,
                                       .type = ui::SpriteType::Simple,
                                       .active = false});
    slot->sprFlag->SetAtlas(RankSlot::FlagAtlas());
    slot->labelFlagAdmin = ui.Label(object, {.name = "labelFlagAdmin",
                                             .pos = {left + 134, 0},
                                             .size = {60, 40},
                                             .depth = 4,
                                             .fontSize = 24,
                                             .color = palette::kBoardText,
                                             .overflow = ui::TextOverflow::Shrink,
                                             .active = false});
    // The name gets what the fixed columns leave, width - 386. For a row 592 wide, left is -296,
    // the name starts at -116 and the value ends at 276; the name is then 276 - 170 - 16 + 116 =
    // 206 wide and stops at 90, 16 short of the value. A row of 386 or less leaves no room for a
    // name.
    const float nameLeft = left + 180, valueRight = -left - 20, valueWidth = 170;
    slot->labelName = ui.Label(object, {.name = "labelName",
                                        .pos = {nameLeft, 0},
                                        .size = {valueRight - valueWidth - 16 - nameLeft, 50},
                                        .pivot = {0, 0.5f},
                                        .depth = 3,
                                        .fontSize = 32,
                                        .color = palette::kBoardText,
                                        .alignment = ui::TextAlignment::Left,
                                        .overflow = ui::TextOverflow::Shrink});
    slot->labelLevel = ui.Label(object, {.name = "labelLevel", .depth = 3, .active = false});
    // Both score labels take the same place, anchored at their right edge so that numbers line up
    // there. Just one should be active at a time; labelScore is the one that starts visible.
    const auto value = [&](const char* label, bool active) {
        return ui.Label(object, {.name = label,
                                 .pos = {valueRight, 0},
                                 .size = {valueWidth, 50},
                                 .pivot = {1, 0.5f},
                                 .depth = 3,
                                 .fontSize = 32,
                                 .color = palette::kBoardText,
                                 .alignment = ui::TextAlignment::Right,
                                 .overflow = ui::TextOverflow::Shrink,
                                 .active = active});
    };
    slot->labelScore = value("labelScore", true);
    slot->labelScoreSplit = value("labelScoreSplit", false);
    return slot;
}

// The list: a clipping scroll view with a grid of recycled rows, a few more than it shows so a
// scroll of one row and more is always possible.
void BuildList(ui::Builder& ui, RankPanel& panel, ui::Parent parent, Vec2 centre, Vec2 size) {
    const auto holder = ui.Object(parent, {.name = "List", .pos = centre});
    panel.scrollPanel = ui.ScrollView(holder, {.name = "ScrollView", .size = size, .depth = 1});
    // The grid's origin is the centre of the first row, half a pitch below the view's top edge.
    // For a list 748 high that is 374 - 48 = 326.
    panel.gridItem = ui.Grid(panel.scrollPanel, {.name = "Grid",
                                                 .pos = {0, size.y / 2 - kRowPitch / 2},
                                                 .cellSize = {size.x, kRowPitch},
                                                 .arrangement = ui::GridArrangement::Vertical});
    // A height of 748 gives ceil(7.79) + 2 = 10 rows, 960 units of content. Rounding down could
    // leave too few rows to cover the view while scrolling.
    const int rows = static_cast<int>(std::ceil(size.y / kRowPitch)) + 2;
    for (int i = 0; i < rows; ++i) {
        // The returned slot is not kept: RankPanel receives the grid that holds the rows, not a
        // list of them.
        BuildSlot(ui, panel.gridItem, "RankSlot_" + std::to_string(i),
                  {0, -kRowPitch * static_cast<float>(i)}, size.x);
    }
}

void BuildLoading(ui::Builder& ui, RankPanel& panel, ui::Parent parent, Vec2 centre) {
    // A panel of its own at depth 2, over the scroll view's 1, and centred on the list rather than
    // on the whole board.
    const auto loading = ui.Panel(parent, {.name = "objLoading", .pos = centre, .depth = 2, .active = false});
    panel.objLoading = Ref<SceneObject>(loading->GetObject());
    ui.Sprite(loading, {.name = "Backdrop",
                        .size = {300, 220},
                        .sprite = "panel_dark",
                        .color = palette::kBoardLoadingPlate});
    ui.Sprite(loading, {.name = "sprClock",
                        .pos = {0, 24},
                        .size = {96, 96},
                        .depth = 1,
                        .sprite = "icon_clock",
                        .type = ui::SpriteType::Simple});
    ui.Label(loading, {.name = "labelLoading",
                       .pos = {0, -62},
                       .depth = 1,
                       .text = Texts::Get(eString::RANK_LOADING),
                       .fontSize = 32,
                       .color = palette::kBoardText});
}

}  // namespace

// The caller gets the panel hidden and has to show it. With closable false the board has neither
// dimming nor a close button, so its owner must provide the way out.
RankPanel* BuildRankPanel(ui::Parent parent, const RankPanelPlace& place) {
    ui::Builder ui;
    const auto root =
        ui.Panel(parent, {.name = place.name, .pos = place.pos, .depth = place.depth, .active = false});
    RankPanel* panel = root->GetObject()->AddComponent<RankPanel>();
    panel->eRankType = place.type;
    panel->bClosable = place.closable;
    panel->colorBg = palette::kBoardRow;
    const float w = place.size.x, h = place.size.y;
    // A board on its own dims and shuts off what lies behind it, as every panel does; a board
    // inside its owner's panel leaves that to the owner.
    if (place.closable) panel_kit::Dim(ui, root);
    // The frame takes the taps around the list, so they reach nothing behind the panel.
    ui.Sprite(root, {.name = "Frame", .size = place.size, .sprite = "panel_frame", .raycastTarget = true});
    // The title is centred, so the 220 units are taken as 110 from each side. The close button
    // reaches in to 102 from the right edge, which leaves 8 units between them.
    panel->labelTitle = ui.Label(root, {.name = "labelTitle",
                                        .pos = {0, h / 2 - 62},
                                        .size = {w - 220, 64},
                                        .depth = 2,
                                        .text = place.title,
                                        .fontSize = 44,
                                        .color = palette::kBoardText,
                                        .overflow = ui::TextOverflow::Shrink});
    if (place.closable) {
        ui.Button(root, {.name = "btnClose",
                         .pos = {w / 2 - 58, h / 2 - 58},
                         .size = {88, 88},
                         .depth = 3,
                         .sprite = "icon_close",
                         .onClick = {{root->GetObject(), "OnClickClose"}}});
    }

    const float listWidth = w - 48;
    const float barY = -h / 2 + 72;
    // The list fills the space between the title band and the own bar. With h = 1000, top is 382,
    // barY is -428 and bottom is -428 + 48 + 14 = -366, so the list is 748 high around y = 8. The
    // bar's outline ends at -379, 13 below the list.
    const float top = h / 2 - kTitleBand, bottom = barY + kRowPitch / 2 + 14;
    const Vec2 listCentre{0, (top + bottom) / 2};
    BuildList(ui, *panel, root, listCentre, {listWidth, top - bottom});
    BuildLoading(ui, *panel, root, listCentre);

    // The player's own row, outlined apart from the list.
    ui.Sprite(root, {.name = "MyBarFrame",
                     .pos = {0, barY},
                     .size = {listWidth + 12, kRowHeight + 12},
                     .depth = 1,
                     .sprite = "white",
                     .color = palette::kBoardGold});
    // Using listWidth here too keeps the bar's columns under those of the list. The outline is 12
    // larger each way, so 6 units of gold show on every side.
    const Ref<RankSlot> mine(BuildSlot(ui, root, "MyRankingBar", {0, barY}, listWidth));
    panel->m_myRankingBar = mine;
    return panel;
}
