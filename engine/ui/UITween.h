#pragma once
// Tweens: a value of the object (position, scale, rotation, alpha, colour, width) running from
// one end to the other over a duration, after a delay, in game or real time. A tween plays while
// enabled; Once ends disabled at its end value.
//   auto* t = obj->AddComponent<TweenAlpha>();
//   t->Set({.from = 0, .to = 1, .duration = 0.3f});
//   t->ResetToBeginning(); t->PlayForward();
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/UILayout.h"

namespace engine::ui {

template <class V>
struct TweenDef {
    V from{};
    V to{};
    float duration = 1;
    float delay = 0;
    TweenStyle style = TweenStyle::Once;
    TweenEase ease = TweenEase::Linear;
    /// Runs on real time (a paused game's panels still animate).
    bool realTime = false;
};

/// The clock and curve every tween shares.
class UITweener : public Behaviour {
public:
    float duration() const { return m_duration; }
    float delay() const { return m_delay; }
    TweenStyle style() const { return m_style; }
    TweenEase ease() const { return m_ease; }
    bool realTime() const { return m_realTime; }
    /// Curve value last applied (0 at `from`, 1 at `to`).
    float value() const { return m_value; }

    /// Back to the start, delay included, and shows the `from` value.
    void ResetToBeginning();
    /// Enables the tween; it plays from where it is.
    void PlayForward();
    /// Puts the value of progress `t` (0..1 before the curve) at once.
    void Sample(float t);

protected:
    void SetTiming(float duration, float delay, TweenStyle style, TweenEase ease, bool realTime);
    virtual void Apply(float value) = 0;

private:
    void Update() override;

    float m_duration = 1, m_delay = 0;
    TweenStyle m_style = TweenStyle::Once;
    TweenEase m_ease = TweenEase::Linear;
    bool m_realTime = false;
    float m_elapsed = 0;  // seconds since the delay ended; negative while waiting
    float m_value = 0;
};

template <class Derived, class V>
class TweenOf : public ComponentOf<Derived, UITweener> {
public:
    const V& from() const { return m_from; }
    const V& to() const { return m_to; }
    void Set(const TweenDef<V>& def) {
        m_from = def.from;
        m_to = def.to;
        this->SetTiming(def.duration, def.delay, def.style, def.ease, def.realTime);
    }

protected:
    V Lerp(float t) const { return LerpValue(m_from, m_to, t); }

private:
    static float LerpValue(float a, float b, float t) { return a + (b - a) * t; }
    static Vec3 LerpValue(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
    static Color LerpValue(Color a, Color b, float t) {
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
    V m_from{}, m_to{};
};

/// Local position.
class TweenPosition : public TweenOf<TweenPosition, Vec3> {
    void Apply(float t) override;
};
/// Local scale.
class TweenScale : public TweenOf<TweenScale, Vec3> {
    void Apply(float t) override;
};
/// Local z-rotation in degrees.
class TweenRotation : public TweenOf<TweenRotation, float> {
    void Apply(float t) override;
};
/// The alpha of the object's widget, or of its panel when it has no widget.
class TweenAlpha : public TweenOf<TweenAlpha, float> {
    void Apply(float t) override;
};
/// The colour of the object's widget.
class TweenColor : public TweenOf<TweenColor, Color> {
    void Apply(float t) override;
};
/// The width of the object's widget.
class TweenWidth : public TweenOf<TweenWidth, float> {
    void Apply(float t) override;
};

}  // namespace engine::ui
