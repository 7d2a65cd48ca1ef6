#pragma once
// Draws each frame: installed as the engine's render hook, it pumps the backend's window events,
// keeps Screen's size equal to the backend's, then draws the enabled renderers through every
// enabled camera (depth order) and finally the screen-space overlays (the UI). Create it after the
// engine and let it go before the engine.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderContext.h"

namespace engine {

class Camera;
class Renderer;

class RenderSystem {
public:
    /// Takes the backend and hooks into the current engine; a null backend is logged and replaced
    /// by a NullBackend of the screen's size.
    explicit RenderSystem(std::unique_ptr<RenderBackend> backend);
    ~RenderSystem();
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    /// The most recently made render system still alive, or null.
    static RenderSystem* Current();

    RenderBackend& Backend() const { return *m_backend; }

    using OverlayId = int;
    /// Draws in screen pixels after the world, every frame until removed; lower order first,
    /// equal orders in the order they were added.
    OverlayId AddOverlay(std::function<void(RenderBackend&)> draw, int order = 0);
    void RemoveOverlay(OverlayId id);

    /// Fills the target before any camera draws (and where no camera's viewport reaches).
    Color clearColor() const { return m_clearColor; }
    void SetClearColor(Color color) { m_clearColor = color; }

    /// One frame: what the render hook runs. Without drawing every frame it only keeps the
    /// window's events and size current.
    void RenderFrame();
    /// False: frames are drawn only when a screenshot asks for one (headless runs, default true).
    bool DrawsEveryFrame() const { return m_drawEveryFrame; }
    void SetDrawEveryFrame(bool every) { m_drawEveryFrame = every; }
    /// Frames drawn since the system was made, screenshots included.
    long long FramesDrawn() const { return m_framesDrawn; }
    /// Draws the current state once more and writes it as a PNG file.
    [[nodiscard]] bool SaveScreenshot(const std::string& path);
    /// Draw calls and triangles of the last frame drawn.
    const RenderStats& LastFrameStats() const { return m_lastStats; }

private:
    struct Overlay {
        OverlayId id;
        int order;
        std::function<void(RenderBackend&)> draw;
        bool removed = false;
    };

    void SyncScreenSize();
    void DrawFrame();
    void DrawWorld();
    void DrawOverlays();

    std::unique_ptr<RenderBackend> m_backend;
    Engine& m_engine;
    Engine::HookId m_hook;
    std::vector<std::shared_ptr<Overlay>> m_overlays;
    // Storage kept from frame to frame, so a steady frame allocates nothing.
    std::vector<std::shared_ptr<Overlay>> m_overlaysDrawn;
    std::vector<Camera*> m_cameras;
    std::vector<Renderer*> m_renderers;
    RenderContext m_context;
    OverlayId m_nextOverlay = 1;
    Color m_clearColor{0, 0, 0, 1};
    RenderStats m_lastStats;
    bool m_drawEveryFrame = true;
    long long m_framesDrawn = 0;
    RenderSystem* m_previous;
};

}  // namespace engine
