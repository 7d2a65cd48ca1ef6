// The characters panel: a framed sideways strip of character cards, four in view, with arrows
// where more cards lie; each card shows the character, its price or owned mark and one button.
#include "base/Texts.h"
#include "base/ui/PanelKit.h"
#include "engine/core/SceneObject.h"
#include "lobby/CharPanel.h"
#include "lobby/CharSlot.h"
#include "scenes/ui/LobbyPanels.h"

using namespace engine;
using namespace lobby_panels;

namespace {

// The grid's step for one card. The card is smaller, 150 by 540, so neighbours stay 10 apart and
// 20 of the height is free.
constexpr Vec2 kCell{160, 560};
constexpr Vec2 kCardSize{150, 540};
// Derived from the cell so that whole cards fit: 4 * 160 = 640 wide and 560 high. A change to the
// cell carries through to the view and the grid's start.
constexpr Vec2 kViewSize{4 * kCell.x, kCell.y};
// Shared by the strip and both arrows, which keeps the arrows level with the middle of the cards.
constexpr float kStripY = -30;
// The owned mark and the price take the same place on the card, so only one of them should be
// active at a time.
constexpr float kMarkY = 30;
// Likewise shared, by the buy and equip buttons.
constexpr float kButtonY = -150;

// Sets the card's starting state together with BuildButtons: price and buy button active, owned
// mark, equipped bar and equip button not. That is a character not yet bought, and a change to one
// default has to keep the others in step.
void BuildOwnedAndPrice(ui::Builder& ui, ui::Parent card, CharSlot& slot) {
    const auto owner = ui.Object(card, {.name = "objOwner", .pos = {0, kMarkY}, .active = false});
    slot.objOwner = owner;
    // The mark is 40 wide around -44 and ends at -24, so the word, which starts at -20 through its
    // left pivot, clears it by 4.
    ui.Sprite(owner, {.name = "Check",
                      .pos = {-44, 0},
                      .size = {40, 40},
                      .depth = 2,
                      .sprite = "icon_check",
                      .type = ui::SpriteType::Simple});
    // From the check mark to the card's edge; a longer word shrinks to stay on the card.
    ui.Label(owner, {.name = "Label",
                     .pos = {-20, 0},
                     .size = {90, 40},
                     .pivot = {0, 0.5f},
                     .depth = 2,
                     .text = Texts::Get(eString::CHAR_OWNED),
                     .fontSize = 30,
                     .color = palette::kSoftText,
                     .alignment = ui::TextAlignment::Left,
                     .overflow = ui::TextOverflow::Shrink});
    const auto price = ui.Object(card, {.name = "objPrice", .pos = {0, kMarkY}});
    slot.objPrice = price;
    ui.Sprite(price, {.name = "Icon",
                      .pos = {-48, 0},
                      .size = {44, 44},
                      .depth = 2,
                      .sprite = "icon_gold",
                      .type = ui::SpriteType::Simple});
    slot.labelPrice = ui.Label(price, {.name = "labelPrice",
                                       .pos = {-20, 0},
                                       .size = {100, 44},
                                       .pivot = {0, 0.5f},
                                       .depth = 2,
                                       .fontSize = 34,
                                       .color = palette::kGold,
                                       .alignment = ui::TextAlignment::Left,
                                       .overflow = ui::TextOverflow::Shrink});
}

void BuildButtons(ui::Builder& ui, ui::Parent card, CharSlot& slot) {
    const auto equip = ui.Sprite(card, {.name = "objEquip",
                                        .pos = {0, -40},
                                        .size = {140, 52},
                                        .depth = 2,
                                        .sprite = "status_bar",
                                        .active = false});
    // Kept as the whole object rather than the sprite, so switching it takes the bar and its word
    // together.
    slot.objEquip = Ref<SceneObject>(equip->GetObject());
    ui.Label(equip, {.name = "Label",
                     .size = {130, 44},
                     .depth = 3,
                     .text = Texts::Get(eString::CHAR_EQUIPPED),
                     .fontSize = 28,
                     .color = palette::kGold,
                     .overflow = ui::TextOverflow::Shrink});
    // No click handler is given for either button here; the slot receives Refs to both. They lie
    // exactly on top of each other, so showing both would hide one.
    slot.btnBuy = panel_kit::Button(ui, card,
                                    {.name = "btnBuy",
                                     .pos = {0, kButtonY},
                                     .size = {140, 84},
                                     .depth = 2,
                                     .sprite = "btn_green",
                                     .caption = Texts::Get(eString::CHAR_BUY)});
    slot.btnEquip = panel_kit::Button(ui, card,
                                      {.name = "btnEquip",
                                       .pos = {0, kButtonY},
                                       .size = {140, 84},
                                       .depth = 2,
                                       .sprite = "btn_blue",
                                       .caption = Texts::Get(eString::CHAR_EQUIP),
                                       .fontSize = 32,
                                       .active = false});
}

// The two numbers hang under one root, so a single switch shows or hides the pair. It starts
// hidden and sits below the buttons, which end at -192.
void BuildAdminReadout(ui::Builder& ui, ui::Parent card, CharSlot& slot) {
    const auto admin = ui.Object(card, {.name = "objAdmin", .pos = {0, -232}, .active = false});
    slot.m_Admin.objRoot = admin;
    slot.m_Admin.labelForce = ui.Label(
        admin,
        {.name = "labelForce", .pos = {-36, 0}, .depth = 2, .fontSize = 24, .color = palette::kSoftText});
    slot.m_Admin.labelAngle = ui.Label(
        admin,
        {.name = "labelAngle", .pos = {36, 0}, .depth = 2, .fontSize = 24, .color = palette::kSoftText});
}

// One card, kept hidden under the panel; the panel copies it into the strip.
SceneObject* BuildSlotTemplate(ui::Builder& ui, ui::Parent panel) {
    // The parts are stacked from the top by centre and height: name 202 to 250, picture 58 to 190,
    // mark or price around 30, equipped bar -66 to -14, button -192 to -108. A taller part needs
    // its neighbours moved. The card has depth 1 and its contents 2 or more, which draws them over
    // its background.
    const auto card = ui.Sprite(
        panel,
        {.name = "CharSlotTemplate", .size = kCardSize, .depth = 1, .sprite = "panel_dark", .active = false});
    // The slot sits on the card itself, so that a copy of the card brings its own CharSlot along.
    CharSlot* slot = card->GetObject()->AddComponent<CharSlot>();
    slot->labelName = ui.Label(card, {.name = "labelName",
                                      .pos = {0, 226},
                                      .size = {146, 48},
                                      .depth = 2,
                                      .fontSize = 34,
                                      .color = palette::kText,
                                      .overflow = ui::TextOverflow::Shrink});
    slot->sprChar = ui.Texture(card, {.name = "sprChar", .pos = {0, 124}, .size = {132, 132}, .depth = 2});
    BuildOwnedAndPrice(ui, card, *slot);
    BuildButtons(ui, card, *slot);
    BuildAdminReadout(ui, card, *slot);
    return card->GetObject();
}

// Builds two levels, a side object holding the position and the glyph inside it, so the glyph and
// the whole side can be switched separately. What comes back is the glyph's object; the caller
// reaches the side through its parent.
Ref<SceneObject> Arrow(ui::Builder& ui, ui::Parent panel, const char* name, const char* glyph, float x) {
    const auto side = ui.Object(panel, {.name = std::string(name) + "Side", .pos = {x, kStripY}});
    ui.Label(side, {.name = name, .depth = 4, .text = glyph, .fontSize = 34, .color = palette::kGold});
    // The side was just made and the label is all that was added to it, so the first child is the
    // glyph. Anything added before the label would break this.
    return Ref<SceneObject>(side->transform()->children().front()->GetObject());
}

}  // namespace

