/*
 * Puts a turn between a click and its action. Awake moves the button's first click target into
 * m_edOnClick and leaves OnStartDirection in its place; that starts coTurn, which delivers the
 * kept target once the button is back at full width.
 */
#include "lobby/TurnForButton.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/UIButton.h"

using namespace engine;

TurnForButton::TurnForButton() {
    messages().On("OnStartDirection", &TurnForButton::OnStartDirection);
}

// The button's click now turns the face first; its own action waits for the end of the turn.
void TurnForButton::Awake() {
    ui::UIButton* button = GetComponent<ui::UIButton>();
    if (!button || button->onClick().empty()) return;
    m_edOnClick = {button->onClick().front()};
    button->onClick().front() = ui::ClickTarget(GetObject(), "OnStartDirection");
}

void TurnForButton::OnStartDirection() {
    // A click during a turn ends that turn before its action is delivered, so quick clicks run the
    // action once.
    StopAllRoutines();
    StartRoutine(coTurn(true));
}

void TurnForButton::SetWidthScale(float x) {
    const Vec3 scale = transform()->localScale();
    transform()->SetLocalScale({x, scale.y, scale.z});
}

Routine TurnForButton::coTurn(bool bExecute) {
    if (!objToggle1 || !objToggle2) co_return;
    const bool firstShown = objToggle1->activeSelf();
    objTgFrom = firstShown ? objToggle1 : objToggle2;
    objTgTo = firstShown ? objToggle2 : objToggle1;
    // Each half takes Duration / 2: with 0.3 s, t = 0.075 gives 0.5, a width of 0.6. At 1
    // std::lerp returns its end value exactly, which ends the loops.
    const auto progress = [this](float t) { return Duration > 0 ? std::clamp(2 * t / Duration, 0.0f, 1.0f) : 1.0f; };
    float t = 0;
    while (transform()->localScale().x > kNarrowScale) {
        t += Time::DeltaTime();
        SetWidthScale(std::lerp(1.0f, kNarrowScale, progress(t)));
        co_await NextFrame{};
    }
    objTgFrom->SetActive(false);
    objTgTo->SetActive(true);
    t = 0;
    while (transform()->localScale().x < 1) {
        t += Time::DeltaTime();
        SetWidthScale(std::lerp(kNarrowScale, 1.0f, progress(t)));
        co_await NextFrame{};
    }
    if (bExecute) ui::Deliver(m_edOnClick, GetObject());
}
