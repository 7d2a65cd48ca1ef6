#include "lobby/LobbyManager.h"

#include <algorithm>

#include "app/CommonManager.h"
#include "app/Global.h"
#include "engine/core/Input.h"
#include "persistence/DataManager.h"
#include "play/GameSettings.h"
#include "scenes/ui/HouseAdOverlay.h"

void LobbyManager::Awake() {
    SingletonComponent::Awake();
    // The lobby can be opened on its own during development; the set-up guard makes this free later.
    Global::instance()->CheckInitSetting();
}

void LobbyManager::Update() {
    if (engine::Input::GetKeyDown("escape")) {
        if (HouseAdOverlay::TakesBackKey()) return;
        CommonManager::instance()->tryExit();
    } else if (engine::Input::GetPointerDown()) {
        OnClickPlay();
    }
}

void LobbyManager::OnClickPlay() {
    const int level = std::clamp(DataManager::instance()->LEVEL(), 1, GameSettings::MAX_LEVEL - 1);
    GameSettings::instance()->SetStageNo(level);
    GameSettings::eLobbyReturnMode = eLobbyPanel::Level;
    CommonManager::instance()->ChangeGameScene(GameMode::Level);
}
