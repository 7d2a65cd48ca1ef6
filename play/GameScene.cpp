#include "play/GameScene.h"

#include "app/Global.h"
#include "app/SoundManager.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "play/GameSettings.h"
#include "play/StageManager.h"

using namespace engine;

void GameScene::Awake() {
    SingletonComponent::Awake();
    // Started on its own (first scene of the run), the play scene plays the hand-laid test stage.
    if (Global::instance()->CheckInitSetting()) GameSettings::instance()->SetStageNo(0);
}

void GameScene::Start() { ResetRace(); }

void GameScene::ResetRace() {
    SoundManager::instance()->PlaySound(eSound::UI_START, 0.5f);
    STATUS = GameState::Ready;
    m_outcome.reset();
    GameSettings::instance()->ResetGame();
    StageManager::instance()->SetupStage(cameraMain.Get());
    StopAllRoutines();
    StartRoutine(coPlayStart());
}

Routine GameScene::coPlayStart() {
    co_await Seconds{0.7f};
    STATUS = GameState::Play;
    StageManager::instance()->StartRace();
    SoundManager::instance()->PlaySound(eSound::UI_READY, 0.5f);
    co_await Seconds{0.5f};
}

void GameScene::GoalPass(float fPosBall) {
    if (STATUS == GameState::End) return;  // the first outcome decides the stage
    STATUS = GameState::End;
    m_outcome = Outcome::Win;
    m_fLastBallX = fPosBall;
    Log::Info("> GoalPass : ", fPosBall);
}

void GameScene::Fail() {
    if (STATUS == GameState::End) return;
    STATUS = GameState::End;
    m_outcome = Outcome::Fail;
    Log::Info("> Fail");
}
