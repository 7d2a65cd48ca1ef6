#pragma once
// A two-faced button that turns over: it shrinks sideways, swaps its faces and grows back. A click
// turns it first and then runs the button's own first click action.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UIEvents.h"

class TurnForButton : public engine::ComponentOf<TurnForButton> {
public:
    /// The two faces; exactly one is visible.
    engine::Ref<engine::SceneObject> objToggle1, objToggle2;
    /// Seconds of a whole turn, half shrinking and half growing.
    float Duration = 0.3f;
    /// The button's own first click action, run after a turn that a click started.
    engine::ui::ClickList m_edOnClick;
    /// The face being hidden and the face being shown by the current turn.
    engine::Ref<engine::SceneObject> objTgFrom, objTgTo;

    static constexpr float kNarrowScale = 0.2f;

    TurnForButton();

    /// The click entry: a turn from the face visible now, then the click action.
    void OnStartDirection();
    /// Advanced once a frame by whichever component hosts it.
    engine::Routine coTurn(bool bExecute);

private:
    void Awake() override;
    void SetWidthScale(float x);
};
