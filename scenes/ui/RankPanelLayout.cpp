#include "scenes/ui/RankPanelLayout.h"

#include "engine/core/SceneObject.h"
#include "lobby/RankPanel.h"

using namespace engine;

RankPanel* BuildRankPanel(ui::Parent parent, const RankPanelPlace& place) {
    ui::Builder ui;
    const auto panel =
        ui.Panel(parent, {.name = place.name, .pos = place.pos, .depth = place.depth, .active = false});
    return panel->GetObject()->AddComponent<RankPanel>();
}
