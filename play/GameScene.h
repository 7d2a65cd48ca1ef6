#pragma once
// Controller of the play scene: resets a stage, releases the balls 0.7 s later, handles pause,
// retry, next stage and exit, and ends the stage on the first outcome the balls report: the score,
// the level-up and its gold, the best score and the ad point, then the result panel's buttons.
// A weekly game ("Quest") keeps no level bookkeeping: its success shows the score and sends it to
// the week's board; its retries are free until the player leaves, back to the weekly panel.
#include <optional>
#include <string>

#include "base/SingletonComponent.h"
#include "engine/core/Ref.h"
#include "persistence/PrefsManager.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "services/AdMobManager.h"

namespace engine {
class Camera;
namespace ui {
class UILabel;
}
}  // namespace engine

class GameScene : public SingletonComponent<GameScene> {
public:
    enum class GameState { End = 0, Ready = 1, Play = 2, Pause = 3 };
    enum class Outcome { Win, Fail };

    struct cAdmin {
        engine::Ref<engine::SceneObject> objRoot;
        engine::Ref<engine::ui::UILabel> labelLog;
    };
    struct cLevel {
        engine::Ref<engine::SceneObject> objRoot;
        engine::Ref<engine::ui::UILabel> labelStage;
        engine::Ref<engine::ui::UILabel> labelBestScore;
    };
    struct cSuccess {
        engine::Ref<engine::SceneObject> objRoot;
        engine::Ref<engine::SceneObject> objBest;
        engine::Ref<engine::ui::UILabel> labelGold;
        /// Shown when the win could not be stored yet, or at all: the reward is not paid until it is.
        engine::Ref<engine::ui::UILabel> labelSaveNote;
        engine::Ref<engine::SceneObject> objScore;
        engine::Ref<engine::ui::UILabel> labelScore;
        engine::Ref<engine::SceneObject> objButtons;
        /// Hidden after a weekly game: its entry is spent, so only the exit is offered.
        engine::Ref<engine::SceneObject> objNextBtn;
        engine::Ref<engine::SceneObject> objRetryBtn;
    };
    struct cRetry {
        engine::Ref<engine::SceneObject> objRoot;
        engine::Ref<engine::SceneObject> objDead;
        engine::Ref<engine::SceneObject> objButtons;
    };

    static constexpr float READY_SECONDS = 0.7f;
    static constexpr float AD_WAIT_SECONDS = 3.0f;
    /// The drawn part of a level-up's gold, both ends included.
    static constexpr int WIN_GOLD_LOWEST = 10;
    static constexpr int WIN_GOLD_HIGHEST = 39;

    engine::Ref<engine::Camera> cameraMain;
    engine::Ref<engine::SceneObject> objGameStart;
    engine::Ref<engine::SceneObject> objPauseBtn;
    /// The tutorial overlay, played for m_fTutorialSeconds before the first reset when active.
    engine::Ref<engine::SceneObject> m_objTutorial;
    float m_fTutorialSeconds = 0;
    cAdmin m_Admin;
    cLevel m_Level;
    cSuccess m_Success;
    cRetry m_Retry;
    GameState STATUS = GameState::End;
    bool m_bStopBtnsClick = false;

    GameScene();

    bool IS_PLAYING() const { return STATUS == GameState::Play; }
    void ResetRace();
    void OnClickTogglePause();
    void OnClickExit();
    void OnClickRetryGame();
    void OnClickNextStage();
    void ChangeStage(int nNext);
    void ShowRetryPanel(bool bShowBtn);
    void ShowButtons();
    void OnClickAdminPrev();
    void OnClickAdminNext();
    void OnClickAdminTest() {}
    void AdminLog(const std::string& strLog);

    void GoalPass(float fPosBall);
    bool Fail();
    void OnActionFullAdClosed();

    /// What the last stage came to, for the run report.
    std::optional<Outcome> LastOutcome() const { return m_outcome; }
    float LastBallX() const { return m_fLastBallX; }
    /// The last success's score (0..100).
    std::optional<float> LastScore() const { return m_lastScore; }
    static float Score(float fPosBall, float goalX, float goalScaleX);
    /// A level-up's gold on stage stageNo: a draw from the run's random source, plus 4 per stage.
    static int WinGold(int stageNo);
    /// The score stored as a best score: score x 100, halves to the even neighbour.
    static int StoredScore(float fScore);

private:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnActionGoalPass(float fPosBall);
    void OnActionFail();
    void TogglePause();
    engine::Routine coPlayStart();
    engine::Routine coTutorial();
    engine::Routine coSuccess(float fScore);
    /// The success panel up, the beam run, then the score shown.
    engine::Routine coShowScore(float fScore);
    /// A weekly game's success: its score goes to the week's board only.
    void SubmitWeeklyScore(float fScore);
    engine::Routine coFail();
    engine::Routine coAdStep(AdMobManager::eAdPoint kind);
    /// Level-up: the new level and its gold; the gold paid (0 when no level-up).
    int LevelUp();
    /// The gold, the new-best mark and the save note of a stored, kept or refused win.
    void ShowWinReward(int gold, bool newBest, PrefsManager::SaveResult saved);
    void EndStage();

    std::optional<Outcome> m_outcome;
    float m_fLastBallX = 0;
    std::optional<float> m_lastScore;
};
