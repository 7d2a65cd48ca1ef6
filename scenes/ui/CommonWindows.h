#pragma once
// The layouts of CommonManager's windows, one file each, built into the "BasicManager" template
// on the 720 x 1280 canvas. Each fills the manager's Refs and leaves its window hidden.
#include "engine/ui/Builder.h"

class CommonManager;

namespace common_windows {

// Above the lobby's own panels, below the message box (1000), which can still ask over them.
inline constexpr int kRemotePanelDepth = 80;
inline constexpr int kWindowDepth = 90;
// Over the scenes and the windows above, under the house ads (kHouseAdDepth) and the message box:
// it only reports and takes no taps.
inline constexpr int kOverlayDepth = 200;

}  // namespace common_windows

/// The exit window "ExitAds": text, the promoted app's picture and the exit button.
void BuildExitWindow(CommonManager& common, engine::ui::Parent parent);
/// The start promotion window "StartAds": the picture and its close button.
void BuildStartWindow(CommonManager& common, engine::ui::Parent parent);
/// The lobby's update button and top promotion picture, which share the top of the screen.
void BuildRemotePanels(CommonManager& common, engine::ui::Parent parent);
/// The developer overlay "System" in the top-left corner: frame rate and memory in use.
void BuildFpsOverlay(CommonManager& common, engine::ui::Parent parent);