CharPanel* BuildCharPanel(ui::Parent parent) {
    ui::Builder ui;
    const auto built = panel_kit::BuildFramedPanel(ui, parent,
                                                   {.name = "CharPanel",
                                                    .depth = kPanelDepth,
                                                    .frame = {.dim = palette::kDimField,
                                                              .size = {710, 820},
                                                              .title = Texts::Get(eString::LOBBY_CHARACTERS),
                                                              .titleInset = kTitleInset,
                                                              .closeName = "btnCharClose",
                                                              .closeInset = kTitleInset}});
    const Ref<ui::UIPanel>& panel = built.panel;
    CharPanel* chars = panel->GetObject()->AddComponent<CharPanel>();
    FadeInOnOpen(panel);
    const auto strip = ui.Object(panel, {.name = "Strip", .pos = {0, kStripY}});
    const auto scroll = ui.ScrollView(
        strip,
        {.name = "transCliping", .size = kViewSize, .depth = 2, .movement = ui::ScrollMovement::Horizontal});
    chars->transCliping = Ref<Transform>(scroll->transform());
    // The start is the centre of the leftmost cell in view: (160 - 640) / 2 = -240, which puts the
    // four cells at -240, -80, 80 and 240.
    chars->transGrid = Ref<Transform>(
        ui.Grid(scroll, {.name = "transGrid", .pos = {(kCell.x - kViewSize.x) / 2, 0}, .cellSize = kCell})
            ->transform());
    // Kept under the panel and not the grid, so the hidden original is not among the grid's cards.
    chars->slotTemplate = Ref<SceneObject>(BuildSlotTemplate(ui, panel));
    // The view ends 320 from the middle and the frame 355, so 338 centres each arrow in the margin
    // between them. Widening either means moving the arrows.
    chars->objArrowPrev = Arrow(ui, panel, "objArrowPrev", "\u25C0", -338);
    chars->objArrowNext = Arrow(ui, panel, "objArrowNext", "\u25B6", 338);
    // Arrow returned the glyph, so its parent is the side object that was built around it.
    chars->objLeftBtn = Ref<SceneObject>(chars->objArrowPrev->transform()->parent()->GetObject());
    chars->objRightBtn = Ref<SceneObject>(chars->objArrowNext->transform()->parent()->GetObject());
    return chars;
}
