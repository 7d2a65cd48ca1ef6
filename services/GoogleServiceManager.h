#pragma once
// Sign-in to the game services, once per run. Screens that show leaderboards read IS_CONNECTED
// and, while it is false, wait for sign-in through a SignInWait. The cloud set-up starts after an
// attempt that was answered, success or failure, and at once when there are no services; a start
// that makes no attempt (no local player, or one already signed in) leaves it unstarted.
#include <string>

#include "base/SingletonComponent.h"
#include "engine/core/Notification.h"

class GoogleServiceManager : public SingletonComponent<GoogleServiceManager> {
public:
    /// Raised once, when sign-in succeeds.
    static inline engine::Notification<> ActionGoogleConnected;
    /// Raised once, when this run's sign-in ends without success or cannot be tried.
    static inline engine::Notification<> ActionGoogleSignInFailed;

    bool IS_CONNECTED() const { return m_bConnected; }
    /// Sign-in will not come in this run: there is no second attempt.
    bool IS_SIGN_IN_FAILED() const { return m_bSignInFailed; }

    /// Starts sign-in of the platform's local player (run at start).
    void AuthenticateUser();
    /// Copies the player's name and id into the player data.
    void LoadLocalUser();
    /// Completes sign-in: the boards, the flag, the notification.
    void Connected();

protected:
    bool m_bConnected = false;

private:
    void Awake() override;
    void Start() override;
    void OnAuthenticated(bool success, const std::string& error);
    void SignInFailed();

    bool m_bSignInFailed = false;
};
