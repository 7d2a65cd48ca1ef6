#pragma once
// The key count and the time to the next regenerated key, refreshed once a second from
// DataManager (whose refill check also adds the keys that have become due, so it runs before the
// count is read). The routine starts when the widget is created and ends for good the first time
// it finds the widget disabled.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/UILabel.h"

class Ticket : public engine::ComponentOf<Ticket> {
public:
    /// Time to the next key, "max" when the keys are full.
    engine::Ref<engine::ui::UILabel> labeRemainTime;
    /// "x" and the key count.
    engine::Ref<engine::ui::UILabel> labeKeyCount;

    /// "max" for -1, else minutes and seconds of at least two digits each: 299 is "04:59".
    static std::string RemainText(int seconds);

private:
    void Start() override;
    engine::Routine coUpdateTicket();
    void UpdateTicket();
};
