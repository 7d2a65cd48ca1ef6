#pragma once
// Rides along a try of the stage (it survives scene loads): once the play scene takes taps it
// taps the editor's cursor, shows how to get back, and returns to the editor on Esc or T.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

class TryWatcher : public engine::ComponentOf<TryWatcher> {
public:
    engine::Vec2 tapWorld;
    bool tapped = false;
    /// The scene the try came from; the watcher waits while it is still the active one.
    std::string editorScene;
    /// Ends the try (the session's EndTry).
    std::function<void()> onBack;

private:
    void Update() override;
    void ShowBanner();

    bool m_bannerShown = false;
};
