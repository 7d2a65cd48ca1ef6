#pragma once
// The play scene's screen on the 720 x 1280 canvas, one layout file per panel. Each fills the
// controller's Refs; the controller shows and hides them.
#include <string>

#include "engine/core/Math.h"
#include "engine/ui/Builder.h"

class GameScene;

namespace game_panels {

// The pause button sits over the retry panel, so a paused game can be resumed from it.
inline constexpr int kHudDepth = 40;
inline constexpr int kPanelDepth = 60;
inline constexpr int kPauseDepth = 70;
inline constexpr engine::Color kText{0.97f, 0.95f, 0.88f, 1};
inline constexpr engine::Color kGold{1.0f, 0.84f, 0.36f, 1};
inline constexpr engine::Color kDim{0.04f, 0.04f, 0.08f, 0.55f};

/// A nine-sliced button with an icon left of its caption (or centred without one).
engine::Ref<engine::ui::UIButton> IconButton(engine::ui::Builder& ui, engine::ui::Parent parent,
                                             const engine::ui::ButtonDef& def, const std::string& icon,
                                             const std::string& caption);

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
