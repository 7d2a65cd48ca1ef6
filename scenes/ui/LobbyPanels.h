#pragma once
// The lobby scene's layouts on the 720 x 1280 canvas, one file per panel: the home screen, the
// level select and the characters panel. Each fills its controller's Refs and registers nothing.
#include "engine/core/Math.h"
#include "engine/ui/Builder.h"

class CharPanel;
class LevelPanel;

namespace lobby_panels {

// Panels open over the home screen; a leaderboard inside a panel is over that panel.
inline constexpr int kHomeDepth = 10;
inline constexpr int kPanelDepth = 20;
inline constexpr int kRankDepth = 30;
/// The level select's and the characters panel's title row sits lower in its frame than the
/// other panels' and its close button beside the title.
inline constexpr float kTitleInset = 70;

/// How long a panel takes to fade in as it opens.
inline constexpr float kOpenSeconds = 0.15f;
/// The panel fades in at every opening.
void FadeInOnOpen(const engine::Ref<engine::ui::UIPanel>& panel);

}  // namespace lobby_panels

/// The world picture behind the home screen, with the scene's camera.
void BuildLobbyBackdrop();
/// The scene "Lobby": the home screen and every panel it opens, with the LobbyManager.
void BuildLobbyScene();
/// The hidden level select with slots for levels 1..40.
LevelPanel* BuildLevelPanel(engine::ui::Parent parent);
/// The hidden characters panel with its slot template.
CharPanel* BuildCharPanel(engine::ui::Parent parent);
