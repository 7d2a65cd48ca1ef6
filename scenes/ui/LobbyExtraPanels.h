#pragma once
// The lobby's secondary panels, each built hidden under the lobby's root; the lobby shows them.
#include "engine/core/Ref.h"
#include "engine/ui/Builder.h"

namespace engine {
class SceneObject;
}  // namespace engine

engine::Ref<engine::SceneObject> BuildWeeklyPanel(engine::ui::Parent parent);
engine::Ref<engine::SceneObject> BuildOptionPanel(engine::ui::Parent parent);
engine::Ref<engine::SceneObject> BuildAdminPanel(engine::ui::Parent parent);
