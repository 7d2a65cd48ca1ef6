/*
 * Runs the sign-in attempt and tells the rest of the program how it ended. Start leads to
 * AuthenticateUser, whose answer arrives in OnAuthenticated and goes on to Connected or
 * SignInFailed. Each of these two sets its flag before raising its notification, so listeners see
 * the final state.
 */
#include "services/GoogleServiceManager.h"

#include "engine/core/Log.h"
#include "persistence/DataManager.h"
#include "platform/device/Device.h"
#include "platform/online/GameServices.h"
#include "services/FireBaseManager.h"
#include "services/gRankManager.h"

using engine::Log;
using platform::online::GameServices;

void GoogleServiceManager::Awake() {
    SingletonComponent::Awake();
    m_bConnected = false;
    // Clears the id of an earlier run, so that it is filled only by LoadLocalUser.
    DataManager::instance()->GOOGLE_USER_ID("");
}

void GoogleServiceManager::Start() {
    const GameServices* services = GameServices::Current();
    if (services && services->IsAvailable()) {
        AuthenticateUser();
        return;
    }
    Log::Warning("GoogleService Init Fail");
    SignInFailed();
    FireBaseManager::instance()->InitSetup(false);
}

void GoogleServiceManager::AuthenticateUser() {
    GameServices* services = GameServices::Current();
    const platform::online::LocalPlayer* player = services ? services->LocalUser() : nullptr;
    if (!player) {
        Log::Info("> Google PASS : LocalUser NULL");
        SignInFailed();
        return;
    }
    Log::Info("> Google PASS 1");
    if (player->authenticated && !player->id.empty()) {
        Log::Warning("> Google Local user Already Loaded");
        SignInFailed();
        return;
    }
    Log::Info("> Google PASS 2");
    services->Authenticate(
        [self = engine::Ref<GoogleServiceManager>(this)](bool success, const std::string& error) {
            if (GoogleServiceManager* manager = self.Get()) manager->OnAuthenticated(success, error);
        });
    Log::Info("> Google PASS 3");
}

void GoogleServiceManager::OnAuthenticated(bool success, const std::string& error) {
    Log::Info("> Google PASS 2 - 1 : ", success ? "True" : "False");
    if (success) {
        // The player data is filled first because listeners of Connected, and the cloud set-up
        // started below, may read the name and id.
        LoadLocalUser();
        Connected();
    } else {
        Log::Warning("> Google Authenticate Error\n", error.empty() ? "NULL" : error, ".");
        SignInFailed();
    }
    FireBaseManager::instance()->InitSetup(success);
}

void GoogleServiceManager::LoadLocalUser() {
    const GameServices* services = GameServices::Current();
    DataManager* data = DataManager::instance();
    // Without a local player the stored name and id stay as they are.
    if (const platform::online::LocalPlayer* player = services ? services->LocalUser() : nullptr) {
        data->GOOGLE_USER_NAME(player->displayName);
        data->GOOGLE_USER_ID(player->id);
    }
    Log::Info(">> Google Play Login => UserName: ", data->GOOGLE_USER_NAME(),
              ", Country: ", data->COUNTRY_CODE(), ", Language: ", platform::Device::SystemLanguage());
}

void GoogleServiceManager::Connected() {
    // The boards are set up and the flag is raised before the notification, as waiting actions run
    // inside Raise.
    gRankManager::instance()->InitRank();
    m_bConnected = true;
    ActionGoogleConnected.Raise();
}

void GoogleServiceManager::SignInFailed() {
    // Set before Raise, so a SignInWait::Run called by a listener does not start a wait that could
    // never end.
    m_bSignInFailed = true;
    ActionGoogleSignInFailed.Raise();
}
