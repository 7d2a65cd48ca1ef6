// The drawing path as it was before it was made faster, kept as a benchmark baseline: SDL's
// software renderer given every object's triangles with blending on, a clear for the frame before
// the camera's own. The same stage frames are measured on it and on today's offscreen backend, side
// by side.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <vector>

#include "StageBench.h"
#include "engine/core/Log.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/SdlDeleter.h"
#include "engine/render/SdlOffscreenBackend.h"
#include "engine/render/Texture.h"

namespace {

using namespace engine;

Uint8 ToByte(float v) {
    return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

SDL_Color ToSdl(Color c) {
    return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

// Upright rectangles of one colour each, given as quads (corners 0 1 2 3, triangles 0 1 2 and
// 0 2 3, a picture not mirrored): SDL's rectangle fill and copy are many times faster than its
// triangles in software, and the UI draws almost nothing else.
bool AreUprightQuads(std::span<const RenderVertex> v, std::span<const int> indices) {
    // Each quad needs four vertices and six indices, so 8 vertices must come with exactly 12
    // indices; an empty batch is refused too.
    if (v.empty() || v.size() % 4 != 0 || indices.size() != v.size() / 4 * 6) return false;
    static constexpr int kPattern[6] = {0, 1, 2, 0, 2, 3};
    for (std::size_t q = 0; q < v.size() / 4; ++q) {
        for (int k = 0; k < 6; ++k) {
            // Indices count from the start of the whole batch: the second quad must read 4 5 6 4 6
            // 7.
            if (indices[q * 6 + k] != static_cast<int>(q * 4) + kPattern[k]) return false;
        }
        const RenderVertex* c = &v[q * 4];
        // Neighbouring corners must share a coordinate exactly, with no tolerance, so a slightly
        // rotated quad goes to the triangle path.
        if (c[0].position.y != c[1].position.y || c[1].position.x != c[2].position.x ||
            c[2].position.y != c[3].position.y || c[3].position.x != c[0].position.x) {
            return false;
        }
        // A fill or copy takes one colour for the whole rectangle, so a gradient between corners
        // cannot go that way.
        if (!(c[0].color == c[1].color && c[0].color == c[2].color && c[0].color == c[3].color)) return false;
        // u grows with x and v with y (the picture upright, as the UI gives it).
        if ((c[1].uv.x - c[0].uv.x) * (c[1].position.x - c[0].position.x) < 0 ||
            (c[3].uv.y - c[0].uv.y) * (c[3].position.y - c[0].position.y) < 0 || c[0].uv.y != c[1].uv.y ||
            c[0].uv.x != c[3].uv.x) {
            // A mirrored picture, with x going from 10 to 50 while u goes from 1 to 0, gives a
            // negative product and ends here. A zero product passes, so a quad whose uvs are all
            // equal is still accepted.
            return false;
        }
    }
    return true;
}

// Takes any two opposite corners: (50, 20) and (10, 80) give x 10, y 20, width 40, height 60. The
// direction between them is lost, which is why AreUprightQuads has to refuse mirrored pictures
// beforehand.
SDL_FRect RectOf(Vec2 a, Vec2 b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

// Draws into a memory surface through SDL's software renderer. Each batch goes either to rectangle
// fills and copies or to SDL_RenderGeometry, and textures are uploaded on first use and cached by
// id.
class BaselineOffscreen : public RenderBackend {
public:
    static std::unique_ptr<BaselineOffscreen> Create(int width, int height) {
        // Either creation step may fail and gives null; the smart pointers release whatever was
        // already made.
        SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
        if (!surface) return nullptr;
        SdlRendererPtr renderer(SDL_CreateSoftwareRenderer(surface.get()));
        if (!renderer) return nullptr;
        SDL_SetRenderDrawBlendMode(renderer.get(), SDL_BLENDMODE_BLEND);
        return std::unique_ptr<BaselineOffscreen>(new BaselineOffscreen(std::move(surface), std::move(renderer)));
    }
    ~BaselineOffscreen() override {
        // Textures belong to the renderer, and destroying the renderer frees them as well, so they
        // have to go first. The surface the renderer draws into goes last, with the members.
        m_textures.clear();
        m_renderer.reset();
    }

    int Width() const override { return m_surface->w; }
    int Height() const override { return m_surface->h; }

private:
    BaselineOffscreen(SurfacePtr surface, SdlRendererPtr renderer)
        : m_surface(std::move(surface)), m_renderer(std::move(renderer)) {}

    // The frame's own clear, which the camera's clear then painted over.
    void DoBeginFrame() override { DoClear({0, 0, 0, 1}); }
    void DoClear(Color color) override;
    void DoDrawTriangles(std::span<const RenderVertex> vertices, std::span<const int> indices,
                         const Texture* texture) override;
    void DoSetClipRect(const std::optional<Rect>& pixels) override;
    void DrawUprightQuads(std::span<const RenderVertex> vertices, SDL_Texture* native, const Texture* texture);
    SDL_Texture* Upload(const Texture& texture);

    struct Uploaded {
        SdlTexturePtr texture;
        std::int64_t lastUsedFrame = 0;
    };
    SurfacePtr m_surface;
    SdlRendererPtr m_renderer;
    std::unordered_map<std::uint64_t, Uploaded> m_textures;
    std::int64_t m_frame = 0;
    // Kept between draws so that its capacity is reused instead of allocated for every batch.
    std::vector<SDL_Vertex> m_scratch;
};

void BaselineOffscreen::DoClear(Color color) {
    const SDL_Color c = ToSdl(color);
    SDL_SetRenderDrawColor(m_renderer.get(), c.r, c.g, c.b, c.a);
    SDL_RenderClear(m_renderer.get());
}

// Expects a batch that AreUprightQuads accepted. A null native means plain colour; texture is read
// only when native is set.
void BaselineOffscreen::DrawUprightQuads(std::span<const RenderVertex> vertices, SDL_Texture* native,
                                        const Texture* texture) {
    SDL_Renderer* renderer = m_renderer.get();
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    for (std::size_t q = 0; q < vertices.size() / 4; ++q) {
        const RenderVertex* c = &vertices[q * 4];
        // Corners 0 and 2 are diagonal, so these two describe the whole rectangle.
        const SDL_FRect to = RectOf(c[0].position, c[2].position);
        const SDL_Color color = ToSdl(c[0].color);
        if (!native) {
            SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
            SDL_RenderFillRectF(renderer, &to);
            continue;
        }
        const float tw = static_cast<float>(texture->Width()), th = static_cast<float>(texture->Height());
        const SDL_FRect uv = RectOf(c[0].uv, c[2].uv);
        // SDL takes the source in whole pixels but the target in floats. On a texture 64 wide, u
        // from 0.25 to 0.75 becomes x 16 and width 32.
        const SDL_Rect from{static_cast<int>(std::lround(uv.x * tw)), static_cast<int>(std::lround(uv.y * th)),
                            static_cast<int>(std::lround(uv.w * tw)), static_cast<int>(std::lround(uv.h * th))};
        // The tint is state kept on the texture, so it is set again for each quad; otherwise the
        // colour of the previous one would carry over.
        SDL_SetTextureColorMod(native, color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(native, color.a);
        SDL_RenderCopyF(renderer, native, &from, &to);
    }
}

void BaselineOffscreen::DoDrawTriangles(std::span<const RenderVertex> vertices, std::span<const int> indices,
                                       const Texture* texture) {
    SDL_Texture* native = texture ? Upload(*texture) : nullptr;
    // When an upload fails, native is null although a texture was given. That batch skips the quad
    // path and is drawn below as untextured triangles in its vertex colours.
    if ((native || !texture) && AreUprightQuads(vertices, indices)) {
        DrawUprightQuads(vertices, native, texture);
        return;
    }
    m_scratch.resize(vertices.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const RenderVertex& v = vertices[i];
        m_scratch[i] = SDL_Vertex{{v.position.x, v.position.y}, ToSdl(v.color), {v.uv.x, v.uv.y}};
    }
    // Without indices SDL takes the vertices in order, three to a triangle.
    const int result =
        SDL_RenderGeometry(m_renderer.get(), native, m_scratch.data(), static_cast<int>(m_scratch.size()),
                           indices.empty() ? nullptr : indices.data(), static_cast<int>(indices.size()));
    if (result != 0) Log::Warning("# render: triangles not drawn (", SDL_GetError(), ")");
}

void BaselineOffscreen::DoSetClipRect(const std::optional<Rect>& pixels) {
    if (!m_renderer) return;
    // No rectangle means clipping is switched off, not that everything is clipped away.
    if (!pixels) {
        SDL_RenderSetClipRect(m_renderer.get(), nullptr);
        return;
    }
    const int x0 = static_cast<int>(std::lround(pixels->x)), y0 = static_cast<int>(std::lround(pixels->y));
    // The edges are rounded, not the width, so adjoining rectangles meet without a gap. With x
    // 10.4 and width 20.4 the edges are 10 and 31, giving width 21, and a neighbour starting at
    // 30.8 also begins at 31.
    const int x1 = static_cast<int>(std::lround(pixels->x + pixels->width));
    const int y1 = static_cast<int>(std::lround(pixels->y + pixels->height));
    // A negative extent becomes an empty clip rectangle.
    const SDL_Rect clip{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    SDL_RenderSetClipRect(m_renderer.get(), &clip);
}

SDL_Texture* BaselineOffscreen::Upload(const Texture& texture) {
    auto it = m_textures.find(texture.Id());
    if (it == m_textures.end()) {
        SdlTexturePtr native(SDL_CreateTextureFromSurface(m_renderer.get(), texture.Surface()));
        if (!native) {
            Log::Warning("# render: cannot upload texture ", texture.Name(), " (", SDL_GetError(), ")");
            // Failures are not cached, so the next draw with this texture tries the upload again
            // and may log again.
            return nullptr;
        }
        // Lets the texture's alpha mix with what is already drawn.
        SDL_SetTextureBlendMode(native.get(), SDL_BLENDMODE_BLEND);
        it = m_textures.emplace(texture.Id(), Uploaded{std::move(native), m_frame}).first;
    }
    it->second.lastUsedFrame = m_frame;
    return it->second.texture.get();
}

// Both backends get the same 360 x 640 size, so the two timings cover the same number of pixels.
std::unique_ptr<RenderBackend> MakeBackend(bool baseline) {
    if (baseline) return BaselineOffscreen::Create(360, 640);
    return SdlOffscreenBackend::Create(360, 640);
}

// Balls resting on the top strip: the whole engine frame.
void QuietFrame(benchmark::State& state, bool baseline) {
    auto boot = stagebench::StartStage(MakeBackend(baseline));
    if (!boot) {
        state.SkipWithError("the stage does not start");
        return;
    }
    // Runs before the timed loop, so starting and settling the stage are not measured.
    boot->Engine().RunFrames(120);
    for (auto _ : state) boot->Engine().RunFrame();
}

// Drawing alone of a frame with this many debris pieces, the state held still.
void DebrisFrameDraw(benchmark::State& state, bool baseline) {
    auto boot = stagebench::StartStage(MakeBackend(baseline));
    if (!boot) {
        state.SkipWithError("the stage does not start");
        return;
    }
    const int debris = stagebench::FillWithDebris(*boot, static_cast<int>(state.range(0)));
    // FillWithDebris can stop short of the target when tiles or frames run out. For 279 the limit
    // is 139 by integer division: 139 pieces are accepted, 138 are not.
    if (debris < state.range(0) / 2) {
        state.SkipWithError("too few debris pieces");
        return;
    }
    // RenderFrame is called without RunFrame, so the pieces do not move between iterations.
    for (auto _ : state) boot->Render().RenderFrame();
    // Reports the count actually reached, which may differ from the requested one and should be
    // compared before the two timings are.
    state.counters["debris"] = debris;
}

void BM_QuietFrame_Baseline(benchmark::State& state) { QuietFrame(state, true); }
void BM_QuietFrame_Now(benchmark::State& state) { QuietFrame(state, false); }
void BM_DebrisFrameDraw_Baseline(benchmark::State& state) { DebrisFrameDraw(state, true); }
void BM_DebrisFrameDraw_Now(benchmark::State& state) { DebrisFrameDraw(state, false); }
BENCHMARK(BM_QuietFrame_Baseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QuietFrame_Now)->Unit(benchmark::kMicrosecond);
// The argument arrives as state.range(0); both debris benchmarks need the same value to be
// comparable.
BENCHMARK(BM_DebrisFrameDraw_Baseline)->Arg(279)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DebrisFrameDraw_Now)->Arg(279)->Unit(benchmark::kMicrosecond);

}  // namespace
