#pragma once
// The play scene's screen on the 720 x 1280 canvas, one layout file per panel. Each fills the
// controller's Refs; the controller shows and hides them.
#include "engine/ui/Builder.h"

class GameScene;

namespace game_panels {

// The pause button sits over the retry panel, so a paused game can be resumed from it.
inline constexpr int kHudDepth = 40;
inline constexpr int kPanelDepth = 60;
inline constexpr int kPauseDepth = 70;

}  // namespace game_panels

void BuildGameStartBanner(GameScene& scene, engine::ui::Parent parent);
void BuildGamePauseButton(GameScene& scene, engine::ui::Parent parent);
void BuildGameLevelHeader(GameScene& scene, engine::ui::Parent parent);
void BuildGameAdminHeader(GameScene& scene, engine::ui::Parent parent);
void BuildGameSuccessPanel(GameScene& scene, engine::ui::Parent parent);
void BuildGameRetryPanel(GameScene& scene, engine::ui::Parent parent);
void BuildGameTutorial(GameScene& scene, engine::ui::Parent parent);
/// Every panel above under one root "GameScreen".
void BuildGameScreen(GameScene& scene);
