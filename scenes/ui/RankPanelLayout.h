#pragma once
// The rankings panel's layout, placed by each owner (lobby, level select, weekly challenge).
#include <string>

#include "engine/core/Math.h"
#include "engine/ui/Builder.h"
#include "services/gRankManager.h"

class RankPanel;

struct RankPanelPlace {
    std::string name = "RankPanel";
    engine::Vec2 pos{};
    engine::Vec2 size{640, 980};
    int depth = 0;
    std::string title;
    RankType type = RankType::Score;
    /// False for a board that is part of its owner's panel: no close button of its own.
    bool closable = true;
};

/// Builds a hidden rankings panel under parent; the owner shows it and calls View.
RankPanel* BuildRankPanel(engine::ui::Parent parent, const RankPanelPlace& place);
