#include "persistence/DataManager.h"

#include <algorithm>
#include <fstream>
#include <limits>

#include "base/Define.h"
#include "data/GameString.h"
#include "engine/core/Log.h"
#include "base/MsgBox.h"
#include "persistence/PrefsManager.h"
#include "platform/Md5.h"
#include "platform/device/Device.h"
#include "platform/time/Clock.h"

using engine::Log;
using platform::DateTime;

namespace {

constexpr float kGoldStatusSeconds = 1.5f;
constexpr std::int64_t kMsPerMinute = 60'000;
constexpr std::int64_t kMsPerSecond = 1'000;

DateTime Now() { return platform::Clock::Current().NowLocal(); }

// A refused write leaves the cache unloaded, so the next read shows what the store holds.
template <class Value, class StoreValue>
void WriteThrough(Value& cache, const Value& value, const Value& unloaded, const StoreValue& store) {
    // An unchanged value returns early and costs no write to the store.
    if (value == cache) return;
    cache = value;
    if (!store(value)) cache = unloaded;
}

}  // namespace

void DataManager::Awake() {
    SingletonComponent::Awake();
    // First, so a store that opens read-only below is told too.
    m_saveStateSubscription = PrefsManager::ActionSaveState.Subscribe([this](bool works) { OnSaveState(works); });
    m_storeGeneration = PrefsManager::StoreGeneration();
    m_dataRevision = PrefsManager::DataRevision();
    if (!PrefsManager::SavingWorks()) m_saveNotice = -1;
    LoadKeys();
    m_strCountryCode = "Empty";
}

// Brings a stored count outside 0 to MAX_TICKET back into that range before the refill time is
// read.
void DataManager::LoadKeys() const {
    const int ticket = TICKET();
    if (ticket < 0) {
        PrefsManager::USER_TICKET(0);
    } else if (ticket > MAX_TICKET) {
        PrefsManager::USER_TICKET(MAX_TICKET);
    }
    LoadRefillTime();
}

void DataManager::LoadRefillTime() const {
    const DateTime now = Now();
    const std::string refillText = PrefsManager::USER_TICKET_LAST_TIME();
    if (const auto refill = DateTime::ParseRefillText(refillText)) {
        // A refill time ahead of the clock means the device clock went back.
        m_tLastRefill = std::min(*refill, now);
    } else {
        Log::Warning("# Ticket refill time unreadable : \"", refillText, "\", counting from now");
        m_tLastRefill = now;
    }
}

void DataManager::OnSaveState(bool works) { m_saveNotice = works ? 1 : -1; }

void DataManager::Update() {
    PrefsManager::RetryWhenDue();
    if (m_saveNotice == 0) return;
    // Shown from a frame, as the change may come while a scene is still being built.
    const eString text = m_saveNotice > 0 ? eString::SAVE_WORKS_AGAIN : eString::SAVE_FAILED;
    m_saveNotice = 0;
    MsgBox::instance()->ShowStatusBar(text, kSaveNoticeSeconds);
}

void DataManager::OnApplicationQuit() {
    PrefsManager::FlushAtExit();
    SingletonComponent::OnApplicationQuit();
}

bool DataManager::SyncWithStore() const {
    const std::uint64_t generation = PrefsManager::StoreGeneration();
    const std::uint64_t revision = PrefsManager::DataRevision();
    if (generation == m_storeGeneration && revision == m_dataRevision) return true;
    const bool reopened = generation != m_storeGeneration;
    m_storeGeneration = generation;
    m_dataRevision = revision;
    m_strUserName.clear();
    m_nLevel = m_nGold = m_nEquipChar = -1;
    if (!reopened) {
        // The data was deleted; what the player holds now comes from the store again.
        LoadRefillTime();
        return true;
    }
    if (generation != 0) {
        Log::Info("# DataManager : the store is open again, reading the player's data from it");
        LoadKeys();
    }
    return false;
}

// A refusal happens once per generation change: SyncWithStore has noted the new generation by
// then, so a value worked out afresh is accepted on the next try.
bool DataManager::MayStore(const char* what) const {
    if (SyncWithStore()) return true;
    Log::Error("# DataManager : ", what, " not changed: it was worked out before the store opened");
    return false;
}

void DataManager::Start() {
    const std::string& country = platform::Device::CountryCode();
    if (!country.empty()) m_strCountryCode = country;
}

// ---- Cached records ------------------------------------------------------------------------

int DataManager::GOLD() const {
    SyncWithStore();
    if (m_nGold == -1) m_nGold = PrefsManager::DB_GOLD();
    return m_nGold;
}

void DataManager::GOLD(int value) {
    if (!MayStore("gold")) return;
    WriteThrough(m_nGold, value, -1, [](int gold) { return PrefsManager::DB_GOLD(gold); });
}

int DataManager::LEVEL() const {
    SyncWithStore();
    if (m_nLevel == -1) m_nLevel = PrefsManager::DB_LEVEL();
    return m_nLevel;
}

void DataManager::LEVEL(int value) {
    if (!MayStore("level")) return;
    WriteThrough(m_nLevel, std::clamp(value, 1, Define::MAX_LEVEL), -1,
                 [](int level) { return PrefsManager::DB_LEVEL(level); });
}

