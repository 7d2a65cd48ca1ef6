#pragma once
// Sign-in to the game services, once per run. Screens that show leaderboards read IS_CONNECTED
// and, while it is false, wait on ActionGoogleConnected.
#include "app/SingletonComponent.h"
#include "engine/core/Notification.h"

class GoogleServiceManager : public SingletonComponent<GoogleServiceManager> {
public:
    /// Raised once, when sign-in succeeds.
    static inline engine::Notification<> ActionGoogleConnected;

    bool IS_CONNECTED() const { return m_bConnected; }

protected:
    bool m_bConnected = false;
};
