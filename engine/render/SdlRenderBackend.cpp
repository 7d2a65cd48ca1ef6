/*
 * Draws the base class's triangles with an SDL renderer, by the cheapest of three routes: upright
 * one-colour quads as rectangle fills or copies, other plain triangles straight into a surface
 * when m_direct is set, and the rest gathered into a batch for one SDL_RenderGeometry call. Work
 * can therefore wait in three places: the batch, SDL's own command queue and m_direct. Before
 * drawing by one route, whatever waits in the others must be sent on, or the layers come out in
 * the wrong order. Clip changes, reading back and the end of a frame flush for the same reason.
 */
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
    // Rounds to the nearest byte and clamps first, since converting a float outside the byte's
    // range is undefined: 0.5 gives 128, and 1.7 gives 255.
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
    // Also drops m_direct, so FillDirectlyInto has to be called after this and not before.
    ReleaseRenderer();
    m_renderer = std::move(renderer);
    SDL_SetRenderDrawBlendMode(m_renderer.get(), SDL_BLENDMODE_BLEND);
}

// The order matters: SDL destroys a renderer's textures along with it, so the handles in
// m_textures must let go of theirs while the renderer still lives. Batched triangles are thrown
// away undrawn, because they may point at those textures.
void SdlRenderBackend::ReleaseRenderer() {
    m_batchVertices.clear();
    m_batchIndices.clear();
    m_direct.reset();
    m_textures.clear();
    m_renderer.reset();
}

// Null sends plain fills back to SDL.
void SdlRenderBackend::FillDirectlyInto(SDL_Surface* target) {
    m_direct = target ? std::make_unique<SoftwareFill>(*target) : nullptr;
}

int SdlRenderBackend::Width() const {
    int w = 0, h = 0;
    // Without a renderer the size stays 0.
    if (m_renderer) SDL_GetRendererOutputSize(m_renderer.get(), &w, &h);
    return w;
}

int SdlRenderBackend::Height() const {
    int w = 0, h = 0;
    if (m_renderer) SDL_GetRendererOutputSize(m_renderer.get(), &w, &h);
    return h;
}

void SdlRenderBackend::DoBeginFrame() {
    // Textures from the last frame may be gone by now.
    m_batchVertices.clear();
    m_batchIndices.clear();
}

void SdlRenderBackend::DoClear(Color color) {
    // Triangles asked for before the clear must not turn up on top of it.
    FlushBatch();
    const SDL_Color c = ToSdl(color);
    if (m_direct) {
        // The direct clear writes past SDL's queue, so commands still waiting there have to run
        // first.
        SDL_RenderFlush(m_renderer.get());
        m_direct->Clear({c.r, c.g, c.b, c.a});
        return;
    }
    SDL_SetRenderDrawColor(m_renderer.get(), c.r, c.g, c.b, c.a);
    SDL_RenderClear(m_renderer.get());
}

