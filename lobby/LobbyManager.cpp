#include "lobby/LobbyManager.h"

#include "app/Global.h"

void LobbyManager::Awake() {
    SingletonComponent::Awake();
    // The lobby can be opened on its own during development; the set-up guard makes this free later.
    Global::instance()->CheckInitSetting();
}
