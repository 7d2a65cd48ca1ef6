#include "persistence/Ticket.h"

#include <cstdio>

#include "base/Texts.h"
#include "persistence/DataManager.h"

std::string Ticket::RemainText(int seconds) {
    if (seconds == -1) return Texts::Get(eString::KEY_FULL);
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d", seconds / 60, seconds % 60);
    return text;
}

void Ticket::Start() {
    StartRoutine(coUpdateTicket());
}

engine::Routine Ticket::coUpdateTicket() {
    while (IsActiveAndEnabled()) {
        UpdateTicket();
        // Real time: the countdown follows the clock, so a paused time scale must not stop it.
        co_await engine::SecondsRealtime{1};
    }
}

void Ticket::UpdateTicket() {
    DataManager* data = DataManager::instance();
    // The refill check first: it adds the keys that have become due, and the count shown must
    // include them.
    const int remain = data->GetTicketTime2Refill();
    if (labeKeyCount) labeKeyCount->SetText("x" + std::to_string(data->TICKET()));
    if (labeRemainTime) labeRemainTime->SetText(RemainText(remain));
}
