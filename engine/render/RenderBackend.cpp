/*
 * Checks, counts and routes drawing calls on their way to a backend's Do functions. Without a kept
 * list each call goes straight through; with one it is recorded, and EndFrame either finds the
 * record equal to the picture last shown and stops, or replays it and swaps the two lists.
 * Rectangles and textures become two triangles and pass through DrawTriangles, so its index check
 * and its counting cover them too. Drawing belongs between BeginFrame, which resets the counts and
 * the clip, and EndFrame.
 */
#include "engine/render/RenderBackend.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/DrawList.h"
#include "engine/render/Texture.h"

namespace engine {

RenderBackend::RenderBackend() = default;
RenderBackend::~RenderBackend() = default;

void RenderBackend::SetSkipUnchangedFrames(bool skip) {
    // A non-null m_kept is itself the on switch, so asking for the present state leaves both lists
    // alone.
    if (skip == static_cast<bool>(m_kept)) return;
    m_kept = skip ? std::make_unique<DrawList>() : nullptr;
    m_shown = skip ? std::make_unique<DrawList>() : nullptr;
    // The new m_shown holds no picture yet, so it must not be compared with.
    m_shownValid = false;
}

void RenderBackend::ForgetShownPicture() {
    m_shownValid = false;
}

void RenderBackend::BeginFrame() {
    m_stats = {};
    if (m_kept) {
        m_kept->Begin(Width(), Height());
        m_keptDrawn = false;
    } else {
        DoBeginFrame();
    }
    // Comes after the frame has begun, so the reset is in the new list, or at the backend, ahead
    // of any drawing.
    SetClipRect(std::nullopt);
}

void RenderBackend::Clear(Color color) {
    ++m_stats.clears;
    if (m_kept) {
        m_kept->AddClear(color);
    } else {
        DoClear(color);
    }
}

void RenderBackend::EndFrame() {
    if (m_kept) {
        // A frame already replayed for a screenshot is not skipped: DoBeginFrame has run for it,
        // so DoEndFrame must follow.
        if (!m_keptDrawn && m_shownValid && m_kept->SamePicture(*m_shown)) return;  // on screen already
        DrawKeptFrame();
        std::swap(m_kept, m_shown);
        m_shownValid = true;
    }
    DoEndFrame();
    ++m_framesShown;
}

void RenderBackend::DrawKeptFrame() {
    if (m_keptDrawn) return;
    m_keptDrawn = true;
    DoBeginFrame();
    for (const DrawList::Command& command : m_kept->Commands()) {
        switch (command.kind) {
            case DrawList::Command::Kind::Clear: DoClear(command.color); break;
            case DrawList::Command::Kind::Clip: DoSetClipRect(command.clip); break;
            case DrawList::Command::Kind::Triangles:
                DoDrawTriangles(m_kept->Vertices(command), m_kept->Indices(command), command.texture);
                break;
        }
    }
}

void RenderBackend::DrawTriangles(std::span<const RenderVertex> vertices, std::span<const int> indices,
                                  const Texture* texture) {
    const std::size_t corners = indices.empty() ? vertices.size() : indices.size();
    if (corners < 3) return;
    // A negative index is caught before the cast, which would turn it into a huge unsigned number.
    const auto outside = [&](int i) { return i < 0 || static_cast<std::size_t>(i) >= vertices.size(); };
    if (std::any_of(indices.begin(), indices.end(), outside)) {
        if (!m_warnedBadIndex) Log::Warning("# render: triangle index outside its vertex list, draw skipped");
        m_warnedBadIndex = true;
        return;
    }
    ++m_stats.drawCalls;
    // Leftover corners do not count: 7 corners give 2 triangles.
    m_stats.triangles += static_cast<int>(corners / 3);
    if (m_kept) {
        m_kept->AddTriangles(vertices, indices, texture);
    } else {
        DoDrawTriangles(vertices, indices, texture);
    }
}

void RenderBackend::FillRect(const Rect& pixels, Color color) {
    const float x0 = pixels.x, y0 = pixels.y, x1 = pixels.x + pixels.width, y1 = pixels.y + pixels.height;
    const RenderVertex corners[4] = {{{x0, y0}, color, {0, 0}},
                                     {{x1, y0}, color, {1, 0}},
                                     {{x1, y1}, color, {1, 1}},
                                     {{x0, y1}, color, {0, 1}}};
    // The SDL backend looks for exactly this index order to draw rectangles by its faster path.
    static constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
    DrawTriangles(corners, kQuad);
}

void RenderBackend::DrawTexture(const Texture& texture, const Rect& pixels, Color tint,
                                const Rect& uvSource) {
    const float x0 = pixels.x, y0 = pixels.y, x1 = pixels.x + pixels.width, y1 = pixels.y + pixels.height;
    const float u0 = uvSource.x, v0 = uvSource.y, u1 = uvSource.x + uvSource.width,
                v1 = uvSource.y + uvSource.height;
    const RenderVertex corners[4] = {{{x0, y0}, tint, {u0, v0}},
                                     {{x1, y0}, tint, {u1, v0}},
                                     {{x1, y1}, tint, {u1, v1}},
                                     {{x0, y1}, tint, {u0, v1}}};
    static constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
    DrawTriangles(corners, kQuad, &texture);
}

void RenderBackend::SetClipRect(std::optional<Rect> pixels) {
    m_clip = pixels;
    if (m_kept) {
        m_kept->AddClip(m_clip);
    } else {
        DoSetClipRect(m_clip);
    }
}

bool RenderBackend::SaveScreenshot(const std::string& path) {
    // A kept frame reaches the target only by this replay or the one in EndFrame; without it the
    // file would show an earlier picture.
    if (m_kept) DrawKeptFrame();
    return DoSaveScreenshot(path);
}

bool RenderBackend::DoSaveScreenshot(const std::string& path) {
    Log::Warning("# render: this backend keeps no pixels, no screenshot ", path);
    return false;
}

}  // namespace engine
