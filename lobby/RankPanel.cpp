/*
 * Shows a leaderboard of any length through a fixed set of row widgets. View resets the state and
 * starts a routine that fetches the top page if needed, points m_Ranks at the board's cached map
 * and fills the rows. From then on Update checks the scroll position each frame, moves rows from
 * one end to the other and starts further page fetches. The loading indicator doubles as the busy
 * flag: it blocks a second fetch and closing, and hiding it ends the wait for a running one.
 */
#include "lobby/RankPanel.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIScrollView.h"
#include "engine/ui/UIWidget.h"
#include "base/MsgBox.h"
#include "base/Texts.h"
#include "lobby/RankSlot.h"
#include "persistence/DataManager.h"

using namespace engine;

namespace {

using eLoadStatus = gRankManager::eLoadStatus;

gRankManager& Ranks() {
    return *gRankManager::instance();
}

}  // namespace

// ---- Wake-up and look ----------------------------------------------------------------------

RankPanel::RankPanel() {
    messages().On("OnClickClose", &RankPanel::OnClickClose);
}

void RankPanel::Awake() {
    WakeUp();
}

// Reached from both Awake and View, so the rows are collected whichever comes first; the flag
// makes the second call do nothing.
void RankPanel::WakeUp() {
    if (m_bAwake) return;
    m_bAwake = true;
    m_RankBars.clear();
    if (gridItem) {
        for (Transform* child : gridItem->transform()->children()) {
            if (RankSlot* slot = child->GetObject()->GetComponent<RankSlot>()) m_RankBars.emplace_back(slot);
        }
        m_nGridCnt = static_cast<int>(gridItem->transform()->children().size());
    }
    ShowLoading(false);
    if (m_myRankingBar && m_myRankingBar->labelName)
        m_myRankingBar->labelName->SetText(DataManager::instance()->GOOGLE_USER_NAME());
    HideRows();
    ApplyLook();
    if (scrollPanel) m_panel = Ref<ui::UIPanel>(scrollPanel->GetComponent<ui::UIPanel>());
}

void RankPanel::ApplyLook() {
    if (m_myRankingBar) m_myRankingBar->SetType(colorBg, eRankType);
    for (const Ref<RankSlot>& bar : m_RankBars) {
        if (bar) bar->SetType(colorBg, eRankType);
    }
}

void RankPanel::HideRows() {
    for (const Ref<RankSlot>& bar : m_RankBars) {
        if (bar) bar->GetObject()->SetActive(false);
    }
}

// Hiding the panel ends its fetch routine, so the indicator goes too: shown again, the panel
// fetches anew instead of waiting out a fetch that no longer runs.
void RankPanel::OnDisable() {
    ShowLoading(false);
}

void RankPanel::SetTitle(const std::string& title) {
    if (labelTitle) labelTitle->SetText(title);
}

// ---- Opening and fetching ------------------------------------------------------------------

void RankPanel::View(int nRankNo, bool bForceRefresh, bool bMultiUse) {
    WakeUp();
    if (bMultiUse) {
        eRankType = Ranks().GET_TYPE(nRankNo);
        ApplyLook();
    }
    HideRows();
    m_nRankNo = nRankNo;
    m_nStartViewRank = 1;
    // Opposite extremes, so that the first page sets both ends through min and max. A top page of
    // 20 ranks gives a minimum of 0 and a maximum of 20.
    m_nMinRank = 999999;
    m_nMaxRank = 0;
    if (scrollPanel) {
        scrollPanel->ResetPosition();  // drops any momentum
        scrollPanel->transform()->SetLocalPosition({0, 0, 0});
    }
    if (m_panel) m_panel->SetClipOffset({0, 0});
    // Started last, because the routine reads the board number and first rank set above.
    StartRoutine(UpdateRankFromGoogle(bForceRefresh));
}

Routine RankPanel::UpdateRankFromGoogle(bool bForceRefresh) {
    if (bForceRefresh || Ranks().IsNeedDownload(m_nRankNo)) co_await DownLoadRanks(0);
    // Runs after a failed or timed-out fetch too, so the rows then show whatever the map already
    // holds.
    m_Ranks = &Ranks().RANKS(m_nRankNo);
    SetRankingBar();
    if (m_myRankingBar) m_myRankingBar->SetInfo(Ranks().MY_RANK(m_nRankNo));
}

Routine RankPanel::DownLoadRanks(int nStartRank) {
    Log::Info("> Req Ranks to leaderboard : ", nStartRank);
    // Recycle may ask again on every frame while a page is missing; those calls end here until the
    // running fetch is over.
    if (IsLoading()) co_return;
    ShowLoading(true);
    gRankManager& ranks = Ranks();
    if (nStartRank == 0) {
        // The own bar shows "-" while the top page loads.
        ranks.ClearMyRank(m_nRankNo);
        if (m_myRankingBar) m_myRankingBar->SetInfo(ranks.MY_RANK(m_nRankNo));
    }
    if (!ranks.ReqRanking(m_nRankNo, nStartRank)) {
        MsgBox::instance()->ShowStatusBar(Texts::Get(eString::RANK_TRY_LATER), 3.0f);
        ShowLoading(false);
        ranks.eLOADED_STATUS(eLoadStatus::None);
        co_return;
    }
    while (ranks.eLOADED_STATUS() == eLoadStatus::Request) {
        if (!IsLoading()) {
            // The time-out hid the indicator; the request stays standing until the next one.
            Log::Warning("Load RankList TimeOut");
            co_return;
        }
        co_await NextFrame{};
    }
    // Asked with the maximum from before this page, so it must stay ahead of the next line.
    m_bMaxDowned = ranks.IsMaxDowned(m_nMaxRank);
    m_nMaxRank = std::max(m_nMaxRank, nStartRank + ranks.LoadCount());
    m_nMinRank = std::min(m_nMinRank, nStartRank);
    ShowLoading(false);
    ranks.eLOADED_STATUS(eLoadStatus::None);
}

