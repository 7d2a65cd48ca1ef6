#include "app/CommonManager.h"

#include "app/Define.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "platform/device/Device.h"
#include "play/GameSettings.h"

void CommonManager::ChangeScene(const std::string& name) {
    engine::SceneManager::LoadScene(name);
    strScenePrev = strSceneCur;
    strSceneCur = name;
}

void CommonManager::ChangeGameScene(GameMode mode) {
    GameSettings::instance()->SetMode(mode);
    ChangeScene(mode == GameMode::Quest ? "Quest" : "Game");
}

bool CommonManager::IS_LOBBY_SCENE() const {
    const std::string name = GetSceneName();
    return name == "Lobby" || name == "Special";
}

bool CommonManager::IS_MULTI_SCENE() const { return GetSceneName() == "Multi"; }

std::string CommonManager::GetSceneName() const { return engine::SceneManager::ActiveSceneName(); }

void CommonManager::Exit() {
    engine::Log::Info("> Exit");
    engine::Engine::Current().RequestQuit();
}

void CommonManager::OpenMyMarket() { platform::Device::OpenURL(MARKET_URL_PATH + Define::MyURL()); }
