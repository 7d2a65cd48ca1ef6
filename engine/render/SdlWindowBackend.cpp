/*
 * Opens a desktop window with an SDL renderer on it and keeps the event pump told how window
 * points map to renderer pixels. Create acquires video, window and renderer in that order, undoing
 * the earlier steps if one fails; once the backend exists, its destructor does the undoing. From
 * then on PumpEvents refreshes the mapping before reading events, and each drawn frame ends with a
 * present.
 */
#include "engine/render/SdlWindowBackend.h"

#include <SDL.h>

#include "engine/core/Log.h"

namespace engine {

SdlWindowBackend::SdlWindowBackend(WindowPtr window) : m_window(std::move(window)) {}

SdlWindowBackend::~SdlWindowBackend() {
    // The renderer draws into the window, so it goes first. The window is reset by hand because
    // members are destroyed only after this body, when SDL video may already be shut down.
    ReleaseRenderer();
    m_window.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

std::unique_ptr<SdlWindowBackend> SdlWindowBackend::Create(const std::string& title, const WindowOptions& options) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Warning("# render: no display (", SDL_GetError(), ")");
        return nullptr;
    }
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    WindowPtr window(SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      options.width, options.height, flags));
    if (!window) {
        Log::Warning("# render: cannot open a window (", SDL_GetError(), ")");
        // No backend exists yet to balance the successful init, so this path does it.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    // SDL reads this hint while creating a renderer, so it must be set before that call.
    if (!options.renderDriver.empty()) SDL_SetHint(SDL_HINT_RENDER_DRIVER, options.renderDriver.c_str());
    SdlRendererPtr renderer(
        SDL_CreateRenderer(window.get(), -1, options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0));
    if (!renderer) {
        Log::Warning("# render: cannot draw into the window (", SDL_GetError(), ")");
        window.reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    std::unique_ptr<SdlWindowBackend> backend(new SdlWindowBackend(std::move(window)));
    backend->AttachRenderer(std::move(renderer));
    backend->UpdateEventTarget();
    SDL_Window* native = backend->Window();
    // A still picture stays on screen undrawn; the window says when it was lost.
    backend->SetSkipUnchangedFrames(true);
    // The callbacks hold plain pointers; the pump storing them is a member of this backend.
    SdlWindowBackend* self = backend.get();
    backend->m_events.SetPictureLost([self] { self->ForgetShownPicture(); });
    backend->m_events.SetFullScreenToggle([native] {
        // Desktop full screen keeps the display mode; the canvas letterboxes into whatever shape.
        const bool full = (SDL_GetWindowFlags(native) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        SDL_SetWindowFullscreen(native, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    });
    return backend;
}

void SdlWindowBackend::UpdateEventTarget() {
    int pointsW = 0, pointsH = 0;
    SDL_GetWindowSize(m_window.get(), &pointsW, &pointsH);
    const int pixelsW = Width(), pixelsH = Height();
    // A window 360 points wide with 720 pixels gives 2.0; a zero size falls back to 1 rather than
    // dividing by zero.
    const Vec2 scale{pointsW > 0 ? static_cast<float>(pixelsW) / pointsW : 1.0f,
                     pointsH > 0 ? static_cast<float>(pixelsH) / pointsH : 1.0f};
    m_events.SetTarget(scale, pixelsW, pixelsH);
}

void SdlWindowBackend::PumpEvents() {
    UpdateEventTarget();
    m_events.PumpAll();
}

void SdlWindowBackend::DoEndFrame() {
    // The base class ends its frame first, as drawing issued after the present would miss this
    // picture.
    SdlRenderBackend::DoEndFrame();
    SDL_RenderPresent(NativeRenderer());
}

}  // namespace engine