namespace {

// Upright rectangles of one colour each, given as quads (corners 0 1 2 3, triangles 0 1 2 and
// 0 2 3, a picture not mirrored): SDL's rectangle fill and copy are many times faster than its
// triangles in software, and the UI draws almost nothing else.
bool AreUprightQuads(std::span<const RenderVertex> v, std::span<const int> indices) {
    // Four corners and six indices for each quad, so 8 vertices need exactly 12 indices. Calls
    // without indices are refused.
    if (v.empty() || v.size() % 4 != 0 || indices.size() != v.size() / 4 * 6) return false;
    static constexpr int kPattern[6] = {0, 1, 2, 0, 2, 3};
    for (std::size_t q = 0; q < v.size() / 4; ++q) {
        for (int k = 0; k < 6; ++k) {
            // The second quad must be 4 5 6 4 6 7, and so on.
            if (indices[q * 6 + k] != static_cast<int>(q * 4) + kPattern[k]) return false;
        }
        const RenderVertex* c = &v[q * 4];
        // Edges are compared exactly, as even a slight slant cannot be drawn as a rectangle.
        if (c[0].position.y != c[1].position.y || c[1].position.x != c[2].position.x ||
            c[2].position.y != c[3].position.y || c[3].position.x != c[0].position.x) {
            return false;
        }
        // A rectangle fill or copy takes a single colour, so shaded quads stay triangles.
        if (!(c[0].color == c[1].color && c[0].color == c[2].color && c[0].color == c[3].color)) return false;
        // u grows with x and v with y (the picture upright, as the UI gives it).
        if ((c[1].uv.x - c[0].uv.x) * (c[1].position.x - c[0].position.x) < 0 ||
            (c[3].uv.y - c[0].uv.y) * (c[3].position.y - c[0].position.y) < 0 || c[0].uv.y != c[1].uv.y ||
            c[0].uv.x != c[3].uv.x) {
            return false;
        }
    }
    return true;
}

// The corners may come in any order: (30, 10) and (10, 40) give x 10, y 10, width 20, height 30.
SDL_FRect RectOf(Vec2 a, Vec2 b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

}  // namespace

// Expects quads that passed AreUprightQuads and an empty batch. With a native texture, `texture`
// must be given too, for its size.
void SdlRenderBackend::DrawUprightQuads(std::span<const RenderVertex> vertices, SDL_Texture* native,
                                        const Texture* texture) {
    SDL_Renderer* renderer = m_renderer.get();
    if (!native && m_direct) SDL_RenderFlush(renderer);  // what SDL still holds lies under these
    if (native) FinishDirect();  // and what is queued here lies under the copies
    for (std::size_t q = 0; q < vertices.size() / 4; ++q) {
        // Corners 0 and 2 are opposite each other and fix the rectangle.
        const RenderVertex* c = &vertices[q * 4];
        const SDL_FRect to = RectOf(c[0].position, c[2].position);
        const SDL_Color color = ToSdl(c[0].color);
        if (!native && m_direct) {
            m_direct->FillRect(to.x, to.y, to.w, to.h, {color.r, color.g, color.b, color.a});
            continue;
        }
        if (!native) {
            // An opaque fill needs no blending, which is what costs in software.
            SDL_SetRenderDrawBlendMode(renderer, color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
            SDL_RenderFillRectF(renderer, &to);
            continue;
        }
        const float tw = static_cast<float>(texture->Width()), th = static_cast<float>(texture->Height());
        const SDL_FRect uv = RectOf(c[0].uv, c[2].uv);
        // SDL copies from whole texels. Rounding keeps a product such as 15.9999 from losing one:
        // on a texture 64 wide, u from 0.25 to 0.75 gives x 16 and width 32.
        const SDL_Rect from{static_cast<int>(std::lround(uv.x * tw)), static_cast<int>(std::lround(uv.y * th)),
                            static_cast<int>(std::lround(uv.w * tw)), static_cast<int>(std::lround(uv.h * th))};
        // These settings stay on the SDL texture between draws, so each quad sets its own.
        SDL_SetTextureColorMod(native, color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(native, color.a);
        SDL_RenderCopyF(renderer, native, &from, &to);
    }
}

void SdlRenderBackend::DoDrawTriangles(std::span<const RenderVertex> vertices, std::span<const int> indices,
                                       const Texture* texture) {
    // Null means either no texture asked for or a failed upload, which is why the tests below look
    // at `texture` as well.
    SDL_Texture* native = texture ? Upload(*texture) : nullptr;
    if ((native || !texture) && AreUprightQuads(vertices, indices)) {
        FlushBatch();
        DrawUprightQuads(vertices, native, texture);
        return;
    }
    // A false answer has drawn nothing, so the same triangles can still go to the batch.
    if (!texture && m_direct && FillDirectly(vertices, indices)) return;
    // Opacity is judged on the rounded byte, so an alpha of 0.999 counts as opaque. Textured draws
    // never do, since the picture can have see-through pixels of its own.
    const bool opaque = !texture && std::all_of(vertices.begin(), vertices.end(),
                                                [](const RenderVertex& v) { return ToByte(v.color.a) == 255; });
    AddToBatch(vertices, indices, native, opaque);
}

// Fills triangles of one colour each without SDL. Relies on the base class having checked that
// there are at least three corners and that each index is in range.
bool SdlRenderBackend::FillDirectly(std::span<const RenderVertex> vertices, std::span<const int> indices) {
    const std::size_t corners = indices.empty() ? vertices.size() : indices.size();
    const auto at = [&](std::size_t k) -> const RenderVertex& {
        return indices.empty() ? vertices[k] : vertices[static_cast<std::size_t>(indices[k])];
    };
    // Looks at all triangles before filling any, because the caller draws the whole call again
    // when this returns false. The bound k + 2 leaves out an incomplete last triangle.
    for (std::size_t k = 0; k + 2 < corners; k += 3) {
        if (!(at(k).color == at(k + 1).color && at(k).color == at(k + 2).color)) return false;
    }
    FlushBatch();
    SDL_RenderFlush(m_renderer.get());  // what SDL still holds lies under these triangles
    // SDL's software renderer truncates corners to whole pixels; so does this.
    const auto corner = [](Vec2 p) {
        // The clamp comes first because converting a float too large for int is undefined. The
        // cast cuts towards zero: 10.9 becomes 10 and -0.5 becomes 0.
        const auto whole = [](float v) { return static_cast<int>(std::clamp(v, -1.0e6f, 1.0e6f)); };
        return SoftwareFill::Corner{whole(p.x), whole(p.y)};
    };
    // A draw call is mostly of one colour: it is converted once.
    Color last = at(0).color;
    SDL_Color c = ToSdl(last);
    for (std::size_t k = 0; k + 2 < corners; k += 3) {
        if (!(at(k).color == last)) {
            last = at(k).color;
            c = ToSdl(last);
        }
        m_direct->Fill(corner(at(k).position), corner(at(k + 1).position), corner(at(k + 2).position),
                       {c.r, c.g, c.b, c.a});
    }
    return true;
}

void SdlRenderBackend::AddToBatch(std::span<const RenderVertex> vertices, std::span<const int> indices,
                                  SDL_Texture* native, bool opaque) {
    // One batch has one texture and one blend mode, so a change of either sends what is waiting.
    // The old values mean nothing while the batch is empty and are not looked at then.
    if (!m_batchIndices.empty() && (native != m_batchTexture || opaque != m_batchOpaque)) FlushBatch();
    m_batchTexture = native;
    m_batchOpaque = opaque;
    // Indices count from the start of their own call. With 4 vertices already waiting, index 2
    // becomes 6.
    const int base = static_cast<int>(m_batchVertices.size());
    for (const RenderVertex& v : vertices) {
        m_batchVertices.push_back(SDL_Vertex{{v.position.x, v.position.y}, ToSdl(v.color), {v.uv.x, v.uv.y}});
    }
    if (indices.empty()) {
        // Cuts to whole triangles: 7 vertices give 6 indices.
        for (int i = 0; i < static_cast<int>(vertices.size()) / 3 * 3; ++i) m_batchIndices.push_back(base + i);
    } else {
        for (const int i : indices) m_batchIndices.push_back(base + i);
    }
}

// Const so that ReadPixel and ReadBack, which are const too, can bring the target up to date
// first.
void SdlRenderBackend::FlushBatch() const {
    if (m_batchIndices.empty() || !m_renderer) return;
    FinishDirect();  // queued fills lie under the batch
    SDL_Renderer* renderer = m_renderer.get();
    const bool plain = m_batchTexture == nullptr;
    // The renderer's blend mode governs untextured geometry only; textures carry the mode given to
    // them in Upload.
    if (plain) SDL_SetRenderDrawBlendMode(renderer, m_batchOpaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    const int result = SDL_RenderGeometry(renderer, m_batchTexture, m_batchVertices.data(),
                                          static_cast<int>(m_batchVertices.size()), m_batchIndices.data(),
                                          static_cast<int>(m_batchIndices.size()));
    if (result != 0) Log::Warning("# render: triangles not drawn (", SDL_GetError(), ")");
    // Emptied after a failure too, so a batch SDL refuses is logged once and not tried again.
    m_batchVertices.clear();
    m_batchIndices.clear();
}

void SdlRenderBackend::DoSetClipRect(const std::optional<Rect>& pixels) {
    if (!m_renderer) return;
    // Waiting triangles were asked for under the old clip and must be drawn with it.
    FlushBatch();
    if (!pixels) {
        SDL_RenderSetClipRect(m_renderer.get(), nullptr);
        if (m_direct) m_direct->SetClip({0, 0, Width(), Height()});
        return;
    }
    // Rounds the edges and not the size, so neighbouring clips meet without a gap. From 10.4 with
    // width 10.4 the edges are 10 and 21, and a neighbour starting at 20.8 starts at 21 as well.
    const int x0 = static_cast<int>(std::lround(pixels->x)), y0 = static_cast<int>(std::lround(pixels->y));
    const int x1 = static_cast<int>(std::lround(pixels->x + pixels->width));
    const int y1 = static_cast<int>(std::lround(pixels->y + pixels->height));
    const SDL_Rect clip{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    SDL_RenderSetClipRect(m_renderer.get(), &clip);
    // SDL wants a width and height here, SetClip the right and bottom edges.
    if (m_direct) m_direct->SetClip({clip.x, clip.y, clip.x + clip.w, clip.y + clip.h});
}

void SdlRenderBackend::FinishDirect() const {
    if (m_direct) m_direct->Finish();
}

void SdlRenderBackend::DoEndFrame() {
    FlushBatch();
    // Needed besides FlushBatch, which returns before finishing the direct fills when the batch is
    // empty.
    FinishDirect();
    // Frames that the base class skips as unchanged do not get here, so textures do not age while
    // a picture stands still.
    ++m_frame;
    ForgetUnusedTextures();
}

// Returns the SDL copy of a texture, made on first use and found by its id afterwards. The pointer
// belongs to m_textures and may wait in the batch, which DoEndFrame flushes before it frees old
// entries.
SDL_Texture* SdlRenderBackend::Upload(const Texture& texture) {
    auto it = m_textures.find(texture.Id());
    if (it == m_textures.end()) {
        SdlTexturePtr native(SDL_CreateTextureFromSurface(m_renderer.get(), texture.Surface()));
        if (!native) {
            Log::Warning("# render: cannot upload texture ", texture.Name(), " (", SDL_GetError(), ")");
            // A failure is not remembered, so the next draw with this texture tries again.
            return nullptr;
        }
        SDL_SetTextureBlendMode(native.get(), SDL_BLENDMODE_BLEND);
        it = m_textures.emplace(texture.Id(), Uploaded{std::move(native), m_frame}).first;
    }
    it->second.lastUsedFrame = m_frame;
    return it->second.texture.get();
}

void SdlRenderBackend::ForgetUnusedTextures() {
    // Runs after m_frame has gone up: a texture last drawn in frame 0 stays at 600 and goes at
    // 601.
    std::erase_if(m_textures,
                  [this](const auto& entry) { return m_frame - entry.second.lastUsedFrame > kUnusedFrames; });
}

SdlRenderBackend::Pixel SdlRenderBackend::ReadPixel(int x, int y) const {
    FlushBatch();
    FinishDirect();
    // RGBA32 fixes the order of the bytes in memory on any machine, so the value is taken apart by
    // bytes and not by shifts.
    Uint32 raw = 0;
    const SDL_Rect one{x, y, 1, 1};
    if (!m_renderer || SDL_RenderReadPixels(m_renderer.get(), &one, SDL_PIXELFORMAT_RGBA32, &raw, 4) != 0)
        return {};
    const auto* bytes = reinterpret_cast<const Uint8*>(&raw);
    return {bytes[0], bytes[1], bytes[2], bytes[3]};
}

// Copies the whole target into a new surface that the caller owns, or returns null after logging.
SurfacePtr SdlRenderBackend::ReadBack() const {
    FlushBatch();
    FinishDirect();
    const int w = Width(), h = Height();
    SurfacePtr copy(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
    if (!copy || SDL_RenderReadPixels(m_renderer.get(), nullptr, SDL_PIXELFORMAT_RGBA32, copy->pixels,
                                      copy->pitch) != 0) {
        Log::Error("# render: cannot read the picture back (", SDL_GetError(), ")");
        return nullptr;
    }
    return copy;
}

bool SdlRenderBackend::DoSaveScreenshot(const std::string& path) {
    const SurfacePtr picture = ReadBack();
    // ReadBack has already logged the reason.
    if (!picture) return false;
    if (IMG_SavePNG(picture.get(), path.c_str()) != 0) {
        Log::Error("# render: cannot write screenshot ", path, " (", IMG_GetError(), ")");
        return false;
    }
    Log::Info("> Screenshot : ", path);
    return true;
}

}  // namespace engine