bool RankPanel::IsLoading() const {
    // Without an indicator object the panel never counts as loading.
    return objLoading && objLoading->activeSelf();
}

void RankPanel::ShowLoading(bool shown) {
    if (objLoading) objLoading->SetActive(shown);
    // Restarting the clock on each change gives every fetch its full time-out.
    m_fElapseTime = 0;
}

void RankPanel::OnClickClose() {
    if (IsLoading()) return;
    GetObject()->SetActive(false);
}

// ---- Rows ----------------------------------------------------------------------------------

bool RankPanel::HasRank(int nRank) const {
    return m_Ranks && m_Ranks->contains(nRank);
}

float RankPanel::CellHeight() const {
    return gridItem ? gridItem->cellSize().y : 0;
}

void RankPanel::SetRankingBar() {
    m_nStartViewRank = std::max(m_nStartViewRank, 0);
    const float cell = CellHeight();
    for (int i = 0; i < m_nGridCnt && i < static_cast<int>(m_RankBars.size()); ++i) {
        // Row i shows the start rank plus i, placed i cells down: with start rank 1 and a cell of
        // 100, row 2 gets rank 3 at y -200. Rows whose rank is not in the map are left as they
        // are.
        const int rank = m_nStartViewRank + i;
        if (HasRank(rank) && m_RankBars[i]) m_RankBars[i]->SetScrollInfo(m_Ranks->at(rank), -i * cell);
    }
}

void RankPanel::ShiftList(float dy) {
    if (scrollPanel) scrollPanel->MoveBy({0, dy});
}

int RankPanel::RepositionNext() {
    return Reposition(+1);
}

int RankPanel::RepositionPrev() {
    return Reposition(-1);
}

// Rows and list move by one cell in opposite directions, so the rows that stay do not jump on
// screen. With five rows at 0 to -400, a cell of 100 and step 1, they shift to 100 to -300; the
// one at 100 wraps to -400 and the list moves by -100. Returns -1 when no row widget is left,
// which callers must check before indexing.
int RankPanel::Reposition(int step) {
    const float cell = CellHeight();
    const float shift = cell * static_cast<float>(step);
    // The row that leaves at one end (the first found on ties) comes back at the other.
    int leaving = -1;
    float leavingY = 0;
    for (int i = 0; i < static_cast<int>(m_RankBars.size()); ++i) {
        if (!m_RankBars[i]) continue;
        Transform* t = m_RankBars[i]->transform();
        const Vec3 p = t->localPosition();
        t->SetLocalPosition({p.x, p.y + shift, p.z});
        // Multiplying by step lets one test find the highest row when stepping forward and the
        // lowest when stepping back.
        if (leaving < 0 || (p.y + shift - leavingY) * static_cast<float>(step) > 0) {
            leaving = i;
            leavingY = p.y + shift;
        }
    }
    if (leaving >= 0) {
        Transform* t = m_RankBars[leaving]->transform();
        const Vec3 p = t->localPosition();
        t->SetLocalPosition({p.x, step > 0 ? -cell * static_cast<float>(m_nGridCnt - 1) : 0, p.z});
    }
    ShiftList(-shift);
    m_nStartViewRank += step;
    return leaving;
}

// ---- Every frame ---------------------------------------------------------------------------

void RankPanel::Update() {
    CountLoadingTime();
    Recycle();
}

void RankPanel::CountLoadingTime() {
    if (!IsLoading()) return;
    m_fElapseTime += Time::DeltaTime();
    // Only the indicator is hidden here; the wait loop in DownLoadRanks notices on its next pass
    // and gives up.
    if (m_fElapseTime > LOADING_TIMEOUT_SECONDS) ShowLoading(false);
}

void RankPanel::Recycle() {
    if (!scrollPanel || m_RankBars.empty()) return;
    // Taken before any repositioning, which changes m_nStartViewRank; the rank tests below rely on
    // the old value.
    const int v = m_nStartViewRank;
    const float y = scrollPanel->transform()->localPosition().y;
    const float cell = CellHeight();
    if (y < 0 && v >= 1) {
        if (HasRank(v - 1)) {
            const int i = RepositionPrev();
            if (i >= 0) m_RankBars[i]->SetScrollInfo(m_Ranks->at(v - 1), 0);
        }
        // Fetches upwards once the rank nine above the old start is not cached. With v at 30, rank
        // 21 missing and a minimum of 25, the page starts at 18. Below 12 nothing is fetched.
        if (!(v < 12 || m_bMaxDowned || HasRank(v - 9)))
            StartRoutine(DownLoadRanks(std::max(0, m_nMinRank - COUNT_SCORE_RANK_PER_PAGE)));
    } else if (y > cell + 5) {
        // First rank below the visible rows: a start of 1 with five rows gives 6. The extra 5 in
        // the test above leaves the list past 0 after a step, so the next frame does not step
        // straight back.
        const int k = v + m_nGridCnt;
        if (HasRank(k)) {
            const int i = RepositionNext();
            if (i >= 0)
                m_RankBars[i]->SetScrollInfo(m_Ranks->at(k), -cell * static_cast<float>(m_nGridCnt - 1));
        }
        // Looks half a page ahead. With 20 ranks loaded and k at 11, rank 21 is missing, so the
        // next page is requested from 20 while rows remain to scroll through.
        if (!(m_bMaxDowned || HasRank(k + Ranks().LoadCount() / 2))) StartRoutine(DownLoadRanks(m_nMaxRank));
    }
}
