#pragma once
// The player's gold, unlocked level, equipped character, display name and keys, as the rest of the
// game reads and changes them. Gold, level, character and name are cached after the first read and
// every change is written through at once; the key count is read from the store at every use.
// Keys regenerate one per TICKET_REFILL_MINUTE up to MAX_TICKET, counted from m_tLastRefill.
//
// The caches and the refill time hold what the store holds, or will hold once the writes it could
// not take yet are stored (PrefsManager keeps them, and this component's frames retry them). A
// change the store refuses leaves the cache holding what the store holds. Each change that is one
// action (a refill, a spent key) is one write group. When saving stops and when it works again,
// the player is told once each on the status bar. When the store opens after it could not
// be read (the run started with it locked or the disk full), everything is read again, and a
// change worked out from the defaults of before is refused rather than stored over the progress.
#include <cstdint>
#include <string>

#include "base/SingletonComponent.h"
#include "engine/core/Notification.h"
#include "platform/time/DateTime.h"

class DataManager : public SingletonComponent<DataManager> {
public:
    DataManager() = default;

    /// True when keys became available (raised before the count leaves 0), false when the last
    /// key was spent.
    static inline engine::Notification<bool> ActionUpdateTicket;
    /// The signed amount of every gold change, raised after the change.
    static inline engine::Notification<int> ActionUpdateGold;

    /// The signed-in player's id (not stored).
    const std::string& GOOGLE_USER_ID() const { return m_strGoogleUserId; }
    void GOOGLE_USER_ID(const std::string& value) { m_strGoogleUserId = value; }
    /// The device's country code, "Empty" until the locale has named one (not stored).
    const std::string& COUNTRY_CODE() const { return m_strCountryCode; }
    void COUNTRY_CODE(const std::string& value) { m_strCountryCode = value; }

    static constexpr int TICKET_REFILL_MINUTE = 5;
    static constexpr int MAX_TICKET = 7;

    int GOLD() const;
    void GOLD(int value);
    /// 1..MAX_LEVEL; a value outside is clamped before it is stored.
    int LEVEL() const;
    void LEVEL(int value);
    int EQUIP_CHAR() const;
    void EQUIP_CHAR(int value);
    const std::string& GOOGLE_USER_NAME() const;
    void GOOGLE_USER_NAME(const std::string& value);
    /// This device's id for the analytics identity: stable on one machine, unique to this app.
    static std::string USER_DEVICE_ID();
    int TICKET() const;

    /// Adds gold (no upper bound short of the int32 range), then raises ActionUpdateGold; answers
    /// the change made (0 when the store refused it).
    int IncreaseGold(int nGold);
    /// Spends gold and raises ActionUpdateGold with the negative amount; with too little gold it
    /// shows the not-enough-gold status text instead and returns false.
    bool ConsumeGold(int nGold);
    /// Adds the keys regenerated since the last refill, then answers the seconds until the next
    /// one, or -1 when the keys are full (also when the keys just added filled them).
    int GetTicketTime2Refill();
    void IncreaseTicket(int nAddTicket);
    /// False without a key. Spending from full starts the regeneration interval now.
    bool ConsumeTicket();

    /// How long a save notice stays on the status bar.
    static constexpr float kSaveNoticeSeconds = 3.0f;

private:
    void Awake() override;
    void Start() override;
    /// Retries the writes the store did not take, and shows a save notice that is due.
    void Update() override;
    void OnApplicationQuit() override;
    void OnSaveState(bool works);

    /// Changes the stored gold by delta within the int32 range and answers the change made.
    int AddGold(std::int64_t delta);
    /// Restarts the interval now; false when the store did not take the time.
    bool StoreLastRefill(const platform::DateTime& now);
    /// Stores the key count raised by n (at most MAX_TICKET); false when it was not stored.
    bool AddTickets(int n);
    /// The creation corrections of the key count and the refill time from the store.
    void LoadKeys() const;
    void LoadRefillTime() const;
    /// True when the store is as it was at the last call. Otherwise (it opened, closed or changed
    /// folder since) every runtime copy is read again and false tells a caller not to store a
    /// value it worked out before.
    bool SyncWithStore() const;
    /// SyncWithStore for a change; a change it stops is logged.
    bool MayStore(const char* what) const;

    std::string m_strGoogleUserId;
    std::string m_strCountryCode = "Empty";
    mutable platform::DateTime m_tLastRefill;
    mutable std::uint64_t m_storeGeneration = 0;
    mutable std::uint64_t m_dataRevision = 0;
    engine::Subscription m_saveStateSubscription;
    int m_saveNotice = 0;  // 1: tell that saving works again, -1: that it does not, 0: nothing due
    // Caches: "" and -1 mean not loaded yet.
    mutable std::string m_strUserName;
    mutable int m_nLevel = -1;
    mutable int m_nGold = -1;
    mutable int m_nEquipChar = -1;
};
