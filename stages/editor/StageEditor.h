#pragma once
// The stage editor's hands: keys, pointer and toolbar clicks become edits of the session's draft,
// and the view follows the draft (each edited shape rebuilt through its mesh generator, the
// selection highlighted, handles on the selected tile's corners, the status lines).
//   Arrows move the selected corner one grid step (Shift: five); Tab / Shift+Tab the next or
//   previous corner; N / P the next or previous tile; Insert (or A) adds a corner after the
//   selected one; Delete (or Backspace) removes it; R rebuilds every shape; T tries the stage with
//   a tap at the cursor; S saves; Ctrl+Z (or U) undoes. A click on a corner picks it and a drag
//   moves it in whole grid steps; a click inside a tile selects it.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Camera;
class LineRenderer;
class Material;
class QuadRenderer;
namespace ui {
class UILabel;
}
}  // namespace engine
namespace PlanarMeshGenerator {
class MeshGenerator;
}
class EditSession;

class StageEditor : public engine::ComponentOf<StageEditor> {
public:
    /// A move of the arrow keys, in world units; the designs sit on a grid of this step.
    static constexpr float kGridStep = 0.05f;
    /// How near (world units) a click must land to pick a corner.
    static constexpr float kPickRadius = 0.22f;

    StageEditor();

    // Filled by the layout.
    EditSession* session = nullptr;
    engine::Ref<engine::Camera> camera;
    /// The shapes by strip, then tile, as the draft holds them.
    std::vector<std::vector<engine::Ref<PlanarMeshGenerator::MeshGenerator>>> shapes;
    /// Each tile's own fill and the brighter fill of the selected one, by strip then tile.
    std::vector<std::vector<std::shared_ptr<engine::Material>>> fills, selectedFills;
    engine::Ref<engine::Transform> handleRoot, insertMark, cursor;
    engine::Ref<engine::LineRenderer> stripFrame;
    /// The selected tile's outline over the field: a light line on a dark halo, clear on any fill.
    engine::Ref<engine::LineRenderer> selectionHalo, selectionLine;
    engine::Ref<engine::ui::UILabel> lblTitle, lblSelection, lblStatus;

    /// Every shape's mesh, collider and rail made again from the draft.
    void RebuildAll();
    /// Where a try taps: inside the selected tile, in world coordinates.
    engine::Vec2 TryPoint() const;
    /// World y of a strip's top.
    static float StripTop(int strip) { return -4.0f * static_cast<float>(strip); }

    void OnClickRebuild();
    void OnClickTry();
    void OnClickSave();
    void OnClickUndo();

private:
    void Start() override;
    void Update() override;

    void HandleKeys();
    void HandlePointer();
    /// After a step of the draft: the edited shape rebuilt (when it changed) and the view.
    void AfterStep(bool shapeChanged);
    void RebuildShape(int strip, int tile);
    void Refresh();
    void PlaceHandles();
    void PlaceCamera();
    void ShowLabels();
    engine::QuadRenderer* Handle(int index);

    bool m_dragging = false;
    bool m_dragMoved = false;
    engine::Vec2 m_dragFrom, m_dragCorner;  // strip-local, at the press
    bool m_quitArmed = false;
    int m_rebuiltShapes = 0;
};
