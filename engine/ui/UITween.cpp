/*
 * Advances a clock for each enabled tween, turns it into progress, eases it and hands the result
 * to the subclass's Apply, which writes it to the transform, widget or panel. Update and
 * ResetToBeginning both go through Sample. SetTiming leaves the clock alone, so a new delay counts
 * only after ResetToBeginning.
 */
#include "engine/ui/UITween.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/UIWidget.h"

namespace engine::ui {

void UITweener::SetTiming(float duration, float delay, TweenStyle style, TweenEase ease, bool realTime) {
    m_duration = duration;
    m_delay = delay;
    m_style = style;
    m_ease = ease;
    m_realTime = realTime;
}

void UITweener::ResetToBeginning() {
    // A delay of 0.5 starts the clock at -0.5, so Update returns early until half a second has
    // been added.
    m_elapsed = -m_delay;
    Sample(0);
}

void UITweener::PlayForward() { SetEnabled(true); }

void UITweener::Sample(float t) {
    m_value = EaseValue(m_ease, t);
    Apply(m_value);
}

void UITweener::Update() {
    m_elapsed += m_realTime ? Time::UnscaledDeltaTime() : Time::DeltaTime();
    if (m_elapsed < 0) return;
    Sample(TweenProgress(m_style, m_elapsed, m_duration));
    // Disabled after Sample, so the end value has already been applied.
    if (TweenFinished(m_style, m_elapsed, m_duration)) SetEnabled(false);
}

void TweenPosition::Apply(float t) { transform()->SetLocalPosition(Lerp(t)); }
void TweenScale::Apply(float t) { transform()->SetLocalScale(Lerp(t)); }
void TweenRotation::Apply(float t) { transform()->SetLocalRotation(Lerp(t)); }

void TweenAlpha::Apply(float t) {
    if (UIWidget* w = GetComponent<UIWidget>()) {
        w->SetAlpha(Lerp(t));
    } else if (UIPanel* p = GetComponent<UIPanel>()) {
        p->SetAlpha(Lerp(t));
    }
}

void TweenColor::Apply(float t) {
    if (UIWidget* w = GetComponent<UIWidget>()) w->SetColor(Lerp(t));
}

void TweenWidth::Apply(float t) {
    if (UIWidget* w = GetComponent<UIWidget>()) w->SetWidth(Lerp(t));
}

}  // namespace engine::ui
