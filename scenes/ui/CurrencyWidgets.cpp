/*
 * Builds two currency bars out of UI nodes and returns the component that goes with each. Both
 * builders take the same path: open an awake batch, create the root, attach the component, then
 * create the children and store in the component the ones it is given to work with. The batch has
 * to come before the component is added, and it lasts until the function returns. A widget that is
 * to start hidden has its root switched off last, once its children are in place.
 */
#include "scenes/ui/CurrencyWidgets.h"

#include "base/ui/Palette.h"
#include "engine/core/Engine.h"
#include "engine/ui/UITween.h"
#include "persistence/Coin.h"
#include "persistence/Ticket.h"

using namespace engine;
using engine::ui::TextAlignment;

namespace {

constexpr Vec2 kIconSize{64, 64};

// The gain rises from just above the balance and fades out on its way.
constexpr Vec3 kGainFrom{0, 58, 0};
constexpr Vec3 kGainTo{0, 118, 0};
constexpr float kGainSeconds = 0.9f;
// The fade fills the rest of the rise: it starts at 0.45 s and lasts 0.9 - 0.45 = 0.45 s, so both
// end together. Keep this below kGainSeconds, or the fade's duration is no longer positive.
constexpr float kFadeDelay = 0.45f;

// Both tweens act on the object passed in, so the label under it is carried along without a tween
// of its own.
void AddGainAnimation(SceneObject& effect) {
    effect.AddComponent<GainDirect>();
    effect.AddComponent<ui::TweenPosition>()->Set(
        {.from = kGainFrom, .to = kGainTo, .duration = kGainSeconds, .ease = ui::TweenEase::EaseOut});
    effect.AddComponent<ui::TweenAlpha>()->Set(
        {.from = 1, .to = 0, .duration = kGainSeconds - kFadeDelay, .delay = kFadeDelay});
}

}  // namespace

Ref<Coin> BuildCoinWidget(ui::Parent parent, const CoinWidgetDef& def) {
    // Awake waits for the references, so the first balance is shown with the icon placed.
    const Engine::AwakeBatch batch;
    ui::Builder ui;
    const Ref<SceneObject> root = ui.Object(parent, {.name = def.name, .pos = def.pos});
    Coin* coin = root->AddComponent<Coin>();
    // Centred at -150 and 340 wide, the bar runs from -320 to 20, which leaves 20 units to the
    // right of the balance's edge at 0.
    ui.Sprite(root, {.name = "bg",
                     .pos = {-150, 0},
                     .size = {340, 84},
                     .sprite = "status_bar",
                     .color = palette::kCurrencyBar});
    // The icon's right edge is its position: it ends kIconGap short of the balance's left edge.
    coin->transIcon = ui.Sprite(root, {.name = "icon",
                                       .pos = {-175, 0},
                                       .size = kIconSize,
                                       .pivot = {1, 0.5f},
                                       .depth = 1,
                                       .sprite = "icon_gold",
                                       .type = ui::SpriteType::Simple})
                          ->transform();
    // With the pivot on the right and no offset, the text ends exactly at the root's position, so
    // def.pos is the balance's right edge however many digits it has.
    coin->labelMyGold = ui.Label(root, {.name = "labelMyGold",
                                        .pivot = {1, 0.5f},
                                        .depth = 1,
                                        .text = "0",
                                        .fontSize = 44,
                                        .color = palette::kBalanceText,
                                        .alignment = TextAlignment::Right});
    // Starts hidden and already stands at kGainFrom, where the position tween begins, so the two
    // agree on the first frame.
    const Ref<ui::UIPanel> gain = ui.Panel(
        root, {.name = "objGainDirect", .pos = {kGainFrom.x, kGainFrom.y}, .depth = 1, .active = false});
    coin->objGainDirect = Ref<SceneObject>(gain->GetObject());
    coin->labelGainGold = ui.Label(gain, {.name = "labelGainGold",
                                          .pivot = {1, 0.5f},
                                          .fontSize = 40,
                                          .color = palette::kGainText,
                                          .alignment = TextAlignment::Right});
    AddGainAnimation(*gain->GetObject());
    coin->labelConsumeGold = ui.Label(root, {.name = "labelConsumeGold",
                                             .pos = {0, -70},
                                             .pivot = {1, 0.5f},
                                             .depth = 1,
                                             .fontSize = 36,
                                             .color = palette::kSpendText,
                                             .alignment = TextAlignment::Right,
                                             .active = false});
    // Done while the batch is still open, because the batch is the first local and so the last to
    // be destroyed.
    if (!def.active) root->SetActive(false);
    return Ref<Coin>(coin);
}

Ref<Ticket> BuildTicketWidget(ui::Parent parent, const TicketWidgetDef& def) {
    const Engine::AwakeBatch batch;
    ui::Builder ui;
    const Ref<SceneObject> root = ui.Object(parent, {.name = def.name, .pos = def.pos});
    Ticket* ticket = root->AddComponent<Ticket>();
    ui.Sprite(root,
              {.name = "bg", .size = {320, 84}, .sprite = "status_bar", .color = palette::kCurrencyBar});
    // The icon covers -146 to -82 in a bar that runs from -160 to 160; the count starts 6 units
    // after it, at -76.
    ui.Sprite(root, {.name = "icon",
                     .pos = {-114, 0},
                     .size = kIconSize,
                     .depth = 1,
                     .sprite = "icon_key",
                     .type = ui::SpriteType::Simple});
    ticket->labeKeyCount = ui.Label(root, {.name = "labeKeyCount",
                                           .pos = {-76, 0},
                                           .pivot = {0, 0.5f},
                                           .depth = 1,
                                           .fontSize = 40,
                                           .color = palette::kKeyText,
                                           .alignment = TextAlignment::Left});
    // Centred on 72, so the time has 88 units on its right before the bar ends, and a changing
    // text widens to both sides.
    ticket->labeRemainTime = ui.Label(root, {.name = "labeRemainTime",
                                             .pos = {72, 0},
                                             .depth = 1,
                                             .fontSize = 40,
                                             .color = palette::kBalanceText});
    if (!def.active) root->SetActive(false);
    return Ref<Ticket>(ticket);
}
