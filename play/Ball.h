#pragma once
// A ball: once released it reports the stage's outcome (at rest in the goal, or into the dead zone)
// and plays its hit sound on entering triggers.
#include "engine/core/Component.h"

namespace engine {
class Rigidbody2D;
}

class Ball : public engine::ComponentOf<Ball> {
public:
    bool IS_ACTIVE = false;

    /// Styles the ball for ball slot nOrder of the current stage.
    void Setup(int nOrder);
    void StartRace() { IS_ACTIVE = true; }

private:
    void Awake() override;
    void OnTriggerStay2D(engine::Collider2D& other) override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;

    engine::Ref<engine::Rigidbody2D> m_Rigidbody;
};
