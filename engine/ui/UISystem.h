#pragma once
// The UI's place in the frame. Made once at start-up (after the render system), it
//  - takes the pointer right after input sampling: the top-most control under a press gets it,
//    and the press is then consumed, so world code never sees it go down;
//  - draws every widget in one overlay after the world: by panel depth, then widget depth, then
//    creation order, each panel's clip rectangle passed to the render backend;
//  - keeps the "EventSystem" object: while it is inactive only panels of the MessageBox input
//    layer take taps (a tap on any other control does nothing, and does not reach the world);
//  - covers the screen outside the canvas (letterbox bars).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/render/RenderSystem.h"

namespace engine::ui {

class UIWidget;
class UIPointerHandler;

struct UISystemOptions {
    /// The sprite atlas table; empty: no atlas (plain-coloured sprites).
    std::string atlasPath = {};
    /// Tried before the system's font.
    std::string fontPath = {};
    /// Colour of the bars beside or above the canvas.
    Color letterboxColor{0, 0, 0, 1};
    /// Canvas pixels a press must travel before it becomes a drag.
    float dragThreshold = 12;
};

class UISystem {
public:
    UISystem(RenderSystem& render, UISystemOptions options = {});
    ~UISystem();
    UISystem(const UISystem&) = delete;
    UISystem& operator=(const UISystem&) = delete;

    /// The most recently made UI system still alive, or null.
    static UISystem* Current();

    /// The object whose active flag gates UI input (created active, kept across scene loads).
    SceneObject* EventSystem() const { return m_eventSystem.Get(); }
    /// Whether taps of the Normal input layer are refused now.
    bool Gated() const;

    /// Widgets in drawing order (the last is on top).
    static std::vector<UIWidget*> DrawOrder();
    /// The same into the caller's list, whose storage is reused.
    static void DrawOrder(std::vector<UIWidget*>& out);
    /// The top-most widget taking taps at a canvas point that the gate lets through, or null.
    UIWidget* HitTest(Vec2 canvas) const;
    /// Queues a tap on the centre of the active, interactable button named `name`; false
    /// (logged) when there is none, or when something above it or the EventSystem gate would take
    /// the tap. The tap goes through the same input path as a player's.
    bool ClickButton(const std::string& name);

    /// Runs the input phase (the engine calls it right after sampling input).
    void ProcessInput();
    /// Draws every widget (the render system calls it as an overlay).
    void Draw(RenderBackend& backend) const;

private:
    static UIWidget* TopWidgetAt(Vec2 canvas, bool gated);
    void Release(Vec2 canvas);

    RenderSystem& m_render;
    Engine& m_engine;
    UISystemOptions m_options;
    Engine::HookId m_inputHook;
    RenderSystem::OverlayId m_overlay;
    Ref<SceneObject> m_eventSystem;
    // The press in progress.
    Ref<SceneObject> m_pressed;
    Ref<Component> m_dragTarget;
    Vec2 m_pressStart{}, m_last{};
    bool m_dragging = false;
    // Kept from frame to frame, so drawing a steady frame allocates nothing.
    mutable std::vector<UIWidget*> m_drawOrder;
    mutable std::vector<RenderVertex> m_quadVertices;
    mutable std::vector<int> m_quadIndices;
    UISystem* m_previous;
};

}  // namespace engine::ui
