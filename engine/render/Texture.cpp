#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cstring>

#include "engine/core/Log.h"

namespace engine {
namespace {

std::uint64_t NextTextureId() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

}  // namespace

Texture::Texture(SurfacePtr pixels, std::string name)
    : m_surface(std::move(pixels)), m_name(std::move(name)), m_id(NextTextureId()) {}

std::shared_ptr<Texture> Texture::Load(const std::string& path) {
    const SurfacePtr loaded(IMG_Load(path.c_str()));
    if (!loaded) {
        Log::Error("# texture: cannot load ", path, " (", IMG_GetError(), ")");
        return nullptr;
    }
    return FromSurface(loaded.get(), path);
}

std::shared_ptr<Texture> Texture::FromSurface(const SDL_Surface* surface, std::string name) {
    if (surface == nullptr) {
        Log::Error("# texture: no surface for ", name);
        return nullptr;
    }
    SurfacePtr converted(
        SDL_ConvertSurfaceFormat(const_cast<SDL_Surface*>(surface), SDL_PIXELFORMAT_RGBA32, 0));
    if (!converted) {
        Log::Error("# texture: cannot convert ", name, " (", SDL_GetError(), ")");
        return nullptr;
    }
    return std::shared_ptr<Texture>(new Texture(std::move(converted), std::move(name)));
}

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, std::span<const std::uint8_t> rgba,
                                             std::string name) {
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        Log::Error("# texture: ", rgba.size(), " bytes do not make a ", width, "x", height, " picture : ", name);
        return nullptr;
    }
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
    if (!surface) {
        Log::Error("# texture: cannot make a ", width, "x", height, " picture (", SDL_GetError(), ")");
        return nullptr;
    }
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
    for (int y = 0; y < height; ++y) {
        std::memcpy(pixels + static_cast<std::ptrdiff_t>(y) * surface->pitch, rgba.data() + static_cast<std::size_t>(y) * row, row);
    }
    return std::shared_ptr<Texture>(new Texture(std::move(surface), std::move(name)));
}

std::shared_ptr<Texture> Texture::Solid(int width, int height, Color color) {
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
    if (!surface) {
        Log::Error("# texture: cannot make a ", width, "x", height, " picture (", SDL_GetError(), ")");
        return nullptr;
    }
    const auto byte = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    SDL_FillRect(surface.get(), nullptr,
                 SDL_MapRGBA(surface->format, byte(color.r), byte(color.g), byte(color.b), byte(color.a)));
    return std::shared_ptr<Texture>(new Texture(std::move(surface), "solid"));
}

int Texture::Width() const {
    return m_surface->w;
}
int Texture::Height() const {
    return m_surface->h;
}

Color Texture::PixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_surface->w || y >= m_surface->h) return {0, 0, 0, 0};
    const auto* row = static_cast<const Uint8*>(m_surface->pixels) + y * m_surface->pitch;
    const Uint32 pixel = reinterpret_cast<const Uint32*>(row)[x];
    Uint8 r, g, b, a;
    SDL_GetRGBA(pixel, m_surface->format, &r, &g, &b, &a);
    return Color::FromBytes(r, g, b, a);
}

}  // namespace engine
