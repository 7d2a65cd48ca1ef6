/*
 * On each enable, rewinds every assigned tween before playing it, through one helper that takes
 * the common base type.
 */
#include "lobby/TweenReset.h"

namespace {

void Restart(engine::ui::UITweener* tween) {
    if (!tween) return;
    tween->ResetToBeginning();
    tween->PlayForward();
}

}  // namespace

void TweenReset::OnEnable() {
    Restart(tweenPosition.Get());
    Restart(tweenScale.Get());
    Restart(tweenRotation.Get());
    Restart(tweenAlpha.Get());
    Restart(tweenColor.Get());
    Restart(tweenWidth.Get());
}
