/*
 * Runs a screen's action at once or holds it until one of two sign-in notifications arrives, with
 * Cancel as the common way back to the idle state.
 */
#include "services/SignInWait.h"

#include <utility>

#include "base/eString.h"
#include "engine/core/Component.h"
#include "base/MsgBox.h"
#include "services/GoogleServiceManager.h"

bool SignInWait::SignedInOrHint() {
    if (GoogleServiceManager::instance()->IS_CONNECTED()) return true;
    MsgBox::instance()->ShowStatusBar(eString::GOOGLE_LOGIN, HINT_SECONDS);
    return false;
}

void SignInWait::Run(engine::Component& host, std::function<void()> action) {
    Cancel();
    if (SignedInOrHint()) {
        action();
        return;
    }
    // The hint has been shown by now, but no action is kept.
    if (GoogleServiceManager::instance()->IS_SIGN_IN_FAILED()) return;
    m_host = engine::Ref<engine::Component>(&host);
    m_action = std::move(action);
    m_subConnected = GoogleServiceManager::ActionGoogleConnected.Subscribe([this] { OnSignedIn(); });
    m_subFailed = GoogleServiceManager::ActionGoogleSignInFailed.Subscribe([this] { Cancel(); });
}

void SignInWait::Cancel() {
    m_subConnected.Reset();
    m_subFailed.Reset();
    m_action = nullptr;
    m_host.Reset();
}

void SignInWait::OnSignedIn() {
    const bool hostAlive = static_cast<bool>(m_host);
    // The action is moved out and the wait cleared before the call, so the action may itself call
    // Run without its new wait being wiped.
    std::function<void()> action = std::move(m_action);
    Cancel();
    if (hostAlive && action) action();
}
