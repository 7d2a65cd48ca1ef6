#pragma once
// Controller of the lobby scene: the home screen that opens the level select, the characters,
// the weekly challenge, the two lobby leaderboards, the options and, in developer builds, the
// developer panel. It owns no data; the panels are scene objects shown by making them visible.
// The back key closes the panel on top, and with none open starts the app's exit flow.
#include <vector>

#include "base/SingletonComponent.h"
#include "base/eString.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

class CharPanel;
class Coin;
class LevelPanel;
class RankPanel;

class LobbyManager : public SingletonComponent<LobbyManager> {
public:
    engine::Ref<LevelPanel> m_LevelPanel;
    /// No multi play is offered, so nothing opens it.
    engine::Ref<engine::SceneObject> m_MultiPanel;
    engine::Ref<engine::SceneObject> m_WeeklyPanel;
    engine::Ref<CharPanel> m_CharPanel;
    engine::Ref<RankPanel> m_StarRankPanel;
    engine::Ref<RankPanel> m_QuestRankPanel;
    engine::Ref<engine::SceneObject> m_OptionPanel;
    engine::Ref<Coin> m_Coin;
    engine::Ref<engine::SceneObject> objAdminBtn;
    /// The title and its tagline, hidden while a remote panel stands in their place.
    engine::Ref<engine::SceneObject> objTitle;
    engine::Ref<engine::SceneObject> m_AdminPanel;

    /// The review prompt waits until this level is unlocked.
    static constexpr int REVIEW_LEVEL = 6;

    LobbyManager();

    void OnClickLevelPanel();
    void OnClickOpenInvenPanel();
    void OnClickOpenMultiPanel();
    void OnClickOpenWeeklyPanel();
    /// No quest play is offered: nothing happens.
    void OnClickPlayQuest() {}
    void OnClickOpenStarRankPanel();
    void OnClickOpenQuestRankPanel();
    void OnClickOptionPanel();
    void OnClickAdminPanel();
    /// Equips the character numbered after the first "_" of the object's name.
    void OnClickEquipWexlor(engine::SceneObject* object);
    void OnClickExit();

    /// The rating prompt, once, after a level game from REVIEW_LEVEL on; true when it opened.
    bool tryShowReviewPanel();
    void OnActionUpdateTicket(bool) {}

    /// The open panel the back key closes next, or null.
    engine::SceneObject* TopPanel() const;
    /// Closes the top panel; false when none is open.
    bool CloseTopPanel();

private:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void ShowPanel(engine::SceneObject* panel);
    void OpenRankPanel(RankPanel* panel, int nRankNo, eString title);
    /// The panel the player came back from play to.
    void ReopenReturnPanel();

    /// Opened panels, the latest last: the top one is the latest still open.
    std::vector<engine::Ref<engine::SceneObject>> m_opened;
};
