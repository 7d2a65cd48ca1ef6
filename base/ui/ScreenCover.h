#pragma once
// Keeps its object's widget over the whole screen, letterbox bars included, whatever the window's
// shape: a canvas-sized layer leaves the bars of a wider or taller window uncovered.
#include "engine/core/Component.h"

class ScreenCover final : public engine::ComponentOf<ScreenCover> {
public:
    /// Sizes the widget now (also done when shown and after every frame's updates).
    void Fit();

private:
    void OnEnable() override { Fit(); }
    // After the updates, so a resized window is covered before the next frame's taps.
    void LateUpdate() override { Fit(); }
};
