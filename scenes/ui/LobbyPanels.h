#pragma once
// The lobby scene's layouts on the 720 x 1280 canvas, one file per panel: the home screen, the
// level select and the characters panel. Each fills its controller's Refs and registers nothing.
#include <string>

#include "engine/core/Math.h"
#include "engine/ui/Builder.h"

class CharPanel;
class LevelPanel;

namespace lobby_panels {

// Panels open over the home screen; a leaderboard inside a panel is over that panel.
inline constexpr int kHomeDepth = 10;
inline constexpr int kPanelDepth = 20;
inline constexpr int kRankDepth = 30;
inline constexpr engine::Color kTitle{1.0f, 0.84f, 0.36f, 1};
inline constexpr engine::Color kSoftText{0.78f, 0.80f, 0.90f, 1};

/// How long a panel takes to fade in as it opens.
inline constexpr float kOpenSeconds = 0.15f;
/// The panel fades in at every opening.
void FadeInOnOpen(const engine::Ref<engine::ui::UIPanel>& panel);

/// A full-screen panel: a dimmed backdrop that takes the taps behind it, a framed box of
/// `frameSize` at `frameY`, a title at its top and a close button beside the title that sends
/// OnClickClose to `closeTarget`. Answers the y of the title row.
float PanelChrome(engine::ui::Builder& ui, engine::ui::Parent panel, const std::string& name,
                  const std::string& title, engine::Vec2 frameSize, float frameY,
                  engine::ui::ClickTarget closeTarget);

}  // namespace lobby_panels

/// The world picture behind the home screen, with the scene's camera.
void BuildLobbyBackdrop();
/// The scene "Lobby": the home screen and every panel it opens, with the LobbyManager.
void BuildLobbyScene();
/// The hidden level select with slots for levels 1..40.
LevelPanel* BuildLevelPanel(engine::ui::Parent parent);
/// The hidden characters panel with its slot template.
CharPanel* BuildCharPanel(engine::ui::Parent parent);
