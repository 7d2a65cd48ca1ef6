/*
 * Runs the weekly challenge panel: its clock, its two boards, the paid entry and last week's
 * reward. Each showing works out the week, opens this week's board, follows the key count and,
 * while rewards are paid, tries to settle last week. Settling goes from SettleLastWeek through the
 * rank read to OnActionWeeklyReward, which stores week and gold, and then to tryReceiveReward,
 * which pays them out. The stored week and gold carry that state between sessions, so a reward can
 * be recorded in one and paid in another.
 */
#include "lobby/WeeklyPanel.h"

#include "base/Global.h"
#include "base/MsgBox.h"
#include "base/Texts.h"
#include "base/ui/Visibility.h"
#include "data/TableManager.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "base/MsgBox.h"
#include "base/Texts.h"
#include "lobby/RankPanel.h"
#include "persistence/DataManager.h"
#include "persistence/PrefsManager.h"
#include "platform/time/Clock.h"
#include "platform/time/Culture.h"
#include "services/AnalyticsHelper.h"
#include "services/CommonManager.h"
#include "services/GameSettings.h"

using engine::Log;
using engine::Ref;
using engine::SceneObject;
using visibility::Show;

namespace {

void SetText(const Ref<engine::ui::UILabel>& label, std::string text) {
    if (label) label->SetText(std::move(text));
}

std::string N0(int value) {
    return platform::Culture::Current().FormatN0(value);
}

}  // namespace

WeeklyPanel::WeeklyPanel() {
    messages().On("OnClickChangeCurWeek", &WeeklyPanel::OnClickChangeCurWeek);
    messages().On("OnClickChangeLastWeek", &WeeklyPanel::OnClickChangeLastWeek);
    messages().On("OnClickPlayByTicket", &WeeklyPanel::OnClickPlayByTicket);
    messages().On("OnClickPlayByGold", &WeeklyPanel::OnClickPlayByGold);
    messages().On("OnClickClose", &WeeklyPanel::OnClickClose);
}

// UpdateLeftTime writes the global week numbers, so it runs before the steps that open boards or
// settle a week.
void WeeklyPanel::OnEnable() {
    if (objKeyWidget) {
        m_objKeyWidgetShown =
            Ref<SceneObject>(engine::Instantiate(objKeyWidget.Get(), objKeyWidget->transform()->parent()));
        m_objKeyWidgetShown->SetActive(true);
    }
    CommonManager::instance()->HideRemotePanels();
    UpdateLeftTime();
    OnClickChangeCurWeek();
    // The ticket event is raised only when the count leaves or reaches zero, so the first state of
    // the buttons is set by hand.
    OnActionUpdateTicket(DataManager::instance()->TICKET() > 0);
    m_subTicket = DataManager::ActionUpdateTicket.Subscribe(
        [this](bool hasTicket) { OnActionUpdateTicket(hasTicket); });
    if (!m_bFirstShown) OnFirstShown();
    if (!bLastRankDisable) SettleLastWeek();
}

// Undoes OnEnable: the subscription's handler holds this panel, and a key widget left behind would
// be joined by another copy at the next showing.
void WeeklyPanel::OnDisable() {
    m_subTicket.Reset();
    if (m_objKeyWidgetShown) engine::Destroy(m_objKeyWidgetShown.Get());
}

void WeeklyPanel::OnFirstShown() {
    m_bFirstShown = true;
    if (bLastRankDisable) {
        Show(objLastWeekBtn, false);
    } else {
        // Pays a reward left over from an earlier session. It comes before SettleLastWeek because
        // a new week is recorded only once no gold is pending.
        tryReceiveReward();
    }
    SetText(labelStartGold, Texts::Format(eString::WEEKLY_PLAY_GOLD, {N0(GameSettings::GOLD_WEEKLY_PLAY)}));
    // With no rewards paid, a table of the top three's gold would only show what nobody wins.
    Show(objRewardTable, !bLastRankDisable);
    Show(labelRewardLater, bLastRankDisable);
    if (bLastRankDisable) {
        SetText(labelRewardLater, Texts::Get(eString::WEEKLY_REWARDS_LATER));
        return;
    }
    SetText(labelRewardGold, RewardText(GameSettings::REWARD));
    SetText(labelRewardRule, Texts::Get(eString::WEEKLY_RANK_REWARD));
}

std::string WeeklyPanel::RewardText(const std::array<int, 3>& rewards) {
    return N0(rewards[0]) + "\n" + N0(rewards[1]) + "\n" + N0(rewards[2]);
}

