#pragma once
// The layouts of CommonManager's windows, one file each, built into the "BasicManager" template
// on the 720 x 1280 canvas. Each fills the manager's Refs and leaves its window hidden.
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Builder.h"

class CommonManager;

namespace common_windows {

// Above the lobby's own panels, below the message box (100), which can still ask over them.
inline constexpr int kRemotePanelDepth = 80;
inline constexpr int kWindowDepth = 90;
// Over everything, message box included: it only reports and takes no taps.
inline constexpr int kOverlayDepth = 200;

// The art's palette: cream text on the slate frames.
inline constexpr engine::Color kText{0.97f, 0.95f, 0.88f, 1};
inline constexpr engine::Color kBackdrop{0.04f, 0.04f, 0.08f, 0.72f};

/// A hidden window: a dimmed backdrop over the whole canvas that takes every tap the window's
/// controls do not (so none reaches the world below), and the frame of that size at the centre.
engine::Ref<engine::ui::UIPanel> Window(engine::ui::Builder& ui, engine::ui::Parent parent,
                                        const std::string& name, engine::Vec2 frameSize);
/// A picture that is also a button: a tap sends `method` to the manager.
engine::Ref<engine::ui::UITexture> PictureButton(engine::ui::Builder& ui, engine::ui::Parent parent,
                                                 const engine::ui::TextureDef& def, CommonManager& common,
                                                 const char* method);

}  // namespace common_windows

/// The exit window "ExitAds": text, the promoted app's picture and the exit button.
void BuildExitWindow(CommonManager& common, engine::ui::Parent parent);
/// The start promotion window "StartAds": the picture and its close button.
void BuildStartWindow(CommonManager& common, engine::ui::Parent parent);
/// The lobby's update button and top promotion picture, which share the top of the screen.
void BuildRemotePanels(CommonManager& common, engine::ui::Parent parent);
/// The developer overlay "System" in the top-left corner: frame rate and memory in use.
void BuildFpsOverlay(CommonManager& common, engine::ui::Parent parent);
