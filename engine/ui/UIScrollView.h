#pragma once
// Scrolling: on an object with a clipping UIPanel, a drag moves the panel's object and shifts its
// clip the other way, so the clip stays put on screen while the content moves under it. Released,
// the content keeps moving and slows down, and is held within its bounds: it may not leave a gap
// at an edge, and content shorter than the view sits at its top (or left).
#include "engine/ui/UIEvents.h"
#include "engine/ui/UILayout.h"
#include "engine/ui/UIWidget.h"

namespace engine::ui {

enum class ScrollMovement { Horizontal, Vertical, Both };

class UIScrollView : public ComponentOf<UIScrollView>, public UIPointerHandler {
public:
    ScrollMovement movement() const { return m_movement; }
    void SetMovement(ScrollMovement movement) { m_movement = movement; }
    Vec2 velocity() const { return m_velocity; }
    bool dragging() const { return m_dragging; }

    /// Bounds of the widgets below, in the panel's local space (the clip's space).
    Rect contentBounds() const;
    /// Moves the content by a canvas delta (restricted to the movement), keeping the clip fixed.
    void MoveBy(Vec2 delta);
    /// Puts the content back within its bounds at once.
    void RestrictWithinBounds();
    /// Back to the first position (top or left edge), velocity dropped.
    void ResetPosition();

    bool WantsDrag() const override { return true; }
    void OnUIDrag(Vec2 delta) override;
    void OnUIDragEnd() override;
    void OnUIPress(bool down) override;

private:
    void Update() override;
    Vec2 Restrict(Vec2 delta) const;

    ScrollMovement m_movement = ScrollMovement::Vertical;
    Vec2 m_velocity{};
    bool m_dragging = false;
};

/// Lays its active children out in cells (UILayout's GridLayout) on Start and on Reposition.
class UIGrid : public ComponentOf<UIGrid> {
public:
    Vec2 cellSize() const { return m_cellSize; }
    void SetCellSize(Vec2 size) { m_cellSize = size; }
    /// Cells per row (Horizontal) or column (Vertical); 0 puts all on one line.
    int perLine() const { return m_perLine; }
    void SetPerLine(int count) { m_perLine = count; }
    GridArrangement arrangement() const { return m_arrangement; }
    void SetArrangement(GridArrangement arrangement) { m_arrangement = arrangement; }
    bool hideInactive() const { return m_hideInactive; }
    void SetHideInactive(bool hide) { m_hideInactive = hide; }

    void Reposition();

private:
    void Start() override { Reposition(); }

    Vec2 m_cellSize{100, 100};
    int m_perLine = 0;
    GridArrangement m_arrangement = GridArrangement::Horizontal;
    bool m_hideInactive = true;
};

}  // namespace engine::ui
