#pragma once
// One leaderboard as an endless list: a handful of row widgets is recycled while the player
// scrolls, the next page is fetched before the cached rows run out, and the player's own row sits
// in a bar of its own. A loading indicator with a 10-second time-out guards every fetch.
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "services/gRankManager.h"

namespace engine {
class SceneObject;
}  // namespace engine

namespace engine::ui {
class UIGrid;
class UILabel;
class UIPanel;
class UIScrollView;
}  // namespace engine::ui

class RankSlot;

class RankPanel : public engine::ComponentOf<RankPanel, engine::Behaviour> {
public:
    /// Rows stepped back when fetching rows above the cached ones.
    static constexpr int COUNT_SCORE_RANK_PER_PAGE = 7;
    static constexpr float LOADING_TIMEOUT_SECONDS = 10.0f;

    RankPanel();

    /// Shows board nRankNo from its top; bMultiUse takes the board's display type. Call it once
    /// the panel is shown: a hidden panel runs no fetch.
    void View(int nRankNo, bool bForceRefresh, bool bMultiUse);
    void SetTitle(const std::string& title);
    /// Hides the panel unless a fetch is running.
    void OnClickClose();

    /// Optional fetch of the top page, then fill.
    engine::Routine UpdateRankFromGoogle(bool bForceRefresh);
    /// One page fetch from nStartRank (0: the top page).
    engine::Routine DownLoadRanks(int nStartRank);
    /// Fills the row widgets from m_nStartViewRank.
    void SetRankingBar();
    /// Recycle one row widget to the other end; return its index.
    int RepositionNext();
    int RepositionPrev();

    bool IsLoading() const;
    int StartViewRank() const { return m_nStartViewRank; }
    int MinRank() const { return m_nMinRank; }
    int MaxRank() const { return m_nMaxRank; }
    bool MaxDowned() const { return m_bMaxDowned; }
    int RankNo() const { return m_nRankNo; }
    const std::vector<engine::Ref<RankSlot>>& RankBars() const { return m_RankBars; }

    // Filled by the layout (scenes/ui/RankPanelLayout.cpp).
    RankType eRankType = RankType::Score;
    engine::Color colorBg{1, 1, 1, 1};
    engine::Ref<engine::ui::UILabel> labelTitle;
    engine::Ref<RankSlot> m_myRankingBar;
    engine::Ref<engine::ui::UIScrollView> scrollPanel;
    engine::Ref<engine::ui::UIGrid> gridItem;
    engine::Ref<engine::SceneObject> objLoading;
    /// False for a board that is part of its owner's panel (the weekly boards): it has no close of
    /// its own, so the back key closes the owner instead.
    bool bClosable = true;

private:
    void Awake() override;
    void Update() override;
    void OnDisable() override;

    void WakeUp();
    void ApplyLook();
    void HideRows();
    void ShowLoading(bool shown);
    void CountLoadingTime();
    void Recycle();
    bool HasRank(int nRank) const;
    float CellHeight() const;
    /// Every row one cell up (step 1) or down (-1), the one leaving wraps round; its index.
    int Reposition(int step);
    /// Moves the list by dy while the clip stays where it is on screen.
    void ShiftList(float dy);

    bool m_bAwake = false;
    int m_nMinRank = 999999;
    int m_nMaxRank = 0;
    int m_nStartViewRank = 1;
    bool m_bMaxDowned = false;
    std::vector<engine::Ref<RankSlot>> m_RankBars;  // the grid's children, in order
    int m_nGridCnt = 5;
    const std::map<int, cUser>* m_Ranks = nullptr;  // the board's live map in gRankManager
    int m_nRankNo = 0;
    engine::Ref<engine::ui::UIPanel> m_panel;
    float m_fElapseTime = 0;
};
