#pragma once
// Plain-coloured triangles and rectangles written straight into an RGBA32 surface. SDL's software
// renderer makes, clears and blends a scratch surface for every translucent triangle; this fills
// spans row by row and blends only the pixels covered. It follows the same coverage rules as SDL
// (triangle corners truncated to whole pixels, pixel centres sampled, top-left edges owned;
// rectangles from their truncated corner and size), so pictures stay alike.
#include <cstdint>

struct SDL_Surface;

namespace engine {

class SoftwareFill {
public:
    /// A corner in whole target pixels.
    struct Corner {
        int x = 0, y = 0;
    };
    struct Rgba {
        std::uint8_t r = 0, g = 0, b = 0, a = 0;
    };
    /// Pixels drawn to: x0 <= x < x1, y0 <= y < y1.
    struct Bounds {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };

    /// The surface (SDL_PIXELFORMAT_RGBA32) is borrowed for the filler's life.
    explicit SoftwareFill(SDL_Surface& target);

    /// Later triangles stay inside the bounds (cut to the surface).
    void SetClip(Bounds clip);
    /// Opaque colours overwrite, translucent ones blend over what is there.
    void Fill(Corner a, Corner b, Corner c, Rgba color) const;
    /// At least a pixel each way, as SDL's rectangle fill.
    void FillRect(float x, float y, float width, float height, Rgba color) const;
    /// Every pixel, whatever the clip.
    void Clear(Rgba color) const;

private:
    SDL_Surface& m_target;
    Bounds m_clip;
};

}  // namespace engine
