/*
 * Draws a burst out of line renderers, with every shape, width and colour computed from the
 * burst's age alone. The builder puts the ring on the effect object and each spark on a child,
 * then poses them at age zero. From then on enabling the object starts the age over, and each
 * update adds the frame time and poses again until the duration has passed. The lines use local
 * space, so the burst shows wherever its object is placed.
 */
#include "scenes/HitEffect.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/LineRenderer.h"

using namespace engine;

namespace {

const Color kRingColor = Color::FromBytes(255, 244, 200);
const Color kSparkColor = Color::FromBytes(255, 200, 90);
constexpr int kDrawnOnTop = 20;

// The angle is given in turns, counted from +x: 0.25 gives (0, radius).
Vec2 OnCircle(float turn, float radius) {
    const float a = 2 * std::numbers::pi_v<float> * turn;
    return {radius * std::cos(a), radius * std::sin(a)};
}

Color Faded(Color c, float keep) { return {c.r, c.g, c.b, c.a * keep}; }

LineRenderer* AddLine(SceneObject* object, int points, bool loop) {
    auto* line = object->AddComponent<LineRenderer>();
    line->SetUseWorldSpace(false);
    line->SetLoop(loop);
    line->SetPositionCount(points);
    line->SetSortingOrder(kDrawnOnTop);
    line->SetLineMode(LineMode::Smooth);
    return line;
}

SceneObject* BuildHitEffect() {
    SceneObject* effect = CreateObject(HitBurst::kTemplateName);
    auto* burst = effect->AddComponent<HitBurst>();
    burst->ring = Ref<LineRenderer>(AddLine(effect, HitBurst::kRingPoints, true));
    for (int i = 0; i < HitBurst::kSparks; ++i) {
        SceneObject* spark = CreateObject("Spark_" + std::to_string(i), effect->transform());
        burst->sparks[i] = Ref<LineRenderer>(AddLine(spark, 2, false));
    }
    burst->Pose(0);
    return effect;
}

}  // namespace

void HitBurst::Pose(float age) {
    m_age = age;
    // At age 0.2, t is 0.5, so spread is 0.75 and keep 0.5: the ring then has radius 0.4375 and
    // width 0.06.
    const float t = std::clamp(age / kDuration, 0.0f, 1.0f);
    const float spread = 1 - (1 - t) * (1 - t);  // fast at first, easing out
    const float keep = 1 - t;
    if (LineRenderer* line = ring.Get()) {
        const float radius = 0.1f + 0.45f * spread;
        for (int i = 0; i < kRingPoints; ++i)
            line->SetPosition(i, OnCircle(static_cast<float>(i) / kRingPoints, radius));
        line->SetWidth(0.02f + 0.08f * keep);
        line->SetColor(Faded(kRingColor, keep));
    }
    for (int i = 0; i < kSparks; ++i) {
        LineRenderer* line = sparks[i].Get();
        if (!line) continue;
        // The quarter step keeps the sparks off the axes: spark 0 points to 15 degrees and the
        // others follow 60 degrees apart.
        const float turn = (static_cast<float>(i) + 0.25f) / kSparks;
        line->SetPosition(0, OnCircle(turn, 0.15f + 0.45f * spread));
        // The outer end moves faster than the inner one, so a spark grows from 0.1 to 0.3 long as
        // it flies.
        line->SetPosition(1, OnCircle(turn, 0.25f + 0.65f * spread));
        line->SetWidth(0.05f * keep + 0.01f);
        line->SetColor(Faded(kSparkColor, keep));
    }
}

void HitBurst::Update() {
    // The age tested is the one before this step, so the frame that crosses the end still poses
    // once, with t clamped to 1 and alpha 0. Without that pose a faint burst would stay on screen.
    if (m_age > kDuration) return;  // spent: stays invisible until the pool hands it out again
    Pose(m_age + Time::DeltaTime());
}

void HitBurst::RegisterTemplate() { Templates::Register(kTemplateName, BuildHitEffect); }
