/*
 * Runs a frame from the engine's render hook: window events, screen size, clear, cameras,
 * overlays, then showing the result. RenderFrame and SaveScreenshot share DrawFrame but call
 * EndFrame themselves, because a screenshot is taken between the two. DrawFrame fills the camera
 * list that DrawWorld then goes through, so that order matters.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/NullBackend.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

RenderSystem* g_current = nullptr;

// True when the rectangle reaches or passes all four edges of the target; on an 800 by 600 target,
// one that starts at x = 1 does not.
bool CoversTarget(const Rect& pixels, int width, int height) {
    return pixels.x <= 0 && pixels.y <= 0 && pixels.x + pixels.width >= width &&
           pixels.y + pixels.height >= height;
}

}  // namespace

RenderSystem::RenderSystem(std::unique_ptr<RenderBackend> backend)
    : m_backend(std::move(backend)), m_engine(Engine::Current()), m_previous(g_current) {
    g_current = this;
    if (!m_backend) {
        // A failed window or offscreen set-up still leaves a running program, only without a picture.
        Log::Error("# render: no backend, drawing nothing");
        // Has to be in place before SyncScreenSize, which asks the backend for its size.
        m_backend = std::make_unique<NullBackend>(Screen::Width(), Screen::Height());
    }
    SyncScreenSize();
    m_hook = m_engine.AddRenderHook([this] { RenderFrame(); });
}

RenderSystem::~RenderSystem() {
    // The addresses are compared first, so the hook is removed only from the engine it was added
    // to, while that one is still current.
    if (Engine::HasCurrent() && &Engine::Current() == &m_engine) m_engine.RemoveHook(m_hook);
    if (g_current == this) g_current = m_previous;
}

RenderSystem* RenderSystem::Current() {
    return g_current;
}

RenderSystem::OverlayId RenderSystem::AddOverlay(std::function<void(RenderBackend&)> draw, int order) {
    auto overlay = std::make_shared<Overlay>(Overlay{m_nextOverlay++, order, std::move(draw)});
    // Finds the first overlay with a greater order, so equals stay in the order they were added: a
    // new 0 among 0, 0, 5 goes just before the 5.
    const auto after =
        std::upper_bound(m_overlays.begin(), m_overlays.end(), order,
                         [](int o, const std::shared_ptr<Overlay>& existing) { return o < existing->order; });
    m_overlays.insert(after, overlay);
    return overlay->id;
}

// The entry leaves m_overlays at once, but a drawing pass under way holds its own shared pointers.
// The flag makes that pass skip the entry, and the pointer keeps a function alive that removes
// itself while running.
void RenderSystem::RemoveOverlay(OverlayId id) {
    std::erase_if(m_overlays, [id](const std::shared_ptr<Overlay>& o) {
        if (o->id != id) return false;
        o->removed = true;  // an overlay may remove itself or another while drawing
        return true;
    });
}

void RenderSystem::RenderFrame() {
    m_backend->PumpEvents();
    // After the events, since one of them may have resized the window.
    SyncScreenSize();
    if (!m_drawEveryFrame) return;
    DrawFrame();
    m_backend->EndFrame();
}

bool RenderSystem::SaveScreenshot(const std::string& path) {
    SyncScreenSize();
    DrawFrame();
    // Before EndFrame, while the frame just drawn is still the current one.
    const bool saved = m_backend->SaveScreenshot(path);
    m_backend->EndFrame();
    return saved;
}

void RenderSystem::SyncScreenSize() {
    const int width = m_backend->Width(), height = m_backend->Height();
    // A size of zero or less is not passed on, so Screen keeps its last usable one.
    if (width > 0 && height > 0 && (width != Screen::Width() || height != Screen::Height())) {
        Screen::SetSize(width, height);
    }
}

void RenderSystem::DrawFrame() {
    ++m_framesDrawn;
    m_backend->BeginFrame();
    Camera::AllCameras(m_cameras);
    // A first camera that paints all of the target in its colour makes the frame's own clear moot.
    const bool cameraClears = !m_cameras.empty() && m_cameras.front()->clearFlags() == CameraClear::SolidColor &&
                              CoversTarget(m_cameras.front()->pixelRect(), m_backend->Width(), m_backend->Height());
    if (!cameraClears) m_backend->Clear(m_clearColor);
    DrawWorld();
    DrawOverlays();
    // Copied after the overlays, so their draw calls are counted as well.
    m_lastStats = m_backend->Stats();
}

void RenderSystem::DrawWorld() {
    if (m_cameras.empty()) return;
    Renderer::Sorted(m_renderers);
    const int width = m_backend->Width(), height = m_backend->Height();
    for (const Camera* camera : m_cameras) {
        const Rect pixels = camera->pixelRect();
        const bool full = CoversTarget(pixels, width, height);
        m_backend->SetClipRect(full ? std::nullopt : std::optional<Rect>(pixels));
        if (camera->clearFlags() == CameraClear::SolidColor) {
            if (full) {
                m_backend->Clear(camera->backgroundColor());
            } else {
                // Clear ignores the clip rectangle and would wipe what earlier cameras drew
                // elsewhere, so a partial viewport is filled as a rectangle.
                m_backend->FillRect(pixels, camera->backgroundColor());
            }
        }
        m_context.Begin(*m_backend, *camera);
        const std::uint32_t mask = camera->cullingMask();
        for (const Renderer* renderer : m_renderers) {
            const int layer = renderer->GetObject()->layer();
            // Bit n of the mask admits layer n: mask 5 draws layers 0 and 2 and skips 1. The range
            // check keeps the shift defined, and a layer outside 0 to 31 passes whatever the mask.
            if (layer >= 0 && layer < 32 && (mask & (1u << layer)) == 0) continue;
            renderer->Draw(m_context);
        }
    }
    m_backend->SetClipRect(std::nullopt);
}

void RenderSystem::DrawOverlays() {
    // A copy, since an overlay may add or remove overlays while drawing; its storage is kept.
    m_overlaysDrawn.assign(m_overlays.begin(), m_overlays.end());
    for (const std::shared_ptr<Overlay>& overlay : m_overlaysDrawn) {
        if (overlay->removed) continue;
        overlay->draw(*m_backend);
        // An overlay may leave its clip rectangle set, which would cut the next one.
        m_backend->SetClipRect(std::nullopt);
    }
    // Lets go of removed overlays while keeping the vector's storage.
    m_overlaysDrawn.clear();
}

}  // namespace engine
