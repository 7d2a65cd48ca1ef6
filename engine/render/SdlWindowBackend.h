#pragma once
// Drawing into a desktop window (resizable, portrait by default), and the window's events into
// the engine's input.
#include <memory>
#include <string>

#include "engine/render/SdlEventPump.h"
#include "engine/render/SdlRenderBackend.h"

namespace engine {

struct WindowOptions {
    int width = 360;
    int height = 640;
    bool resizable = true;
    bool vsync = true;
    /// An SDL render driver ("software", "opengl"); empty lets SDL choose.
    std::string renderDriver = {};
};

class SdlWindowBackend : public SdlRenderBackend {
public:
    /// A window with the program's title. Null (logged) when there is no display or SDL cannot
    /// open a window.
    static std::unique_ptr<SdlWindowBackend> Create(const std::string& title, const WindowOptions& options = {});
    ~SdlWindowBackend() override;

    void PumpEvents() override;
    SDL_Window* Window() const { return m_window.get(); }

private:
    explicit SdlWindowBackend(WindowPtr window);
    void DoEndFrame() override;
    void UpdateEventTarget();

    WindowPtr m_window;
    SdlEventPump m_events;
};

}  // namespace engine
