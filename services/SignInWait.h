#pragma once
// What a screen does once the player is signed in to the game services: at once when signed in;
// signed out, the sign-in hint goes up and the action waits for sign-in to succeed. A wait is
// one action at a time, kept by the screen that asked: a newer request replaces the one waiting,
// and it is dropped when the screen is gone, when the screen cancels it, and when this run's
// sign-in has failed (there is no second attempt, so nothing would ever come).
#include <functional>

#include "engine/core/Notification.h"
#include "engine/core/Ref.h"

namespace engine {
class Component;
}

class SignInWait {
public:
    /// How long the sign-in hint stays up.
    static constexpr float HINT_SECONDS = 1.5f;

    /// Signed in: true. Signed out: shows the sign-in hint and answers false.
    static bool SignedInOrHint();

    SignInWait() = default;
    /// A copy (of a copied screen) waits for nothing: its screen asks on its own.
    SignInWait(const SignInWait&) {}
    SignInWait& operator=(const SignInWait&) {
        Cancel();
        return *this;
    }
    ~SignInWait() = default;

    /// Runs `action` now when signed in; otherwise shows the hint and keeps it for sign-in, in
    /// place of any action already waiting. `host` is the screen the action belongs to.
    void Run(engine::Component& host, std::function<void()> action);
    void Cancel();
    bool Waiting() const { return m_subConnected.Active(); }

private:
    void OnSignedIn();

    engine::Ref<engine::Component> m_host;
    std::function<void()> m_action;
    engine::Subscription m_subConnected;
    engine::Subscription m_subFailed;
};
