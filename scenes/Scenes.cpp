/*
 * Hands the engine the functions that build its scenes and templates, each under the name it is
 * later asked for by. The start scene holds two separate root objects, Global and LoginManager,
 * made in that order.
 */
#include "scenes/Scenes.h"

#include "base/DontDestroy.h"
#include "base/Global.h"
#include "lobby/LoginManager.h"

#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "lobby/LobbyManager.h"
#include "scenes/PlayLooks.h"
#include "scenes/ui/LobbyExtraPanels.h"
#include "scenes/ui/LobbyPanels.h"
#include "base/ui/MsgBoxPanel.h"

using namespace engine;

namespace {

// The start scene: the global settings come first, the controller then runs the set-up.
void BuildStartScene() {
    SceneObject* global = CreateObject("Global");
    global->AddComponent<DontDestroy>();
    global->AddComponent<Global>();
    CreateObject("LoginManager")->AddComponent<LoginManager>();
}

}  // namespace

void RegisterScenes() {
    // The name is the lookup key, so a renamed scene or template must change wherever it is loaded
    // by name.
    SceneManager::Register(kStartScene, BuildStartScene);
    SceneManager::Register("Lobby", BuildLobbyScene);
    Templates::Register("MsgBoxPanel", MsgBoxPanel::Build);
    Templates::Register("BasicManager", BuildBasicManager);
    Templates::Register("ReviewPanel", BuildReviewPanel);
    RegisterPlayScenes();
}
