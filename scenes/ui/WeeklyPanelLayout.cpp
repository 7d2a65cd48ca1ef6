// The weekly challenge over the whole lobby: the keys and the time left at the top, the week's
// board in the middle, the rewards of the top three under it and one play button at the bottom
// (the key button while the player has a key, else the gold button).
#include "base/Texts.h"
#include "base/ui/PanelKit.h"
#include "lobby/RankPanel.h"
#include "lobby/WeeklyPanel.h"
#include "persistence/Ticket.h"
#include "scenes/ui/CurrencyWidgets.h"
#include "scenes/ui/LobbyExtraPanels.h"
#include "scenes/ui/RankPanelLayout.h"

using namespace engine;

namespace {

// Positions are measured from the frame's centre, so y runs from 610 at the top to -610 at the
// bottom. The lower rows are packed tightly: rewards from -260 to -430, play button from -440 to
// -560, retry line from -563 to -603. Making one of them taller means moving those below it.
constexpr Vec2 kFrame{680, 1220};
constexpr Vec2 kBoard{620, 540};
// Shared by the dark back and both boards, so they stay aligned. With a height of 540 the board
// covers y 290 down to -250.
constexpr float kBoardY = 20;

void BuildHeader(ui::Builder& ui, const Ref<ui::UISprite>& frame, WeeklyPanel& weekly) {
    // Built inactive, so the key row stays out of sight until its object is switched on through
    // objKeyWidget.
    weekly.objKeyWidget = Ref<SceneObject>(
        BuildTicketWidget(frame, {.name = "Ticket", .pos = {0, 464}, .active = false})->GetObject());
    const auto left = ui.Object(frame, {.name = "LeftTime", .pos = {0, 392}});
    ui.Sprite(left, {.name = "Icon",
                     .pos = {-160, 0},
                     .size = {52, 52},
                     .sprite = "icon_clock",
                     .type = ui::SpriteType::Simple});
    // The text is only a sample in the shape of the real one; the label is kept in the component
    // so that the time can be written into it.
    weekly.labelLeftTime = ui.Label(left, {.name = "labelLeftTime",
                                           .pos = {30, 0},
                                           .size = {380, 56},
                                           .text = "Left Time : 0d 0h",
                                           .fontSize = 38,
                                           .color = palette::kText,
                                           .overflow = ui::TextOverflow::Shrink});
    // Stays hidden unless it is switched on later; it shares the row of the time left, at the
    // right side of the frame.
    weekly.labelAdminWeekNo = ui.Label(frame, {.name = "labelAdminWeekNo",
                                               .pos = {250, 392},
                                               .size = {120, 40},
                                               .text = "Week 0",
                                               .fontSize = 28,
                                               .color = palette::kMuted,
                                               .overflow = ui::TextOverflow::Shrink,
                                               .active = false});
}

// The board's heading, between the two week tabs; with one board for every week the tabs go.
void BuildBoard(ui::Builder& ui, const Ref<ui::UISprite>& frame, WeeklyPanel& weekly) {
    // Starts with the text for this week, matching the current board. It is a child of the frame
    // and not of the tabs object, so it remains when the tabs are hidden.
    weekly.labelWeekOfYear = ui.Label(frame, {.name = "labelWeekOfYear",
                                              .pos = {0, 326},
                                              .size = {220, 56},
                                              .text = Texts::Get(eString::WEEKLY_THIS_WEEK),
                                              .fontSize = 36,
                                              .color = palette::kGold,
                                              .overflow = ui::TextOverflow::Shrink});
    // Holds both week buttons, not just the one its name suggests. Hiding this object removes the
    // two together, and their x of -200 and 200 is relative to it.
    const auto tabs = ui.Object(frame, {.name = "objLastWeekBtn", .pos = {0, 326}});
    weekly.objLastWeekBtn = tabs;
    panel_kit::Button(ui, tabs,
                      {.name = "btnCurWeek",
                       .pos = {-200, 0},
                       .size = {190, 68},
                       .sprite = "btn_blue",
                       .caption = Texts::Get(eString::WEEKLY_CURRENT),
                       .fontSize = 30,
                       .onClick = {{&weekly, "OnClickChangeCurWeek"}}});
    panel_kit::Button(ui, tabs,
                      {.name = "btnLastWeek",
                       .pos = {200, 0},
                       .size = {190, 68},
                       .sprite = "btn_blue",
                       .caption = Texts::Get(eString::WEEKLY_PREVIOUS),
                       .fontSize = 30,
                       .onClick = {{&weekly, "OnClickChangeLastWeek"}}});
    // The extra 12 in each direction gives the back a border of 6 on every side of the board: 632
    // by 552 behind 620 by 540. It has the default depth, while the boards use depth 1 to be drawn
    // over it.
    ui.Sprite(
        frame,
        {.name = "BoardBack", .pos = {0, kBoardY}, .size = kBoard + Vec2{12, 12}, .sprite = "panel_dark"});
    // The two boards have the same place, size and depth, so no more than one may be visible at a
    // time. BuildRankPanel leaves both hidden, and neither has a close button because they are
    // parts of this panel.
    weekly.m_RankPanelCur =
        Ref<RankPanel>(BuildRankPanel(frame, {.name = "RankPanelCur",
                                              .pos = {0, kBoardY},
                                              .size = kBoard,
                                              .depth = 1,
                                              .title = Texts::Get(eString::LOBBY_RANKINGS),
                                              .closable = false}));
    // Differs from the current board only in its name and title. The week is not set here, as a
    // place has no field for it; both boards also keep the default rank type, Score.
    weekly.m_RankPanelLast =
        Ref<RankPanel>(BuildRankPanel(frame, {.name = "RankPanelLast",
                                              .pos = {0, kBoardY},
                                              .size = kBoard,
                                              .depth = 1,
                                              .title = Texts::Get(eString::WEEKLY_LAST_RANKINGS),
                                              .closable = false}));
}

// The table fills the left side with places and gold and the right side with the rule and the
// player's own reward. All positions here are relative to the rewards sprite, which is 620 by 170,
// so y has to stay between 85 and -85.
void BuildRewards(ui::Builder& ui, const Ref<ui::UISprite>& frame, WeeklyPanel& weekly) {
    const auto rewards =
        ui.Sprite(frame, {.name = "Rewards", .pos = {0, -345}, .size = {620, 170}, .sprite = "panel_dark"});
    // The table of the top three's gold while rewards are paid, else the line that they come later.
    const auto table = ui.Object(rewards, {.name = "RewardTable"});
    weekly.objRewardTable = table;
    // Takes the place of the table across nearly the whole sprite, so the two must not be active
    // together. It is a child of the sprite and not of the table; otherwise hiding the table would
    // hide it as well. It has no text until one is assigned.
    weekly.labelRewardLater = ui.Label(rewards, {.name = "labelRewardLater",
                                                 .size = {580, 130},
                                                 .fontSize = 32,
                                                 .color = palette::kText,
                                                 .overflow = ui::TextOverflow::Shrink,
                                                 .active = false});
    ui.Sprite(table, {.name = "IconGold",
                      .pos = {-252, 58},
                      .size = {40, 40},
                      .sprite = "icon_gold",
                      .type = ui::SpriteType::Simple});
    ui.Label(table, {.name = "labelRewardTitle",
                     .pos = {-98, 58},
                     .size = {260, 40},
                     .text = Texts::Get(eString::WEEKLY_TOP_REWARDS),
                     .fontSize = 30,
                     .color = palette::kGold,
                     .alignment = ui::TextAlignment::Left,
                     .overflow = ui::TextOverflow::Shrink});
    // This column and the gold column beside it have the same y, height and font size, so place
    // and amount line up row by row. That holds only while both texts have the same number of
    // lines and neither is shrunk more than the other.
    ui.Label(table, {.name = "labelRanks",
                     .pos = {-225, -22},
                     .size = {90, 116},
                     .text = Texts::Get(eString::WEEKLY_PLACES),
                     .fontSize = 30,
                     .color = palette::kText,
                     .alignment = ui::TextAlignment::Left,
                     .overflow = ui::TextOverflow::Shrink});
    // One amount per line, three lines for the top three. Right alignment keeps the last digits of
    // amounts of different length under each other.
    weekly.labelRewardGold = ui.Label(table, {.name = "labelRewardGold",
                                              .pos = {-95, -22},
                                              .size = {150, 116},
                                              .text = "0\n0\n0",
                                              .fontSize = 30,
                                              .color = palette::kGold,
                                              .alignment = ui::TextAlignment::Right,
                                              .overflow = ui::TextOverflow::Shrink});
    weekly.labelRewardRule = ui.Label(table, {.name = "labelRewardRule",
                                              .pos = {150, 20},
                                              .size = {290, 110},
                                              .fontSize = 28,
                                              .color = palette::kMuted,
                                              .overflow = ui::TextOverflow::Shrink});
    // Sits under the rule text but hangs on the rewards sprite, so hiding the table does not hide
    // it; it has its own active flag, which starts off.
    const auto mine = ui.Object(rewards, {.name = "MyReward", .pos = {150, -55}, .active = false});
    weekly.m_MyReward.objRoot = mine;
    weekly.m_MyReward.labelGold = ui.Label(mine, {.name = "labelGold",
                                                  .size = {280, 44},
                                                  .text = "0",
                                                  .fontSize = 32,
                                                  .color = palette::kGold,
                                                  .overflow = ui::TextOverflow::Shrink});
}

// Both buttons are built active on the same spot. Whoever shows the panel has to leave just one of
// objTicketBtn and objGoldBtn active, or they lie over each other.
void BuildPlayButtons(ui::Builder& ui, const Ref<ui::UISprite>& frame, WeeklyPanel& weekly) {
    // Common position, size and font size. Each button starts from a copy, so a change here keeps
    // the two identical in place and size.
    const ui::ButtonDef play{.pos = {0, -500}, .size = {460, 120}, .fontSize = 42};
    ui::ButtonDef ticket = play;
    ticket.name = "btnPlayByTicket";
    ticket.sprite = "btn_green";
    ticket.icon = "icon_key";
    ticket.caption = Texts::Get(eString::LOBBY_PLAY);
    ticket.onClick = {{&weekly, "OnClickPlayByTicket"}};
    weekly.objTicketBtn = Ref<SceneObject>(panel_kit::Button(ui, frame, ticket)->GetObject());
    ui::ButtonDef gold = play;
    gold.name = "btnPlayByGold";
    gold.sprite = "btn_blue";
    gold.icon = "icon_gold";
    gold.caption = "Play 300";
    gold.onClick = {{&weekly, "OnClickPlayByGold"}};
    const auto goldButton = panel_kit::Button(ui, frame, gold);
    weekly.objGoldBtn = Ref<SceneObject>(goldButton->GetObject());
    // The gold button's caption is kept as a label so that the price in it can be changed; the
    // text given above is its starting value.
    weekly.labelStartGold = panel_kit::Caption(goldButton);
    ui.Label(frame, {.name = "labelRetryRule",
                     .pos = {0, -583},
                     .size = {600, 40},
                     .text = Texts::Get(eString::WEEKLY_RETRY_FREE),
                     .fontSize = 28,
                     .color = palette::kMuted,
                     .overflow = ui::TextOverflow::Shrink});
}

}  // namespace

Ref<SceneObject> BuildWeeklyPanel(ui::Parent parent) {
    ui::Builder ui;
    const panel_kit::FramedPanel built =
        panel_kit::BuildFramedPanel(ui, parent,
                                    {.name = "WeeklyPanel",
                                     .depth = extra_panels::kPanelDepth,
                                     .frame = {.size = kFrame, .title = Texts::Get(eString::WEEKLY_TITLE)}});
    // Has to come before the four build steps: they store the address of this component in the
    // button handlers and put their labels and objects into its fields.
    WeeklyPanel& weekly = *built.panel->GetObject()->AddComponent<WeeklyPanel>();
    BuildHeader(ui, built.frame, weekly);
    BuildBoard(ui, built.frame, weekly);
    BuildRewards(ui, built.frame, weekly);
    BuildPlayButtons(ui, built.frame, weekly);
    return Ref<SceneObject>(built.panel->GetObject());
}
