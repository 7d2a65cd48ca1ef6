#pragma once
// Headless drawing: SDL's software renderer into an RGBA surface in memory. Needs no display and
// no video driver; the last frame stays in the surface for reading back and screenshots.
#include <memory>

#include "engine/render/SdlRenderBackend.h"

namespace engine {

class SdlOffscreenBackend : public SdlRenderBackend {
public:
    /// Null (logged) when SDL cannot make the surface or the renderer.
    static std::unique_ptr<SdlOffscreenBackend> Create(int width = 360, int height = 640);
    ~SdlOffscreenBackend() override;

    /// The pixels (SDL_PIXELFORMAT_RGBA32), owned by the backend.
    SDL_Surface* Surface() const { return m_surface.get(); }

private:
    explicit SdlOffscreenBackend(SurfacePtr surface);

    SurfacePtr m_surface;
};

}  // namespace engine
