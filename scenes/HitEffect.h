#pragma once
// The look of a ball's hit: a ring that widens and fades at the contact point, with short sparks
// thrown outwards, over a little under half a second.
#include <array>

#include "engine/core/Ref.h"
#include "play/EffectAnimator.h"

namespace engine {
class LineRenderer;
}

class HitBurst : public engine::ComponentOf<HitBurst, EffectAnimator> {
public:
    static constexpr float kDuration = 0.4f;
    static constexpr int kRingPoints = 16;
    static constexpr int kSparks = 6;

    engine::Ref<engine::LineRenderer> ring;
    std::array<engine::Ref<engine::LineRenderer>, kSparks> sparks;

    /// Shows the burst as it is `age` seconds after the hit.
    void Pose(float age);
    float age() const { return m_age; }

    /// The effect template, under the name it is registered with.
    static constexpr const char* kTemplateName = "HitEffect";
    static void RegisterTemplate();

private:
    void OnEnable() override { Pose(0); }
    void Update() override;

    float m_age = 0;
};
