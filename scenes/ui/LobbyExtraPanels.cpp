#include "scenes/ui/LobbyExtraPanels.h"

using namespace engine;

namespace {

Ref<SceneObject> HiddenPanel(ui::Parent parent, const char* name) {
    ui::Builder ui;
    return Ref<SceneObject>(ui.Panel(parent, {.name = name, .active = false})->GetObject());
}

}  // namespace

Ref<SceneObject> BuildWeeklyPanel(ui::Parent parent) {
    return HiddenPanel(parent, "WeeklyPanel");
}

Ref<SceneObject> BuildOptionPanel(ui::Parent parent) {
    return HiddenPanel(parent, "OptionPanel");
}

Ref<SceneObject> BuildAdminPanel(ui::Parent parent) {
    return HiddenPanel(parent, "AdminPanel");
}
