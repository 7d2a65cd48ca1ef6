/*
 * Gives a lobby panel a short fade from 20% to full opacity and hands that tween to a TweenReset
 * on the same object.
 */
#include "base/Define.h"
#include "lobby/TweenReset.h"
#include "scenes/ui/LobbyPanels.h"

namespace lobby_panels {

using namespace engine;

void FadeInOnOpen(const Ref<ui::UIPanel>& panel) {
    auto* fade = panel->GetObject()->AddComponent<ui::TweenAlpha>();
    fade->Set({.from = 0.2f, .to = 1, .duration = kOpenSeconds, .ease = ui::TweenEase::EaseOut});
    panel->GetObject()->AddComponent<TweenReset>()->tweenAlpha = Ref<ui::TweenAlpha>(fade);
}

}  // namespace lobby_panels
