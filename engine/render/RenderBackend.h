#pragma once
// Where drawing ends up: a window, an offscreen surface, or nothing (tests). Everything arrives as
// triangles in target pixels (origin top-left, y down); the primitives below are built on them, so a
// backend implements only clearing, triangles, clipping and presenting.
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "engine/core/Math.h"

namespace engine {

class DrawList;
class Texture;

/// One corner of a triangle: position in target pixels, colour, texture coordinate (0..1, v down).
struct RenderVertex {
    Vec2 position;
    Color color;
    Vec2 uv;
};

/// Counted since the last BeginFrame.
struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    /// Whole-target fills.
    int clears = 0;
};

class RenderBackend {
public:
    RenderBackend();
    virtual ~RenderBackend();
    RenderBackend(const RenderBackend&) = delete;
    RenderBackend& operator=(const RenderBackend&) = delete;

    /// Size of the target in pixels.
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    /// Feeds window events to Input; backends without a window do nothing.
    virtual void PumpEvents() {}

    // Frame
    void BeginFrame();
    /// Fills the whole target, ignoring the clip rectangle.
    void Clear(Color color);
    /// Shows the frame (window); offscreen targets keep it for reading back.
    void EndFrame();
    const RenderStats& Stats() const { return m_stats; }

    /// On: a frame is kept until EndFrame and drawn only when its picture differs from the one
    /// last shown (or a screenshot asks for it), so a still picture costs no drawing. Off by default.
    void SetSkipUnchangedFrames(bool skip);
    /// The next frame is drawn whatever it holds: the target lost or may have lost its picture.
    void ForgetShownPicture();
    /// Frames handed to the target (drawn and ended) since the backend was made.
    long long FramesShown() const { return m_framesShown; }

    // Primitives, in target pixels (a Rect's x, y is its top-left corner here).
    /// Indexed triangles; empty indices draw the vertices three by three. Null texture: plain colour.
    /// The texture must live until EndFrame (a kept frame is drawn only then).
    void DrawTriangles(std::span<const RenderVertex> vertices, std::span<const int> indices,
                       const Texture* texture = nullptr);
    void FillRect(const Rect& pixels, Color color);
    /// The whole texture, or the part `uvSource` (0..1, v down), stretched over the rectangle.
    void DrawTexture(const Texture& texture, const Rect& pixels, Color tint = {},
                     const Rect& uvSource = {0, 0, 1, 1});
    /// Later drawing is cut to the rectangle; nullopt draws on the whole target again.
    void SetClipRect(std::optional<Rect> pixels);
    std::optional<Rect> ClipRect() const { return m_clip; }

    /// Writes what has been drawn so far in this frame as a PNG file; false (logged) when the
    /// backend has no pixels.
    [[nodiscard]] bool SaveScreenshot(const std::string& path);

protected:
    virtual bool DoSaveScreenshot(const std::string& path);
    virtual void DoBeginFrame() {}
    virtual void DoClear(Color color) = 0;
    virtual void DoDrawTriangles(std::span<const RenderVertex> vertices, std::span<const int> indices,
                                 const Texture* texture) = 0;
    virtual void DoSetClipRect(const std::optional<Rect>& pixels) = 0;
    virtual void DoEndFrame() {}

private:
    void DrawKeptFrame();

    RenderStats m_stats;
    // With skipping on: this frame as asked for, and the picture last shown.
    std::unique_ptr<DrawList> m_kept, m_shown;
    bool m_keptDrawn = false;
    bool m_shownValid = false;
    long long m_framesShown = 0;
    std::optional<Rect> m_clip;
    bool m_warnedBadIndex = false;
};

}  // namespace engine
