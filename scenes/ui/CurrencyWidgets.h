#pragma once
// The gold widget and the key widget, for the screens that show the player's currencies. Each
// call builds one widget under the parent and returns its component with its references filled;
// it registers nothing. Positions are reference pixels of the canvas.
#include "engine/core/Ref.h"
#include "engine/ui/Builder.h"

class Coin;
class Ticket;

struct CoinWidgetDef {
    std::string name = "Coin";
    /// Where the balance's right edge sits: the balance grows to the left of it.
    engine::Vec2 pos{};
    bool active = true;
};

struct TicketWidgetDef {
    std::string name = "Ticket";
    /// The centre of the widget's bar.
    engine::Vec2 pos{};
    bool active = true;
};

/// A right-aligned balance with the gold icon to its left, the gain effect above it and the
/// spent amount below it, over a dark bar.
engine::Ref<Coin> BuildCoinWidget(engine::ui::Parent parent, const CoinWidgetDef& def);
/// The key icon, the key count and the time to the next key, over a dark bar.
engine::Ref<Ticket> BuildTicketWidget(engine::ui::Parent parent, const TicketWidgetDef& def);
