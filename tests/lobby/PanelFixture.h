#pragma once
// Lobby panel tests: the app set up as the lobby has it, a scene of the test's own holding one
// panel as the lobby places it (hidden under a root), and sign-in to the game services.
#include <functional>
#include <string>

#include "base/Global.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Builder.h"
#include "platform/time/Culture.h"
#include "services/GoogleServiceManager.h"
#include "persistence/DataManager.h"
#include "services/gRankManager.h"
#include "support/Harness.h"
#include "support/PendingSignIn.h"

/// Signs the player in as the game services do: the boards, the manager's flag, then its notification.
struct SignIn : GoogleServiceManager {
    static void Now() {
        gRankManager::instance()->InitRank();
        GoogleServiceManager::instance()->*(&SignIn::m_bConnected) = true;
        ActionGoogleConnected.Raise();
    }
};

/// Leaves the player `keys` keys with the regeneration interval starting now, through the player
/// data as the game spends and gains them (its runtime copy of the interval is read only once).
inline void SetKeysNow(int keys) {
    DataManager& data = *DataManager::instance();
    data.IncreaseTicket(DataManager::MAX_TICKET);  // full, so the first key spent restarts the interval
    while (data.ConsumeTicket()) {
    }
    data.IncreaseTicket(keys);
}

class PanelFixture {
public:
    using PanelBuilder = std::function<engine::Ref<engine::SceneObject>(engine::ui::Parent)>;

    /// With `signInByHand` false the run's own game services sign in at the first frame.
    explicit PanelFixture(HarnessOptions options = {}, bool signInByHand = true) : harness(std::move(options)) {
        if (signInByHand) pending.Install();
        Global::instance()->CheckInitSetting();
        // The week numbers below are those of the US calendar (weeks from Sunday, week 1 holds 1 January).
        platform::Culture::SetCurrent("en_US");
    }

    /// Loads a scene with the panel built under its root, still hidden.
    bool Host(const PanelBuilder& build) {
        engine::SceneManager::Register(kHostScene,
                                       [this, build] { panel = build(engine::CreateObject("LobbyRoot")); });
        return harness.Load(kHostScene);
    }
    /// Shows the panel and runs the frame that starts it.
    void Open() {
        panel->SetActive(true);
        harness.RunFrame();
    }
    template <class T>
    T& Component() {
        return *panel->GetComponent<T>();
    }

    static constexpr const char* kHostScene = "PanelHost";
    // Made before the harness: the tests sign in by hand.
    PendingSignIn pending;
    Harness harness;
    engine::Ref<engine::SceneObject> panel;
};
