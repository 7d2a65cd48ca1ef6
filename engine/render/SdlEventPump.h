#pragma once
// Window events into the engine: the mouse's left button and the first finger on a touch screen
// are the primary pointer, keys arrive by lower-case name, and closing the window asks the engine
// to quit. F11 asks the window to switch full screen.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Math.h"

union SDL_Event;

namespace engine {

class SdlEventPump {
public:
    /// Window coordinates to target pixels (high-density displays), and the target size that
    /// normalised touch positions are scaled to.
    void SetTarget(Vec2 pixelsPerPoint, int widthPixels, int heightPixels);

    /// Called when F11 goes down (the window switches between full screen and a window).
    void SetFullScreenToggle(std::function<void()> toggle) { m_toggleFullScreen = std::move(toggle); }
    /// Called when the window's picture must be drawn again (uncovered, resized, restored).
    void SetPictureLost(std::function<void()> lost) { m_pictureLost = std::move(lost); }

    /// Handles every pending SDL event.
    void PumpAll();
    void Handle(const SDL_Event& event);

    /// "escape", "lctrl", "space", "return", "left", "a", "7", "f1"; the Android back key is
    /// "escape". Empty for keys without a name.
    static std::string KeyName(std::int32_t sdlKeycode);

private:
    Vec2 m_scale{1, 1};
    float m_width = 0, m_height = 0;
    std::function<void()> m_toggleFullScreen;
    std::function<void()> m_pictureLost;
    bool m_fingerDown = false;
    std::int64_t m_finger = 0;
};

}  // namespace engine
