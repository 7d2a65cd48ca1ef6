#pragma once
// One row of a rankings panel: rank, flag, name and value of a leaderboard row. The panel
// recycles a handful of them while the list scrolls.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "services/gRankManager.h"

namespace engine::ui {
class UIAtlas;
class UILabel;
class UISprite;
}  // namespace engine::ui

class RankSlot : public engine::ComponentOf<RankSlot, engine::Behaviour> {
public:
    /// The sprite shown for a two-letter code the flag atlas does not hold.
    static constexpr const char* NEUTRAL_FLAG = "neutral";

    /// The flags, one sprite per two-letter country code (loaded at start-up).
    static const std::shared_ptr<const engine::ui::UIAtlas>& FlagAtlas();
    static void SetFlagAtlas(std::shared_ptr<const engine::ui::UIAtlas> atlas);

    /// The row's look: its fill colour, and which value label the type writes to.
    void SetType(engine::Color color, RankType type);
    /// Shows the row, names it after the rank, puts it at local height y and fills it.
    void SetScrollInfo(const cUser& row, float y);
    void SetInfo(const cUser& row);

    engine::Ref<engine::ui::UILabel> labelRank, labelName, labelScore, labelScoreSplit, labelLevel;
    engine::Ref<engine::ui::UISprite> sprFlag, sprBg;
    /// The country code as text where its flag is missing (developer builds).
    engine::Ref<engine::ui::UILabel> labelFlagAdmin;

private:
    /// Whether the flag atlas has this code; false also without an atlas.
    static bool HasFlag(const std::string& code);
    void SetFlag(const std::string& country);

    RankType m_eRankType = RankType::Score;
    engine::Color m_colorBg{1, 1, 1, 1};
    bool Is_bSprit = false;
};