// Shifts the moment to the challenge's clock first, so day and week both follow it. Wednesday
// 10:30 UTC becomes Wednesday 03:30; weekday 3 puts the end 4 days after that midnight, on Sunday
// 00:00. The 333000 seconds left split into 3 days, 20 hours and 30 minutes.
WeeklyPanel::WeekLeft WeeklyPanel::ComputeWeekLeft(const platform::DateTime& utcNow) {
    const platform::DateTime t = utcNow.AddSeconds(CHALLENGE_UTC_OFFSET_HOURS * 3600.0);
    WeekLeft left;
    left.nWeek = platform::Culture::SharedWeekOfYear(t);
    // Taken from the date a week earlier, since subtracting 1 from the number would give 0 in week
    // 1.
    left.nLastWeek = platform::Culture::SharedWeekOfYear(t.AddDays(-7));
    // Days counted Sunday 0 to Saturday 6: on a Sunday the week runs to the next Sunday.
    left.tEnd = t.Date().AddDays(7 - static_cast<int>(t.WeekDay()));
    const std::int64_t seconds = left.tEnd.MillisecondsSince(t) / 1000;
    left.nDays = static_cast<int>(seconds / 86400);
    left.nHours = static_cast<int>(seconds % 86400 / 3600);
    left.nMinutes = static_cast<int>(seconds % 3600 / 60);
    return left;
}

std::string WeeklyPanel::LeftTimeText(const WeekLeft& left) {
    const std::string days = std::to_string(left.nDays), hours = std::to_string(left.nHours);
    return Texts::Format(eString::WEEKLY_LEFT_TIME, {days, hours});
}

void WeeklyPanel::UpdateLeftTime() {
    const WeekLeft left = ComputeWeekLeft(platform::Clock::Current().NowUtc());
    GameSettings::WEEK_OF_YEAR = left.nWeek;
    GameSettings::LAST_WEEK_OF_YEAR = left.nLastWeek;
    SetText(labelLeftTime, LeftTimeText(left));
    Show(labelAdminWeekNo, Global::IS_ADMIN_VIEW);
    SetText(labelAdminWeekNo, "Week " + std::to_string(left.nWeek));
    Log::Info("> Update Date[", left.nWeek, "] : ", left.nDays, " ", left.nHours, ":", left.nMinutes, ", ",
              left.tEnd.ToIsoText());
}

void WeeklyPanel::OnClickChangeCurWeek() {
    m_waitCur.Run(*this, [this] { OnActionGoogleConnectedCur(); });
}

void WeeklyPanel::OnClickChangeLastWeek() {
    m_waitLast.Run(*this, [this] { OnActionGoogleConnectedLast(); });
}

void WeeklyPanel::OnActionGoogleConnectedCur() {
    m_waitCur.Cancel();  // also when called by hand: the wait is over either way
    OpenCurRankPanel();
}

void WeeklyPanel::OnActionGoogleConnectedLast() {
    m_waitLast.Cancel();
    OpenLastRankPanel();
}

void WeeklyPanel::OpenCurRankPanel() {
    // OnActionWeeklyReward shows this group again when it finds gold to pay.
    Show(m_MyReward.objRoot, false);
    Show(m_RankPanelCur, true);
    Show(m_RankPanelLast, false);
    SetText(labelWeekOfYear, Texts::Get(eString::WEEKLY_THIS_WEEK));
    if (m_RankPanelCur) m_RankPanelCur->View(GameSettings::GetWeeklyCurRankNo(), true, false);
}

void WeeklyPanel::OpenLastRankPanel() {
    Show(m_RankPanelCur, false);
    Show(m_RankPanelLast, true);
    SetText(labelWeekOfYear, Texts::Get(eString::WEEKLY_LAST_WEEK));
    if (m_RankPanelLast) m_RankPanelLast->View(GameSettings::GetWeeklyLastRankNo(), true, false);
}

// The stage is checked before the key is taken, so a missing stage costs nothing.
void WeeklyPanel::OnClickPlayByTicket() {
    if (!WeeklyStageExists()) return;
    if (!DataManager::instance()->ConsumeTicket()) {
        MsgBox::instance()->ShowStatusBar(Texts::Get(eString::WEEKLY_NOT_ENOUGH_KEY), NOT_ENOUGH_KEY_SECONDS);
        return;
    }
    GotoWeeklyGame();
}

void WeeklyPanel::OnClickPlayByGold() {
    if (!WeeklyStageExists()) return;
    // ConsumeGold tells the player itself when the gold is short, so no message is added here. It
    // also returns false when the store refuses the change, and then no game starts.
    if (!DataManager::instance()->ConsumeGold(GameSettings::GOLD_WEEKLY_PLAY)) return;
    AnalyticsHelper::BuyKey(2);
    GotoWeeklyGame();
}

// The remainder makes the stages repeat through the year: with 10 stages, weeks 3, 13 and 23 all
// use the offset plus 3, and week 20 uses the offset itself.
bool WeeklyPanel::WeeklyStageExists() const {
    const int stageNo =
        gRankManager::WEEKLY_RANKNO_OFFSET + GameSettings::WEEK_OF_YEAR % GameSettings::WEEKLY_STAGE_COUNT;
    if (TableManager::instance()->GetTbStage(stageNo)) return true;
    Log::Warning("# no weekly stage ", stageNo, " in Table/tb_stage: nothing is paid");
    return false;
}

