#pragma once
// A ball: once released it reports the stage's outcome (at rest in the goal, or into the dead zone),
// plays its hit sound on entering triggers and shows a hit effect where it strikes a tile hard.
#include <memory>
#include <span>

#include "engine/core/Component.h"
#include "engine/core/Notification.h"
#include "engine/core/Ref.h"

namespace engine {
class Material;
class Rigidbody2D;
struct PhysicsMaterial2D;
}  // namespace engine

class Ball : public engine::ComponentOf<Ball> {
public:
    /// Effect references kept with the ball.
    struct cFx {
        engine::Ref<engine::SceneObject> objDead;
    };
    /// A contact's first point must be struck harder than this to show a hit effect.
    static constexpr float kHitImpulse = 1.0f;
    /// Below this speed a ball inside the goal is at rest.
    static constexpr float kRestSpeed = 0.0001f;

    /// A ball's outcomes, for the play scene (which stands above balls) to end the stage on:
    /// at rest in the goal (with the ball's x) and into the dead zone.
    static inline engine::Notification<float> ActionGoalPass;
    static inline engine::Notification<> ActionFail;

    cFx m_Fx;
    bool IS_ACTIVE = false;

    /// Styles the ball for ball slot nOrder of the current stage: surface and look by the slot's
    /// material index (id % 10 - 1), from the stage builder's ball assets.
    void Setup(int nOrder, std::span<const std::shared_ptr<engine::PhysicsMaterial2D>> phMats,
               std::span<const std::shared_ptr<engine::Material>> materials);
    void StartRace() { IS_ACTIVE = true; }

private:
    void Awake() override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;
    void OnTriggerStay2D(engine::Collider2D& other) override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;

    engine::Ref<engine::Rigidbody2D> m_Rigidbody;
};
