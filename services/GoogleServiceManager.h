#pragma once
// Sign-in to the game services, once per run. Screens that show leaderboards read IS_CONNECTED
// and, while it is false, wait on ActionGoogleConnected. Whatever the outcome of the attempt (or
// with no services at all), the cloud set-up starts after it.
#include <string>

#include "base/SingletonComponent.h"
#include "engine/core/Notification.h"

class GoogleServiceManager : public SingletonComponent<GoogleServiceManager> {
public:
    /// Raised once, when sign-in succeeds.
    static inline engine::Notification<> ActionGoogleConnected;

    bool IS_CONNECTED() const { return m_bConnected; }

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
};