void WeeklyPanel::GotoWeeklyGame() {
    GameSettings::instance()->SetWeeklyCurStageNo();
    GameSettings::eLobbyReturnMode = eLobbyPanel::Weekly;
    CommonManager::instance()->ChangeGameScene(GameMode::Quest);
}

// Exactly one way to pay is offered: the key while there is one, otherwise gold.
void WeeklyPanel::OnActionUpdateTicket(bool bHasTicket) {
    Show(objTicketBtn, bHasTicket);
    Show(objGoldBtn, !bHasTicket);
}

// Gold of 0 means that the stored week is already paid or won nothing, and week 0 that none was
// recorded. Both leave quietly, so this can be called at any time.
void WeeklyPanel::tryReceiveReward() {
    const int lastRankNo = GameSettings::GetWeeklyLastRankNo();
    const int rewardWeek = PrefsManager::DB_WEEKLY_REWARD_WEEK();
    const int rewardGold = PrefsManager::DB_WEEKLY_REWARD_GOLD();
    Log::Info("> try Receive Weekly Reward : ", lastRankNo, ", ", rewardWeek, ", ", rewardGold);
    // Only a closed week pays; the running week's board is not final.
    if (rewardWeek == 0 || rewardWeek == GameSettings::GetWeeklyCurRankNo() || rewardGold <= 0) return;
    // The gold and the cleared reward are one receipt: never paid twice, never cleared unpaid. The
    // week stays stored, as the mark that its rank was settled, so it is never recorded again.
    PrefsManager::WriteGroup receipt("weekly reward");
    DataManager::instance()->IncreaseGold(rewardGold);
    PrefsManager::DB_WEEKLY_REWARD_GOLD(0);
    if (receipt.End() == PrefsManager::SaveResult::Refused) return;  // still owed, paid at a later visit
    MsgBox::instance()->ShowMsgBox(Texts::Format(eString::WEEKLY_REWARD, {N0(rewardGold)}), MsgType::MB_OK);
    AnalyticsHelper::Weekly_Reward(rewardGold);
}

void WeeklyPanel::OnActionWeeklyReward(int nMyRank) {
    const int lastRankNo = GameSettings::GetWeeklyLastRankNo();
    // A pending reward is kept until paid, and a settled week is not recorded again.
    if (PrefsManager::DB_WEEKLY_REWARD_GOLD() == 0 && PrefsManager::DB_WEEKLY_REWARD_WEEK() != lastRankNo) {
        PrefsManager::WriteGroup reward("weekly reward record");
        // Rank 2 takes REWARD[1]. A rank outside the table, such as 0 or 4, still stores the week
        // with 0 gold, which settles it without a payment.
        const bool ranked = nMyRank >= 1 && nMyRank <= static_cast<int>(GameSettings::REWARD.size());
        PrefsManager::DB_WEEKLY_REWARD_WEEK(lastRankNo);
        PrefsManager::DB_WEEKLY_REWARD_GOLD(
            ranked ? GameSettings::REWARD[static_cast<std::size_t>(nMyRank - 1)] : 0);
        if (reward.End() == PrefsManager::SaveResult::Refused) return;  // read again at a later showing
    }
    // Read before tryReceiveReward, which sets the stored gold to 0 once it pays; the label would
    // otherwise show 0.
    const int gold = PrefsManager::DB_WEEKLY_REWARD_GOLD();
    Show(m_MyReward.objRoot, gold > 0);
    SetText(m_MyReward.labelGold, N0(gold));
    tryReceiveReward();
}

void WeeklyPanel::SettleLastWeek() {
    // The flag keeps a second showing from starting another read while one is still running.
    if (m_bReadingLastRank || PrefsManager::DB_WEEKLY_REWARD_WEEK() == GameSettings::GetWeeklyLastRankNo()) return;
    m_bReadingLastRank = true;
    // The answer may come after the panel is gone, so the callback holds a Ref and checks it. An
    // answer without a rank only clears the flag, leaving the week unsettled for the next showing.
    gRankManager::instance()->ReadMyRank(
        GameSettings::GetWeeklyLastRankNo(), [self = Ref<WeeklyPanel>(this)](std::optional<int> nRank) {
            WeeklyPanel* panel = self.Get();
            if (!panel) return;
            panel->m_bReadingLastRank = false;
            if (nRank) panel->OnActionWeeklyReward(*nRank);
        });
}

void WeeklyPanel::OnClickClose() {
    // Both waits end before the panel hides, so neither is left to open a board on it.
    m_waitCur.Cancel();
    m_waitLast.Cancel();
    GetObject()->SetActive(false);
    CommonManager::instance()->ShowRemotePanel();
}
