#pragma once
// The lobby's secondary panels, each built hidden under the lobby's root; the lobby shows them.
// Each is a framed panel of the kit (base/ui/PanelKit.h) and closes through its component's
// OnClickClose (its close button, or the lobby's back key).
#include "engine/core/Ref.h"
#include "engine/ui/Builder.h"

namespace engine {
class SceneObject;
}  // namespace engine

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

/// The developer panel whatever the build; BuildAdminPanel decides whether it is made.
engine::Ref<engine::SceneObject> BuildAdminPanelLayout(engine::ui::Parent parent);

}  // namespace extra_panels
