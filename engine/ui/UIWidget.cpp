/*
 * Places widgets on the canvas, works out their inherited alpha and clipping, and batches their
 * quads for the backend. Enabled widgets sit in one shared list and enabled panels in a map keyed
 * by object; OnEnable and OnDisable keep both current. Alpha and hit tests climb from a widget to
 * its nearest panel, then from panel to panel through parentPanel. Quad gathers vertices until the
 * texture changes, and Flush sends them.
 */
#include "engine/ui/UIWidget.h"

#include <algorithm>
#include <array>
#include <unordered_map>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderBackend.h"
#include "engine/ui/UIRoot.h"

namespace engine::ui {
namespace {

std::uint64_t g_nextSerial = 1;

std::vector<UIWidget*>& LiveList() {
    static std::vector<UIWidget*> live;
    return live;
}

// Every widget looks its panel up each frame; a map beats testing each component's type.
std::unordered_map<const SceneObject*, UIPanel*>& PanelsByObject() {
    static std::unordered_map<const SceneObject*, UIPanel*> panels;
    return panels;
}

}  // namespace

void UIDrawContext::Quad(const UIWidget& widget, const Rect& local, Color color, const Texture* texture,
                         const Rect& uv) const {
    if (local.width <= 0 || local.height <= 0 || color.a <= 0) return;
    const Affine2D toCanvas = widget.transform()->localToWorld();
    // Corners counter-clockwise from the lower left; v runs down the picture.
    const std::array<Vec2, 4> corners{local.Min(), Vec2{local.x + local.width, local.y}, local.Max(),
                                      Vec2{local.x, local.y + local.height}};
    const std::array<Vec2, 4> uvs{Vec2{uv.x, uv.y + uv.height}, Vec2{uv.x + uv.width, uv.y + uv.height},
                                  Vec2{uv.x + uv.width, uv.y}, Vec2{uv.x, uv.y}};
    // Flush draws with m_texture, so the old batch must go out before the new texture is stored.
    if (texture != m_texture) Flush();
    m_texture = texture;
    const int first = static_cast<int>(m_vertices.size());
    for (std::size_t i = 0; i < 4; ++i) {
        m_vertices.push_back({UIRoot::CanvasToScreen(toCanvas.Apply(corners[i])), color, uvs[i]});
    }
    // Two triangles share the diagonal; with four vertices already gathered, first is 4 and the
    // indices are 4, 5, 6 and 4, 6, 7.
    for (const int i : {0, 1, 2, 0, 2, 3}) m_indices.push_back(first + i);
}

void UIDrawContext::Flush() const {
    if (!m_indices.empty()) m_backend.DrawTriangles(m_vertices, m_indices, m_texture);
    m_vertices.clear();
    m_indices.clear();
}

UIWidget::UIWidget() : m_serial(g_nextSerial++) {}
// Written out so that the copy takes its own serial instead of sharing the source's, which would
// leave ties in the drawing order undecided.
UIWidget::UIWidget(const UIWidget& other)
    : ComponentOf<UIWidget>(other),
      m_size(other.m_size),
      m_pivot(other.m_pivot),
      m_depth(other.m_depth),
      m_color(other.m_color),
      m_raycastTarget(other.m_raycastTarget),
      m_serial(g_nextSerial++) {}

Rect UIWidget::localRect() const {
    return {-m_pivot.x * m_size.x, -m_pivot.y * m_size.y, m_size.x, m_size.y};
}

Rect CanvasBounds(const Transform& transform, const Rect& local) {
    const Affine2D m = transform.localToWorld();
    const std::array<Vec2, 4> corners{m.Apply(local.Min()), m.Apply({local.x + local.width, local.y}),
                                      m.Apply(local.Max()), m.Apply({local.x, local.y + local.height})};
    // All four corners count, since rotation can make any of them the outermost: a 100 by 100
    // square turned 45 degrees gets bounds about 141 wide.
    Vec2 lo = corners[0], hi = corners[0];
    for (const Vec2 c : corners) {
        lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
        hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

Rect UIWidget::canvasRect() const { return CanvasBounds(*transform(), localRect()); }

UIPanel* UIWidget::panel() const {
    for (const Transform* t = transform(); t; t = t->parent()) {
        if (UIPanel* p = UIPanel::On(t->GetObject())) return p;
    }
    return nullptr;
}

float UIWidget::finalAlpha() const {
    float a = m_color.a;
    // Widget alpha 0.5 under panels of 0.5 and 0.8 gives 0.2.
    for (const UIPanel* p = panel(); p; p = p->parentPanel()) a *= p->alpha();
    return a;
}

Color UIWidget::finalColor() const {
    Color c = m_color;
    c.a = finalAlpha();
    return c;
}

bool UIWidget::HitTest(Vec2 canvas) const {
    // The point goes into local space, so a rotated widget is tested by its true shape; clips are
    // tested in canvas space by their bounds.
    const Vec2 local = transform()->InverseTransformPoint(canvas);
    if (!localRect().Contains(local)) return false;
    for (const UIPanel* p = panel(); p; p = p->parentPanel()) {
        if (p->clips() && !p->canvasClip().Contains(canvas)) return false;
    }
    return true;
}

const std::vector<UIWidget*>& UIWidget::Live() { return LiveList(); }

void UIWidget::OnEnable() { LiveList().push_back(this); }
// Removal shifts the entries behind it, so a loop over Live() must not enable or disable widgets.
void UIWidget::OnDisable() { std::erase(LiveList(), this); }

Rect UIPanel::canvasClip() const {
    return CanvasBounds(*transform(), {m_clipOffset.x - m_clipSize.x / 2, m_clipOffset.y - m_clipSize.y / 2,
                                       m_clipSize.x, m_clipSize.y});
}

UIPanel* UIPanel::On(const SceneObject* object) {
    const auto& panels = PanelsByObject();
    if (panels.empty()) return nullptr;
    const auto it = panels.find(object);
    return it == panels.end() ? nullptr : it->second;
}

void UIPanel::OnEnable() { PanelsByObject()[GetObject()] = this; }
void UIPanel::OnDisable() {
    const auto it = PanelsByObject().find(GetObject());
    // A later panel enabled on the same object replaces the entry; the earlier one must not remove
    // it when it is disabled.
    if (it != PanelsByObject().end() && it->second == this) PanelsByObject().erase(it);
}

UIPanel* UIPanel::parentPanel() const {
    // Starts above the panel's own object; otherwise On would return this same panel and the loops
    // that climb by parentPanel would never end.
    for (const Transform* t = transform()->parent(); t; t = t->parent()) {
        if (UIPanel* p = On(t->GetObject())) return p;
    }
    return nullptr;
}

}  // namespace engine::ui
