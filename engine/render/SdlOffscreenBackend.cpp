/*
 * Creates an RGBA surface in memory, a software renderer that draws into it, and a backend that
 * also fills plain shapes straight into the same pixels.
 */
#include "engine/render/SdlOffscreenBackend.h"

#include <SDL.h>

#include "engine/core/Log.h"

namespace engine {

SdlOffscreenBackend::SdlOffscreenBackend(SurfacePtr surface) : m_surface(std::move(surface)) {}

// The surface member dies before the base destructor runs, so the renderer drawing into it has to
// go here first.
SdlOffscreenBackend::~SdlOffscreenBackend() {
    ReleaseRenderer();
}

std::unique_ptr<SdlOffscreenBackend> SdlOffscreenBackend::Create(int width, int height) {
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
    if (!surface) {
        Log::Error("# render: cannot make a ", width, "x", height, " offscreen surface (", SDL_GetError(),
                   ")");
        return nullptr;
    }
    SdlRendererPtr renderer(SDL_CreateSoftwareRenderer(surface.get()));
    if (!renderer) {
        Log::Error("# render: no software renderer (", SDL_GetError(), ")");
        return nullptr;
    }
    std::unique_ptr<SdlOffscreenBackend> backend(new SdlOffscreenBackend(std::move(surface)));
    backend->AttachRenderer(std::move(renderer));
    backend->FillDirectlyInto(backend->m_surface.get());
    return backend;
}

}  // namespace engine
