#include "scenes/Scenes.h"

#include "app/CommonManager.h"
#include "app/DontDestroy.h"
#include "app/Global.h"
#include "app/LoginManager.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "lobby/LobbyManager.h"
#include "lobby/MsgBox.h"

using namespace engine;

namespace {

// The start scene: the global settings come first, the controller then runs the set-up.
void BuildStartScene() {
    SceneObject* global = CreateObject("Global");
    global->AddComponent<DontDestroy>();
    global->AddComponent<Global>();
    CreateObject("LoginManager")->AddComponent<LoginManager>();
}

void BuildLobbyScene() { CreateObject("LobbyManager")->AddComponent<LobbyManager>(); }

SceneObject* BuildMsgBoxPanel() {
    SceneObject* root = CreateObject("MsgBoxPanel");
    root->AddComponent<DontDestroy>();
    root->AddComponent<MsgBox>();
    return root;
}

SceneObject* BuildBasicManager() {
    SceneObject* root = CreateObject("BasicManager");
    root->AddComponent<DontDestroy>();
    root->AddComponent<CommonManager>();
    return root;
}

}  // namespace

void RegisterScenes() {
    SceneManager::Register(kStartScene, BuildStartScene);
    SceneManager::Register("Lobby", BuildLobbyScene);
    Templates::Register("MsgBoxPanel", BuildMsgBoxPanel);
    Templates::Register("BasicManager", BuildBasicManager);
    RegisterPlayScenes();
}
