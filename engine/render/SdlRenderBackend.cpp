#include "engine/render/SdlRenderBackend.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

// Uploaded textures not drawn for this many frames are freed (their Texture may be long gone).
constexpr std::int64_t kUnusedFrames = 600;

Uint8 ToByte(float v) {
    return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

SDL_Color ToSdl(Color c) {
    return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

}  // namespace

SdlRenderBackend::SdlRenderBackend() = default;

SdlRenderBackend::~SdlRenderBackend() {
    ReleaseRenderer();
}

void SdlRenderBackend::AttachRenderer(SdlRendererPtr renderer) {
    ReleaseRenderer();
    m_renderer = std::move(renderer);
    SDL_SetRenderDrawBlendMode(m_renderer.get(), SDL_BLENDMODE_BLEND);
}

void SdlRenderBackend::ReleaseRenderer() {
    m_textures.clear();
    m_renderer.reset();
}

int SdlRenderBackend::Width() const {
    int w = 0, h = 0;
    if (m_renderer) SDL_GetRendererOutputSize(m_renderer.get(), &w, &h);
    return w;
}

int SdlRenderBackend::Height() const {
    int w = 0, h = 0;
    if (m_renderer) SDL_GetRendererOutputSize(m_renderer.get(), &w, &h);
    return h;
}

void SdlRenderBackend::DoClear(Color color) {
    const SDL_Color c = ToSdl(color);
    SDL_SetRenderDrawColor(m_renderer.get(), c.r, c.g, c.b, c.a);
    SDL_RenderClear(m_renderer.get());
}

void SdlRenderBackend::DoDrawTriangles(std::span<const RenderVertex> vertices, std::span<const int> indices,
                                       const Texture* texture) {
    SDL_Texture* native = texture ? Upload(*texture) : nullptr;
    m_scratch.resize(vertices.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const RenderVertex& v = vertices[i];
        m_scratch[i] = SDL_Vertex{{v.position.x, v.position.y}, ToSdl(v.color), {v.uv.x, v.uv.y}};
    }
    const int result =
        SDL_RenderGeometry(m_renderer.get(), native, m_scratch.data(), static_cast<int>(m_scratch.size()),
                           indices.empty() ? nullptr : indices.data(), static_cast<int>(indices.size()));
    if (result != 0) Log::Warning("# render: triangles not drawn (", SDL_GetError(), ")");
}

void SdlRenderBackend::DoSetClipRect(const std::optional<Rect>& pixels) {
    if (!m_renderer) return;
    if (!pixels) {
        SDL_RenderSetClipRect(m_renderer.get(), nullptr);
        return;
    }
    const int x0 = static_cast<int>(std::lround(pixels->x)), y0 = static_cast<int>(std::lround(pixels->y));
    const int x1 = static_cast<int>(std::lround(pixels->x + pixels->width));
    const int y1 = static_cast<int>(std::lround(pixels->y + pixels->height));
    const SDL_Rect clip{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    SDL_RenderSetClipRect(m_renderer.get(), &clip);
}

void SdlRenderBackend::DoEndFrame() {
    ++m_frame;
    ForgetUnusedTextures();
}

SDL_Texture* SdlRenderBackend::Upload(const Texture& texture) {
    auto it = m_textures.find(texture.Id());
    if (it == m_textures.end()) {
        SdlTexturePtr native(SDL_CreateTextureFromSurface(m_renderer.get(), texture.Surface()));
        if (!native) {
            Log::Warning("# render: cannot upload texture ", texture.Name(), " (", SDL_GetError(), ")");
            return nullptr;
        }
        SDL_SetTextureBlendMode(native.get(), SDL_BLENDMODE_BLEND);
        it = m_textures.emplace(texture.Id(), Uploaded{std::move(native), m_frame}).first;
    }
    it->second.lastUsedFrame = m_frame;
    return it->second.texture.get();
}

void SdlRenderBackend::ForgetUnusedTextures() {
    std::erase_if(m_textures,
                  [this](const auto& entry) { return m_frame - entry.second.lastUsedFrame > kUnusedFrames; });
}

SdlRenderBackend::Pixel SdlRenderBackend::ReadPixel(int x, int y) const {
    Uint32 raw = 0;
    const SDL_Rect one{x, y, 1, 1};
    if (!m_renderer || SDL_RenderReadPixels(m_renderer.get(), &one, SDL_PIXELFORMAT_RGBA32, &raw, 4) != 0)
        return {};
    const auto* bytes = reinterpret_cast<const Uint8*>(&raw);
    return {bytes[0], bytes[1], bytes[2], bytes[3]};
}

SurfacePtr SdlRenderBackend::ReadBack() const {
    const int w = Width(), h = Height();
    SurfacePtr copy(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
    if (!copy || SDL_RenderReadPixels(m_renderer.get(), nullptr, SDL_PIXELFORMAT_RGBA32, copy->pixels,
                                      copy->pitch) != 0) {
        Log::Error("# render: cannot read the picture back (", SDL_GetError(), ")");
        return nullptr;
    }
    return copy;
}

bool SdlRenderBackend::SaveScreenshot(const std::string& path) {
    const SurfacePtr picture = ReadBack();
    if (!picture) return false;
    if (IMG_SavePNG(picture.get(), path.c_str()) != 0) {
        Log::Error("# render: cannot write screenshot ", path, " (", IMG_GetError(), ")");
        return false;
    }
    Log::Info("> Screenshot : ", path);
    return true;
}

}  // namespace engine
