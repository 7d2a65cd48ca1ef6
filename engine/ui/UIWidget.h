#pragma once
// The base of everything drawn on the UI canvas: a rectangle of `size` reference pixels around
// its object's position (the pivot says which point of the rectangle that is: 0.5, 0.5 is the
// centre), a depth within its panel, a colour and an alpha. A plain UIWidget draws nothing; it is
// a container or, with raycastTarget, an invisible area that takes taps.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/RenderBackend.h"

namespace engine {
class Texture;
}  // namespace engine

namespace engine::ui {

class UIPanel;
class UIWidget;

/// What a widget draws through: canvas coordinates in, screen pixels out. Quads in a row that
/// share a texture go to the backend as one draw call.
class UIDrawContext {
public:
    /// Gathers quads in the caller's buffers, whose storage then lasts from frame to frame.
    UIDrawContext(RenderBackend& backend, std::vector<RenderVertex>& vertices, std::vector<int>& indices)
        : m_backend(backend), m_vertices(vertices), m_indices(indices) {
        m_vertices.clear();
        m_indices.clear();
    }
    ~UIDrawContext() { Flush(); }
    UIDrawContext(const UIDrawContext&) = delete;
    UIDrawContext& operator=(const UIDrawContext&) = delete;

    RenderBackend& Backend() const { return m_backend; }
    /// A quad given in the widget's local space (lower-left corner and size), through its
    /// transform; uv is the part of the texture (0..1, v down). Null texture: plain colour.
    void Quad(const UIWidget& widget, const Rect& local, Color color, const Texture* texture = nullptr,
              const Rect& uv = {0, 0, 1, 1}) const;
    /// Sends the quads gathered so far (before the clip changes, and at the end).
    void Flush() const;

private:
    RenderBackend& m_backend;
    // Gathered between flushes; written by const calls because drawing widgets only read themselves.
    std::vector<RenderVertex>& m_vertices;
    std::vector<int>& m_indices;
    mutable const Texture* m_texture = nullptr;
};

class UIWidget : public ComponentOf<UIWidget> {
public:
    UIWidget();
    UIWidget(const UIWidget& other);

    Vec2 size() const { return m_size; }
    void SetSize(Vec2 size) { m_size = size; }
    float width() const { return m_size.x; }
    void SetWidth(float width) { m_size.x = width; }
    float height() const { return m_size.y; }
    void SetHeight(float height) { m_size.y = height; }
    Vec2 pivot() const { return m_pivot; }
    void SetPivot(Vec2 pivot) { m_pivot = pivot; }
    /// Order within the panel: higher draws later (on top) and is hit first.
    int depth() const { return m_depth; }
    void SetDepth(int depth) { m_depth = depth; }
    Color color() const { return m_color; }
    void SetColor(Color color) { m_color = color; }
    float alpha() const { return m_color.a; }
    void SetAlpha(float alpha) { m_color.a = alpha; }
    /// Takes taps (buttons, toggles, scroll areas, a blocking backdrop).
    bool raycastTarget() const { return m_raycastTarget; }
    void SetRaycastTarget(bool takes) { m_raycastTarget = takes; }
    /// Creation order, the last tie-breaker of the drawing order (a copy counts as new).
    std::uint64_t serial() const { return m_serial; }

    /// The rectangle in local space (lower-left corner and size).
    Rect localRect() const;
    /// The rectangle's bounds in canvas space (through the transform).
    Rect canvasRect() const;
    /// The nearest panel at or above this object, or null (the root panel).
    UIPanel* panel() const;
    /// Alpha times the alpha of every panel above.
    float finalAlpha() const;
    /// The widget's colour with its final alpha.
    Color finalColor() const;

    /// Whether a canvas point lies inside the rectangle and inside every clipping panel above.
    bool HitTest(Vec2 canvas) const;

    /// Draws the widget; the base draws nothing.
    virtual void Draw(const UIDrawContext&) const {}

    /// The enabled widgets of active objects, in no particular order.
    static const std::vector<UIWidget*>& Live();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Vec2 m_size{100, 100};
    Vec2 m_pivot{0.5f, 0.5f};
    int m_depth = 0;
    Color m_color{};
    bool m_raycastTarget = false;
    std::uint64_t m_serial;
};

/// Which taps a panel takes while the "EventSystem" object is inactive.
enum class InputLayer {
    Normal,      // none
    MessageBox,  // all: the message box's own layer
};

/// Groups the widgets below it: one depth for all of them (panels draw in depth order), an alpha
/// that multiplies theirs, an optional clipping rectangle, and the input layer. Only an enabled
/// panel of an active object counts.
class UIPanel final : public ComponentOf<UIPanel> {
public:
    /// The enabled panel on that object, or null (a lookup, not a search of its components).
    static UIPanel* On(const SceneObject* object);

    int depth() const { return m_depth; }
    void SetDepth(int depth) { m_depth = depth; }
    float alpha() const { return m_alpha; }
    void SetAlpha(float alpha) { m_alpha = alpha; }
    /// Clipping: widgets below draw and take taps only inside this rectangle (local to the
    /// panel's object: centre `clipOffset`, size `clipSize`); a zero size clips nothing.
    Vec2 clipSize() const { return m_clipSize; }
    void SetClipSize(Vec2 size) { m_clipSize = size; }
    Vec2 clipOffset() const { return m_clipOffset; }
    void SetClipOffset(Vec2 offset) { m_clipOffset = offset; }
    bool clips() const { return m_clipSize.x > 0 && m_clipSize.y > 0; }
    /// The clip rectangle in canvas space (only meaningful when clips()).
    Rect canvasClip() const;
    InputLayer inputLayer() const { return m_inputLayer; }
    void SetInputLayer(InputLayer layer) { m_inputLayer = layer; }

    /// The panel above this one, or null.
    UIPanel* parentPanel() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    int m_depth = 0;
    float m_alpha = 1;
    Vec2 m_clipSize{};
    Vec2 m_clipOffset{};
    InputLayer m_inputLayer = InputLayer::Normal;
};

/// Canvas bounds of four corners of a local rectangle through a transform.
Rect CanvasBounds(const Transform& transform, const Rect& local);
/// The overlap of two rectangles (zero size when apart).
Rect Intersect(const Rect& a, const Rect& b);

}  // namespace engine::ui
