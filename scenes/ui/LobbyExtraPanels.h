#pragma once
// The lobby's secondary panels, each built hidden under the lobby's root; the lobby shows them.
// Each covers the lobby with a dimmed backdrop that takes the taps its controls do not, and
// closes through its component's OnClickClose (its close button, or the lobby's back key).
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Builder.h"

namespace engine {
class SceneObject;
}  // namespace engine

class WeeklyPanel;
class OptionPanel;
class AdminPanel;
class Review;

engine::Ref<engine::SceneObject> BuildWeeklyPanel(engine::ui::Parent parent);
engine::Ref<engine::SceneObject> BuildOptionPanel(engine::ui::Parent parent);
/// The developer panel in developer builds; in release builds an empty hidden panel.
engine::Ref<engine::SceneObject> BuildAdminPanel(engine::ui::Parent parent);

/// The template "ReviewPanel": the rating prompt over everything but the message box.
engine::SceneObject* BuildReviewPanel();

namespace extra_panels {

// Below the remote panels (80) and the app's windows (90); the prompt sits over those windows.
inline constexpr int kPanelDepth = 30;
inline constexpr int kReviewDepth = 95;
// Inside a panel: the backdrop and the frame under every control, which keep depths from 0 up.
inline constexpr int kBackdropDepth = -2;
inline constexpr int kFrameDepth = -1;

inline constexpr engine::Color kText{0.97f, 0.95f, 0.88f, 1};
inline constexpr engine::Color kGold{1.0f, 0.84f, 0.36f, 1};
inline constexpr engine::Color kMuted{0.72f, 0.74f, 0.82f, 1};
inline constexpr engine::Color kBackdrop{0.04f, 0.04f, 0.08f, 0.78f};

/// A hidden panel: the backdrop, the frame of that size at `framePos`, the title at the frame's
/// top and a close button in its top-right corner sending OnClickClose to the panel's own object,
/// which carries the panel's component.
struct FramedPanel {
    engine::Ref<engine::ui::UIPanel> panel;
    engine::Ref<engine::ui::UISprite> frame;
    engine::Ref<engine::ui::UILabel> title;
};
struct FramedPanelDef {
    std::string name;
    engine::Vec2 frameSize{640, 900};
    engine::Vec2 framePos{};
    std::string title;
    int depth = kPanelDepth;
    engine::ui::InputLayer inputLayer = engine::ui::InputLayer::Normal;
    bool active = false;
};
FramedPanel BuildFramedPanel(engine::ui::Builder& ui, engine::ui::Parent parent, const FramedPanelDef& def);

/// A nine-sliced button whose pressed look is its sprite's "_pressed" art, with an optional icon
/// left of the caption.
engine::Ref<engine::ui::UIButton> Button(engine::ui::Builder& ui, engine::ui::Parent parent,
                                         engine::ui::ButtonDef def);

/// The developer panel whatever the build; BuildAdminPanel decides whether it is made.
engine::Ref<engine::SceneObject> BuildAdminPanelLayout(engine::ui::Parent parent);

}  // namespace extra_panels
