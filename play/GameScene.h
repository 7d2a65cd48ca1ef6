#pragma once
// Controller of the play scene: resets a stage, releases the balls 0.7 s later, and takes the
// first outcome the balls report. Pause, retry and results join it with the play-flow work.
#include <optional>

#include "app/SingletonComponent.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class Camera;
}

class GameScene : public SingletonComponent<GameScene> {
public:
    enum class GameState { End = 0, Ready = 1, Play = 2, Pause = 3 };
    enum class Outcome { Win, Fail };

    engine::Ref<engine::Camera> cameraMain;
    GameState STATUS = GameState::End;

    bool IS_PLAYING() const { return STATUS == GameState::Play; }
    void ResetRace();
    void GoalPass(float fPosBall);
    void Fail();

    std::optional<Outcome> LastOutcome() const { return m_outcome; }
    float LastBallX() const { return m_fLastBallX; }

private:
    void Awake() override;
    void Start() override;
    engine::Routine coPlayStart();

    std::optional<Outcome> m_outcome;
    float m_fLastBallX = 0;
};
