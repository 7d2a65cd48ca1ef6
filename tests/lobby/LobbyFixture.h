#pragma once
// Lobby tests: the app started as a player starts it (start scene, then the lobby), with the
// player's progress set before the lobby is entered again and its panels opened through their
// buttons.
#include <functional>
#include <string>

#include "services/CommonManager.h"
#include "engine/core/SceneManager.h"
#include "lobby/LobbyManager.h"
#include "base/MsgBox.h"
#include "scenes/Scenes.h"
#include "support/Harness.h"
#include "support/PendingSignIn.h"

class InLobby {
public:
    /// With `signInByHand` false the run's own game services (boards.db in the data folder, rivals
    /// as its settings.json asks) sign in at the first frame.
    explicit InLobby(HarnessOptions options = {}, bool signInByHand = true) : harness(std::move(options)) {
        if (signInByHand) pending.Install();  // signed out until a test signs in
        if (!harness.Load(kStartScene)) return;
        harness.RunFrames(2);  // the lobby loaded, then started
    }

    /// Enters the lobby again, as a return from play does.
    bool Reenter() {
        CommonManager::instance()->ChangeScene("Lobby");
        harness.RunFrames(2);
        return engine::SceneManager::ActiveSceneName() == "Lobby" && LobbyManager::existing();
    }
    LobbyManager& Lobby() { return *LobbyManager::instance(); }
    /// Clicks a button by name and runs the frame that delivers it.
    bool Click(const std::string& name) {
        if (!harness.Click(name)) return false;
        harness.RunFrame();
        return true;
    }
    void BackKey() {
        harness.PressKey("escape");
        harness.RunFrame();
    }
    std::string Status() const { return MsgBox::instance()->StatusText(); }
    bool StatusShown() const { return MsgBox::instance()->VisibleFace() == MsgBox::kFaceBar; }

    PendingSignIn pending;
    Harness harness;
};
