/*
 * Scrolls by moving the view's own transform while shifting the panel's clip the opposite way, so
 * the content moves and the window onto it stays put. Drags, gliding and edge corrections all go
 * through MoveBy, which keeps position, clip and hit area in step. A drag builds up m_velocity,
 * and after release Update spends it and pulls the content back within bounds. UIGrid separately
 * places child objects in cells.
 */
#include "engine/ui/UIScrollView.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine::ui {

Rect UIScrollView::contentBounds() const {
    bool any = false;
    Vec2 lo, hi;
    const Affine2D toLocal = transform()->worldToLocal();
    for (const UIWidget* w : GetComponentsInChildren<UIWidget>()) {
        // The view's own widget is its hit area and follows the clip, so counting it would distort
        // the content's size.
        if (w->GetObject() == GetObject()) continue;
        const Rect r = w->canvasRect();
        const Vec2 a = toLocal.Apply(r.Min()), b = toLocal.Apply(r.Max());
        // A mirrored transform can swap the corners, so they are sorted again.
        const Vec2 mn{std::min(a.x, b.x), std::min(a.y, b.y)}, mx{std::max(a.x, b.x), std::max(a.y, b.y)};
        lo = any ? Vec2{std::min(lo.x, mn.x), std::min(lo.y, mn.y)} : mn;
        hi = any ? Vec2{std::max(hi.x, mx.x), std::max(hi.y, mx.y)} : mx;
        any = true;
    }
    return any ? Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y} : Rect{};
}

Vec2 UIScrollView::Restrict(Vec2 delta) const {
    if (m_movement == ScrollMovement::Horizontal) return {delta.x, 0};
    if (m_movement == ScrollMovement::Vertical) return {0, delta.y};
    return delta;
}

void UIScrollView::MoveBy(Vec2 delta) {
    delta = Restrict(delta);
    Transform* t = transform();
    const Vec3 p = t->localPosition();
    t->SetLocalPosition({p.x + delta.x, p.y + delta.y, p.z});
    UIPanel* panel = GetComponent<UIPanel>();
    if (!panel) return;
    // Clip offset is in local space, which has just moved by delta. Moving up by 50 lowers the
    // offset by 50, so the clip stays in place on screen.
    panel->SetClipOffset(panel->clipOffset() - delta);
    // The view's own hit area stays over the clip, wherever the content is.
    if (UIWidget* area = GetComponent<UIWidget>(); area && area->width() > 0 && area->height() > 0) {
        const Vec2 offset = panel->clipOffset();
        // For a height of 400 and an offset of -50 the pivot is 0.625, which spans -250 to 150 and
        // so centres on -50.
        area->SetPivot({0.5f - offset.x / area->width(), 0.5f - offset.y / area->height()});
    }
}

void UIScrollView::RestrictWithinBounds() {
    const UIPanel* panel = GetComponent<UIPanel>();
    if (!panel || !panel->clips()) return;
    const Vec2 size = panel->clipSize(), offset = panel->clipOffset();
    // The clip is stored as centre and size, while ConstrainOffset expects the lower-left corner.
    const Rect view{offset.x - size.x / 2, offset.y - size.y / 2, size.x, size.y};
    const Rect content = contentBounds();
    if (content.width <= 0 && content.height <= 0) return;
    // Restrict drops any correction along an axis that this view does not scroll.
    const Vec2 shift = Restrict(ConstrainOffset(content, view));
    if (shift.x == 0 && shift.y == 0) return;
    MoveBy(shift);
    // Against an edge the motion along that axis stops.
    if (shift.x != 0) m_velocity.x = 0;
    if (shift.y != 0) m_velocity.y = 0;
}

void UIScrollView::ResetPosition() {
    m_velocity = {};
    const UIPanel* panel = GetComponent<UIPanel>();
    if (!panel) return;
    // Undo the scroll so far, then settle at the top/left.
    MoveBy(panel->clipOffset());
    RestrictWithinBounds();
}

void UIScrollView::OnUIPress(bool down) {
    if (down) m_velocity = {};
}

void UIScrollView::OnUIDrag(Vec2 delta) {
    m_dragging = true;
    MoveBy(delta);
    // The floor avoids dividing by zero. Steady drags of 10 units per 0.02 second frame, 500 a
    // second, bring the velocity to 250, 375, then 437.5.
    const float dt = std::max(Time::UnscaledDeltaTime(), 1e-3f);
    // Smoothed, so the speed at release is that of the last few frames.
    m_velocity = m_velocity * 0.5f + Restrict(delta) / dt * 0.5f;
}

void UIScrollView::OnUIDragEnd() { m_dragging = false; }

void UIScrollView::Update() {
    // During a drag the bounds are not enforced, so content can be pulled past an edge until
    // release.
    if (m_dragging) return;
    const float dt = Time::UnscaledDeltaTime();
    if (m_velocity.x != 0 || m_velocity.y != 0) {
        MoveBy(m_velocity * dt);
        m_velocity = DecayMomentum(m_velocity, dt);
    }
    // Runs on idle frames too, so content that has grown or shrunk is settled without a scroll.
    RestrictWithinBounds();
}

void UIGrid::Reposition() {
    std::vector<Transform*> cells;
    for (Transform* child : transform()->children()) {
        // With m_hideInactive set, inactive children take no cell and the rest close up. Otherwise
        // they keep their place as a gap.
        if (!m_hideInactive || child->GetObject()->activeSelf()) cells.push_back(child);
    }
    const std::vector<Vec2> positions =
        GridLayout(static_cast<int>(cells.size()), m_cellSize, m_perLine, m_arrangement);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const float z = cells[i]->localPosition().z;
        cells[i]->SetLocalPosition({positions[i].x, positions[i].y, z});
    }
}

}  // namespace engine::ui
