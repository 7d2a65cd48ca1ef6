#pragma once
// A picture in memory (RGBA, 8 bits per channel). It is immutable once made and shared by
// shared_ptr; each SDL backend uploads it on first use and keeps its own GPU copy, so the null
// backend and tests need no renderer at all.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/SdlDeleter.h"

namespace engine {

class Texture {
public:
    /// PNG or JPG through SDL_image; null (logged) when the file is missing or unreadable.
    static std::shared_ptr<Texture> Load(const std::string& path);
    /// A copy of the surface, converted to RGBA; null (logged) for a null surface.
    static std::shared_ptr<Texture> FromSurface(const SDL_Surface* surface, std::string name = {});
    /// A picture from RGBA bytes, row by row from the top-left (width x height x 4 of them); null
    /// (logged) when the count does not match.
    static std::shared_ptr<Texture> FromPixels(int width, int height, std::span<const std::uint8_t> rgba,
                                               std::string name = {});
    /// A plain-coloured picture (placeholders, tests).
    static std::shared_ptr<Texture> Solid(int width, int height, Color color);

    ~Texture() = default;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int Width() const;
    int Height() const;
    Vec2 Size() const { return {static_cast<float>(Width()), static_cast<float>(Height())}; }
    /// The file it came from, or the name it was given.
    const std::string& Name() const { return m_name; }
    /// Never reused within a run: backends key their uploaded copies by it.
    std::uint64_t Id() const { return m_id; }
    /// The pixels, in SDL_PIXELFORMAT_RGBA32; owned by the texture.
    SDL_Surface* Surface() const { return m_surface.get(); }
    /// The pixel at (x, y) from the top-left; transparent black outside.
    Color PixelAt(int x, int y) const;

private:
    Texture(SurfacePtr pixels, std::string name);

    SurfacePtr m_surface;
    std::string m_name;
    std::uint64_t m_id;
};

}  // namespace engine
