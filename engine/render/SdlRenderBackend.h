#pragma once
// Drawing through an SDL_Renderer: triangles with SDL_RenderGeometry, textures uploaded on first use
// and kept per backend, read-back and PNG screenshots. The window and offscreen backends differ
// only in where the renderer draws.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/RenderBackend.h"
#include "engine/render/SdlDeleter.h"

struct SDL_Vertex;

namespace engine {

class SdlRenderBackend : public RenderBackend {
public:
    /// One pixel of the target, 8 bits per channel.
    struct Pixel {
        std::uint8_t r = 0, g = 0, b = 0, a = 0;
        constexpr bool operator==(const Pixel&) const = default;
    };

    ~SdlRenderBackend() override;

    int Width() const override;
    int Height() const override;
    SDL_Renderer* NativeRenderer() const { return m_renderer.get(); }

    /// What has been drawn so far at (x, y), before the frame is shown.
    Pixel ReadPixel(int x, int y) const;
    /// An RGBA copy of the whole target; null (logged) on failure.
    SurfacePtr ReadBack() const;
    [[nodiscard]] bool SaveScreenshot(const std::string& path) override;

protected:
    SdlRenderBackend();
    /// Takes over the renderer; every drawing call goes to it.
    void AttachRenderer(SdlRendererPtr renderer);
    /// Frees the uploaded textures and the renderer; derived classes call it before freeing the
    /// window or surface the renderer draws into.
    void ReleaseRenderer();

    void DoClear(Color color) override;
    void DoDrawTriangles(std::span<const RenderVertex> vertices, std::span<const int> indices,
                         const Texture* texture) override;
    void DoSetClipRect(const std::optional<Rect>& pixels) override;
    void DoEndFrame() override;

private:
    struct Uploaded {
        SdlTexturePtr texture;
        std::int64_t lastUsedFrame = 0;
    };

    SDL_Texture* Upload(const Texture& texture);
    /// Quads that AreUprightQuads accepted, as rectangle fills or copies.
    void DrawUprightQuads(std::span<const RenderVertex> vertices, SDL_Texture* native, const Texture* texture);
    void ForgetUnusedTextures();

    SdlRendererPtr m_renderer;
    std::unordered_map<std::uint64_t, Uploaded> m_textures;
    std::int64_t m_frame = 0;
    std::vector<SDL_Vertex> m_scratch;  // reused from call to call
};

}  // namespace engine
