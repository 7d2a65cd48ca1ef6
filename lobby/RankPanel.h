#pragma once
// One leaderboard as an endless list of recycled rows, with the player's own row apart.
#include <string>

#include "engine/core/Component.h"

class RankPanel : public engine::ComponentOf<RankPanel, engine::Behaviour> {
public:
    /// Shows board nRankNo from its top; bMultiUse takes the board's display type.
    void View(int nRankNo, bool bForceRefresh, bool bMultiUse);
    void SetTitle(const std::string& title);
    /// Hides the panel unless a fetch is running.
    void OnClickClose();
};
