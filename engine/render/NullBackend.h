#pragma once
// Draws nothing, but remembers every draw call of the frame, for tests and headless runs that need
// no picture.
#include <optional>
#include <vector>

#include "engine/render/RenderBackend.h"

namespace engine {

class NullBackend : public RenderBackend {
public:
    /// What one draw call asked for.
    struct DrawRecord {
        int vertices = 0;
        int triangles = 0;
        const Texture* texture = nullptr;
        Color firstColor;
        /// Pixel bounds of the vertices used (x, y top-left).
        Rect bounds;
        std::optional<Rect> clip;
    };

    explicit NullBackend(int width = 360, int height = 640);

    int Width() const override { return m_width; }
    int Height() const override { return m_height; }
    /// Stands in for a window being resized.
    void SetSize(int width, int height);

    /// Draw calls since the last BeginFrame, in order.
    const std::vector<DrawRecord>& Draws() const { return m_draws; }
    /// The colour of the last Clear, if the frame had one.
    std::optional<Color> LastClear() const { return m_lastClear; }
    int FramesEnded() const { return m_framesEnded; }

private:
    void DoBeginFrame() override;
    void DoClear(Color color) override { m_lastClear = color; }
    void DoDrawTriangles(std::span<const RenderVertex> vertices, std::span<const int> indices,
                         const Texture* texture) override;
    void DoSetClipRect(const std::optional<Rect>& pixels) override { m_clip = pixels; }
    void DoEndFrame() override { ++m_framesEnded; }

    int m_width, m_height;
    std::vector<DrawRecord> m_draws;
    std::optional<Color> m_lastClear;
    std::optional<Rect> m_clip;
    int m_framesEnded = 0;
};

}  // namespace engine
