// The play scene's screen: every panel under one root, in drawing order of their depths.
#include "engine/core/SceneObject.h"
#include "play/GameScene.h"
#include "scenes/ui/GamePanels.h"

using namespace engine;

void BuildGameScreen(GameScene& scene) {
    SceneObject* root = CreateObject("GameScreen");
    BuildGameStartBanner(scene, root);
    BuildGameLevelHeader(scene, root);
    BuildGameAdminHeader(scene, root);
    BuildGameSuccessPanel(scene, root);
    BuildGameRetryPanel(scene, root);
    BuildGameTutorial(scene, root);
    BuildGamePauseButton(scene, root);
}
