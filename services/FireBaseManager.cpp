#include "services/FireBaseManager.h"

#include "engine/core/Log.h"

void FireBaseManager::InitSetup(bool bSignedIn) {
    engine::Log::Info("> Cloud set-up : signed in ", bSignedIn);
}
