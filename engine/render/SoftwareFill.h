#pragma once
// Plain-coloured triangles and rectangles written straight into an RGBA32 surface. SDL's software
// renderer makes, clears and blends a scratch surface for every translucent triangle; this fills
// spans row by row and blends only the pixels covered. It follows the same coverage rules as SDL
// (triangle corners truncated to whole pixels, pixel centres sampled, top-left edges owned;
// rectangles from their truncated corner and size), so pictures stay alike.
#include <cstdint>
#include <memory>
#include <vector>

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
    ~SoftwareFill();
    SoftwareFill(const SoftwareFill&) = delete;
    SoftwareFill& operator=(const SoftwareFill&) = delete;

    /// Later triangles stay inside the bounds (cut to the surface).
    void SetClip(Bounds clip);
    /// Opaque colours overwrite, translucent ones blend over what is there. Queued: the pixels
    /// change at Finish.
    void Fill(Corner a, Corner b, Corner c, Rgba color);
    /// At least a pixel each way, as SDL's rectangle fill. Queued, as triangles are.
    void FillRect(float x, float y, float width, float height, Rgba color);
    /// Every pixel, whatever the clip, at once (what is queued would be painted over).
    void Clear(Rgba color);
    /// Draws what is queued, in order. A long queue is drawn by a few threads, each over rows of
    /// its own, so every pixel sees the shapes over it in the same order as one by one.
    void Finish();

private:
    struct Shape;
    class Workers;

    /// The queue's shapes where they cross rows from <= y < to.
    void DrawQueue(int rowFrom, int rowTo) const;

    SDL_Surface& m_target;
    Bounds m_clip;
    std::vector<Shape> m_queue;  // kept from frame to frame
    std::unique_ptr<Workers> m_workers;  // made when a queue first is long
};

}  // namespace engine
