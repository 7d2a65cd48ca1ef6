#pragma once
// Plays the object's tweens again from their beginning every time the object is shown, so a
// panel's opening animation runs at each opening and not only at the first.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/UITween.h"

class TweenReset : public engine::ComponentOf<TweenReset> {
public:
    // Each one set restarts; the others are left alone.
    engine::Ref<engine::ui::TweenPosition> tweenPosition;
    engine::Ref<engine::ui::TweenScale> tweenScale;
    engine::Ref<engine::ui::TweenRotation> tweenRotation;
    engine::Ref<engine::ui::TweenAlpha> tweenAlpha;
    engine::Ref<engine::ui::TweenColor> tweenColor;
    engine::Ref<engine::ui::TweenWidth> tweenWidth;

private:
    void OnEnable() override;
};
