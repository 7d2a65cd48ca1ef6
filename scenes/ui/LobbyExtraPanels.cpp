#include "scenes/ui/LobbyExtraPanels.h"

#include "base/Define.h"
#include "engine/core/SceneObject.h"

using namespace engine;

Ref<SceneObject> BuildAdminPanel(ui::Parent parent) {
    // The choice is made at compile time, so READONLY_IS_ADMIN must be a constant, and a release
    // build does not call the layout function.
    if constexpr (Define::READONLY_IS_ADMIN) {
        return extra_panels::BuildAdminPanelLayout(parent);
    } else {
        // Release builds carry no developer controls at all; the lobby's button to it is hidden.
        ui::Builder ui;
        return Ref<SceneObject>(ui.Panel(parent, {.name = "AdminPanel", .active = false})->GetObject());
    }
}