int DataManager::EQUIP_CHAR() const {
    SyncWithStore();
    if (m_nEquipChar == -1) m_nEquipChar = PrefsManager::USER_EQUIP_CHAR();
    return m_nEquipChar;
}

void DataManager::EQUIP_CHAR(int value) {
    if (!MayStore("equipped character")) return;
    WriteThrough(m_nEquipChar, value, -1, [](int character) { return PrefsManager::USER_EQUIP_CHAR(character); });
}

const std::string& DataManager::GOOGLE_USER_NAME() const {
    SyncWithStore();
    if (m_strUserName.empty()) m_strUserName = PrefsManager::CLIENT_USER_NAME();
    return m_strUserName;
}

std::string DataManager::USER_DEVICE_ID() {
    // Hashed with the app's name, so the machine's own id never leaves it and other apps get others.
    std::string machine;
    if (std::ifstream in("/etc/machine-id"); !(in && std::getline(in, machine))) machine = "no-machine-id";
    return platform::Md5::Hex("Crumbala:" + machine);
}

void DataManager::GOOGLE_USER_NAME(const std::string& value) {
    if (!MayStore("user name")) return;
    WriteThrough(m_strUserName, value, std::string(),
                 [](const std::string& name) { return PrefsManager::CLIENT_USER_NAME(name); });
}

int DataManager::TICKET() const { return PrefsManager::USER_TICKET(); }

// ---- Gold ----------------------------------------------------------------------------------

int DataManager::AddGold(std::int64_t delta) {
    const int before = GOLD();
    // The sum is made in 64 bits and then clamped, so a large gain stops at the limit instead of
    // wrapping: 2,147,483,000 plus 1,000 ends at 2,147,483,647, a change of 647.
    const auto after = static_cast<int>(std::clamp<std::int64_t>(before + delta, std::numeric_limits<int>::min(),
                                                                 std::numeric_limits<int>::max()));
    GOLD(after);
    // The balance is read again because a refused write leaves the cache unloaded, and GOLD then
    // fetches what the store really holds.
    return GOLD() - before;  // 0 when the store refused the change
}

int DataManager::IncreaseGold(int nGold) {
    const int change = AddGold(nGold);
    ActionUpdateGold.Raise(change);
    return change;
}

bool DataManager::ConsumeGold(int nGold) {
    if (GOLD() < nGold) {
        MsgBox::instance()->ShowStatusBar(GameString::instance()->GetString(eString::NOT_ENOUGH_GOLD), kGoldStatusSeconds);
        return false;
    }
    const int change = AddGold(-static_cast<std::int64_t>(nGold));
    ActionUpdateGold.Raise(change);
    // Nothing is bought with gold the store did not take.
    return change == -nGold;
}

// ---- Keys ----------------------------------------------------------------------------------

bool DataManager::StoreLastRefill(const DateTime& now) {
    // The time in memory moves on even if the store refuses it, so the running countdown does not
    // depend on the write.
    m_tLastRefill = now;
    return PrefsManager::USER_TICKET_LAST_TIME(now.ToRefillText());
}

int DataManager::GetTicketTime2Refill() {
    SyncWithStore();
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
    // The part of the wait beyond the whole intervals is dropped. When the store refuses the
    // keys, the next try comes an interval later rather than at every poll, each waiting on a lock.
    if (newKeys > 0) {
        // The keys and the new interval's start are one change: stored together or not at all.
        PrefsManager::WriteGroup group("key refill");
        if (AddTickets(static_cast<int>(std::min<std::int64_t>(newKeys, MAX_TICKET)))) {
            StoreLastRefill(now);
        } else {
            m_tLastRefill = now;
        }
        if (group.End() == PrefsManager::SaveResult::Refused) m_tLastRefill = now;
        // The keys just added may have filled up: the answer is "full", not a fresh interval.
        if (TICKET() >= MAX_TICKET) return -1;
    }
    const int waited = static_cast<int>(now.MillisecondsSince(m_tLastRefill) / kMsPerSecond);
    return std::max(0, TICKET_REFILL_MINUTE * 60 - waited);
}

void DataManager::IncreaseTicket(int nAddTicket) { AddTickets(nAddTicket); }

bool DataManager::AddTickets(int n) {
    if (n <= 0) return false;  // nothing becomes available
    if (!MayStore("key count")) return false;
    const int ticket = TICKET();
    // Adding in 64 bits keeps a huge n from overflowing before the result is cut to MAX_TICKET.
    const auto after = static_cast<int>(std::min<std::int64_t>(std::int64_t{ticket} + n, MAX_TICKET));
    if (ticket <= 0 && after > 0) ActionUpdateTicket.Raise(true);
    return PrefsManager::USER_TICKET(after);
}

bool DataManager::ConsumeTicket() {
    if (!MayStore("key count")) return false;
    const int ticket = TICKET();
    if (ticket <= 0) return false;
    PrefsManager::WriteGroup group("key spent");
    if (ticket >= MAX_TICKET) {
        StoreLastRefill(Now());
        Log::Info("> Ticket ConSume  : ", m_tLastRefill.ToRefillText(), " ", ticket);
    }
    const int left = ticket - 1;
    // A key the store did not take is not spent.
    if (!PrefsManager::USER_TICKET(left) || group.End() == PrefsManager::SaveResult::Refused) {
        LoadRefillTime();
        return false;
    }
    if (left == 0) ActionUpdateTicket.Raise(false);
    return true;
}
