#include "persistence/DataManager.h"

#include <algorithm>
#include <limits>

#include "data/eString.h"
#include "engine/core/Log.h"
#include "lobby/MsgBox.h"
#include "persistence/PrefsManager.h"
#include "platform/device/Device.h"
#include "platform/time/Clock.h"
#include "play/GameSettings.h"

using engine::Log;
using platform::DateTime;

namespace {

constexpr float kGoldStatusSeconds = 1.5f;
constexpr std::int64_t kMsPerMinute = 60'000;
constexpr std::int64_t kMsPerSecond = 1'000;

DateTime Now() { return platform::Clock::Current().NowLocal(); }

// English texts until the localized string table takes over these lookups.
std::string StringText(eString id) {
    switch (id) {
        case eString::NOT_ENOUGH_GOLD:
            return "Not enough gold.";
    }
    return {};
}

}  // namespace

void DataManager::Awake() {
    SingletonComponent::Awake();
    const int ticket = TICKET();
    if (ticket < 0) {
        PrefsManager::USER_TICKET(0);
    } else if (ticket > MAX_TICKET) {
        PrefsManager::USER_TICKET(MAX_TICKET);
    }

    const DateTime now = Now();
    const std::string refillText = PrefsManager::USER_TICKET_LAST_TIME();
    if (const auto refill = DateTime::ParseRefillText(refillText)) {
        // A refill time ahead of the clock means the device clock went back.
        m_tLastRefill = std::min(*refill, now);
    } else {
        Log::Warning("# Ticket refill time unreadable : \"", refillText, "\", counting from now");
        m_tLastRefill = now;
    }
    m_strCountryCode = "Empty";
}

void DataManager::Start() {
    const std::string& country = platform::Device::CountryCode();
    if (!country.empty()) m_strCountryCode = country;
}

// ---- Cached records ------------------------------------------------------------------------

int DataManager::GOLD() const {
    if (m_nGold == -1) m_nGold = PrefsManager::DB_GOLD();
    return m_nGold;
}

void DataManager::GOLD(int value) {
    if (value == m_nGold) return;
    m_nGold = value;
    PrefsManager::DB_GOLD(value);
}

int DataManager::LEVEL() const {
    if (m_nLevel == -1) m_nLevel = PrefsManager::DB_LEVEL();
    return m_nLevel;
}

void DataManager::LEVEL(int value) {
    value = std::clamp(value, 1, GameSettings::MAX_LEVEL);
    if (value == m_nLevel) return;
    m_nLevel = value;
    PrefsManager::DB_LEVEL(value);
}

int DataManager::EQUIP_CHAR() const {
    if (m_nEquipChar == -1) m_nEquipChar = PrefsManager::USER_EQUIP_CHAR();
    return m_nEquipChar;
}

void DataManager::EQUIP_CHAR(int value) {
    if (value == m_nEquipChar) return;
    m_nEquipChar = value;
    PrefsManager::USER_EQUIP_CHAR(value);
}

const std::string& DataManager::GOOGLE_USER_NAME() const {
    if (m_strUserName.empty()) m_strUserName = PrefsManager::CLIENT_USER_NAME();
    return m_strUserName;
}

void DataManager::GOOGLE_USER_NAME(const std::string& value) {
    if (value == m_strUserName) return;
    m_strUserName = value;
    PrefsManager::CLIENT_USER_NAME(value);
}

int DataManager::TICKET() const { return PrefsManager::USER_TICKET(); }

// ---- Gold ----------------------------------------------------------------------------------

int DataManager::AddGold(std::int64_t delta) {
    const int before = GOLD();
    const auto after = static_cast<int>(std::clamp<std::int64_t>(before + delta, std::numeric_limits<int>::min(),
                                                                 std::numeric_limits<int>::max()));
    GOLD(after);
    return after - before;
}

void DataManager::IncreaseGold(int nGold) { ActionUpdateGold.Raise(AddGold(nGold)); }

bool DataManager::ConsumeGold(int nGold) {
    if (GOLD() < nGold) {
        MsgBox::instance()->ShowStatusBar(StringText(eString::NOT_ENOUGH_GOLD), kGoldStatusSeconds);
        return false;
    }
    ActionUpdateGold.Raise(AddGold(-static_cast<std::int64_t>(nGold)));
    return true;
}

// ---- Keys ----------------------------------------------------------------------------------

void DataManager::StoreLastRefill(const DateTime& now) {
    m_tLastRefill = now;
    PrefsManager::USER_TICKET_LAST_TIME(now.ToRefillText());
}

int DataManager::GetTicketTime2Refill() {
    if (TICKET() >= MAX_TICKET) return -1;
    const DateTime now = Now();
    if (now < m_tLastRefill) {
        // The clock went back while running: count from now, as at creation, rather than show
        // a wait longer than one interval.
        Log::Warning("# Ticket refill time lies ahead of the clock, counting from now");
        m_tLastRefill = now;
    }
    const std::int64_t minutes = now.MillisecondsSince(m_tLastRefill) / kMsPerMinute;
    const std::int64_t newKeys = minutes / TICKET_REFILL_MINUTE;
    if (newKeys > 0) {
        // The part of the wait beyond the whole intervals is dropped.
        IncreaseTicket(static_cast<int>(std::min<std::int64_t>(newKeys, MAX_TICKET)));
        StoreLastRefill(now);
    }
    return TICKET_REFILL_MINUTE * 60 - static_cast<int>(now.MillisecondsSince(m_tLastRefill) / kMsPerSecond);
}

void DataManager::IncreaseTicket(int nAddTicket) {
    if (nAddTicket <= 0) return;  // nothing becomes available
    const int ticket = TICKET();
    const auto after = static_cast<int>(std::min<std::int64_t>(std::int64_t{ticket} + nAddTicket, MAX_TICKET));
    if (ticket <= 0 && after > 0) ActionUpdateTicket.Raise(true);
    PrefsManager::USER_TICKET(after);
}

bool DataManager::ConsumeTicket() {
    const int ticket = TICKET();
    if (ticket <= 0) return false;
    if (ticket >= MAX_TICKET) {
        StoreLastRefill(Now());
        Log::Info("> Ticket ConSume  : ", m_tLastRefill.ToRefillText(), " ", ticket);
    }
    const int left = ticket - 1;
    PrefsManager::USER_TICKET(left);
    if (left == 0) ActionUpdateTicket.Raise(false);
    return true;
}
