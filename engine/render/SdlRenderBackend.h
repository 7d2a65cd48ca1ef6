#pragma once
// Drawing through an SDL_Renderer: triangles with SDL_RenderGeometry, textures uploaded on first use
// and kept per backend, read-back and PNG screenshots. The window and offscreen backends differ
// only in where the renderer draws. Consecutive triangles of one texture and one kind (opaque or
// translucent) go to SDL as one batch; opaque ones without blending. On a software target,
// plain-coloured triangles are filled straight into its pixels instead, queued until SDL draws
// next or the picture is read.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/RenderBackend.h"
#include "engine/render/SdlDeleter.h"
#include "engine/render/SoftwareFill.h"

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

    /// What has been drawn so far at (x, y), before the frame is shown (with unchanged frames
    /// skipped: what the last frame drawn left there).
    Pixel ReadPixel(int x, int y) const;
    /// An RGBA copy of the whole target; null (logged) on failure.
    SurfacePtr ReadBack() const;

protected:
    bool DoSaveScreenshot(const std::string& path) override;
    SdlRenderBackend();
    /// Takes over the renderer; every drawing call goes to it.
    void AttachRenderer(SdlRendererPtr renderer);
    /// Frees the uploaded textures and the renderer; derived classes call it before freeing the
    /// window or surface the renderer draws into.
    void ReleaseRenderer();
    /// Plain-coloured triangles are filled into this surface (the renderer's own target, RGBA32)
    /// rather than through SDL; null goes back to SDL for everything.
    void FillDirectlyInto(SDL_Surface* target);

    void DoBeginFrame() override;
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
    /// False when a triangle's corners differ in colour (SDL draws those).
    bool FillDirectly(std::span<const RenderVertex> vertices, std::span<const int> indices);
    void AddToBatch(std::span<const RenderVertex> vertices, std::span<const int> indices, SDL_Texture* native,
                    bool opaque);
    /// Hands the pending batch to SDL; everything drawn so far is then in SDL's hands.
    void FlushBatch() const;
    /// Draws the fills queued for the target's pixels (before SDL draws over them or they are read).
    void FinishDirect() const;
    void ForgetUnusedTextures();

    SdlRendererPtr m_renderer;
    std::unordered_map<std::uint64_t, Uploaded> m_textures;
    std::int64_t m_frame = 0;
    std::unique_ptr<SoftwareFill> m_direct;
    // The batch not yet given to SDL (flushed before anything that must see it drawn).
    mutable std::vector<SDL_Vertex> m_batchVertices;
    mutable std::vector<int> m_batchIndices;
    mutable SDL_Texture* m_batchTexture = nullptr;
    mutable bool m_batchOpaque = false;
};

}  // namespace engine
