#pragma once
// The level select: a scrolling grid of level slots, four to a row, opened at the level last
// left. A slot's rank button opens that level's leaderboard in the panel's own rankings panel
// (after sign-in when the player is signed out), and the mode button turns every slot over.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIScrollView.h"
#include "services/SignInWait.h"

class LevelSlot;
class RankPanel;

class LevelPanel : public engine::ComponentOf<LevelPanel> {
public:
    /// The list's clipping root; the scroll view sits at its origin.
    engine::Ref<engine::Transform> transCliping;
    engine::Ref<engine::ui::UIScrollView> scrollStage;
    engine::Ref<RankPanel> m_RankPanel;
    /// The level's title over the rankings panel, where the layout has one.
    engine::Ref<engine::ui::UILabel> labelRankLevel;
    /// Holds the slots; its cell height is the row pitch.
    engine::Ref<engine::ui::UIGrid> gridLevel;
    /// The level whose leaderboard was asked for last.
    int m_nSelLevel = 0;

    static constexpr int kSlotsPerRow = 4;

    LevelPanel();

    void OnClickRank(engine::SceneObject* slot);
    /// Sign-in came: the leaderboard asked for last opens.
    void OnActionGoogleConnected();
    void OpenRankPanel();
    void OnClickClose();
    void OnClickToggleMode(engine::SceneObject* objDefault);

    /// The row the list opens at for the level last left: two rows above it, within the list.
    static int ScrollRow(int nLastLevel);
    std::vector<LevelSlot*> Slots() const;

private:
    void OnEnable() override;
    void Start() override;
    void ScrollToLastLevel();

    SignInWait m_signInWait;
};
