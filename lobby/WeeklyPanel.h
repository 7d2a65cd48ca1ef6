#pragma once
// The weekly challenge: one stage a week with its own board. Shows the time left in the week, the
// board of this week (and of last week while the weekly boards are kept apart), the gold of the
// top three, and plays the week's stage in the "Quest" scene for a key or, without one, for gold.
// The challenge's days begin at midnight of UTC-7; a week ends at Sunday 00:00 of that clock.
#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Notification.h"
#include "engine/core/Ref.h"
#include "engine/ui/UILabel.h"
#include "platform/time/DateTime.h"
#include "services/SignInWait.h"
#include "services/gRankManager.h"

class RankPanel;

class WeeklyPanel : public engine::ComponentOf<WeeklyPanel, engine::Behaviour> {
public:
    /// The player's own reward group.
    struct cMyReward {
        engine::Ref<engine::SceneObject> objRoot;
        engine::Ref<engine::ui::UILabel> labelGold;
    };
    /// The week and what is left of it, from a UTC moment.
    struct WeekLeft {
        int nWeek = 0;
        /// The week before, by the same rule (52 or 53 before week 1).
        int nLastWeek = 0;
        int nDays = 0;
        int nHours = 0;
        int nMinutes = 0;
        /// Sunday 00:00 of the challenge's clock.
        platform::DateTime tEnd;
    };

    static constexpr int CHALLENGE_UTC_OFFSET_HOURS = -7;
    static constexpr float NOT_ENOUGH_KEY_SECONDS = 3.0f;

    engine::Ref<engine::ui::UILabel> labelWeekOfYear;
    engine::Ref<engine::ui::UILabel> labelLeftTime;
    engine::Ref<engine::SceneObject> objTicketBtn;
    engine::Ref<engine::SceneObject> objGoldBtn;
    engine::Ref<engine::ui::UILabel> labelStartGold;
    engine::Ref<RankPanel> m_RankPanelCur;
    engine::Ref<RankPanel> m_RankPanelLast;
    engine::Ref<engine::ui::UILabel> labelAdminWeekNo;
    engine::Ref<engine::SceneObject> objLastWeekBtn;
    engine::Ref<engine::ui::UILabel> labelRewardGold;
    cMyReward m_MyReward;
    /// How the rewards are paid, in the reward table.
    engine::Ref<engine::ui::UILabel> labelRewardRule;
    /// The top three's gold and its rule, shown while rewards are paid (the switch below).
    engine::Ref<engine::SceneObject> objRewardTable;
    /// In the table's place while no rewards are paid: they start later.
    engine::Ref<engine::ui::UILabel> labelRewardLater;
    /// The key widget as laid out, kept hidden: each showing puts up a fresh copy of it, since a
    /// key widget's countdown (which also regenerates the keys) ends for good once it is hidden.
    engine::Ref<engine::SceneObject> objKeyWidget;
    /// The board switch of the leaderboards, held here so the panel can run with it either way.
    bool bLastRankDisable = gRankManager::WEEKLY_LAST_RANK_DISABLE;

    WeeklyPanel();

    void OnClickChangeCurWeek();
    void OnClickChangeLastWeek();
    void OnActionGoogleConnectedCur();
    void OnActionGoogleConnectedLast();
    void OpenCurRankPanel();
    void OpenLastRankPanel();
    void OnClickPlayByTicket();
    void OnClickPlayByGold();
    /// Selects the week's stage, marks the weekly panel as the lobby's return and starts the stage
    /// in the "Quest" scene, so a paid entry always leads to a game.
    void GotoWeeklyGame();
    void OnActionUpdateTicket(bool bHasTicket);
    void UpdateLeftTime();
    void tryReceiveReward();
    void OnActionWeeklyReward(int nMyRank);
    void OnClickClose();

    /// The week number, one rule for every player whatever the language, and the time left, for a
    /// UTC moment.
    static WeekLeft ComputeWeekLeft(const platform::DateTime& utcNow);
    /// "Left Time : {0}d {1}h".
    static std::string LeftTimeText(const WeekLeft& left);

private:
    void OnEnable() override;
    void OnDisable() override;
    void OnFirstShown();
    /// Once a week has closed, reads the player's rank on its board and records (and pays) its
    /// reward; tried at each showing until it is settled, as the read needs sign-in and the network.
    void SettleLastWeek();
    /// The week's stage is in the stage table; a missing one is logged before anything is paid.
    bool WeeklyStageExists() const;
    static std::string RewardText(const std::array<int, 3>& rewards);

    bool m_bFirstShown = false;
    bool m_bReadingLastRank = false;
    engine::Ref<engine::SceneObject> m_objKeyWidgetShown;
    engine::Subscription m_subTicket;
    // Apart, as either tab may be waiting for sign-in while the other is.
    SignInWait m_waitCur;
    SignInWait m_waitLast;
};
