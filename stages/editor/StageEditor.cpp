/*
 * Turns keys, pointer input and button messages into edits of the session's draft, then brings the
 * scene's objects in line with it. Selection and edit steps end in AfterStep, which rebuilds the
 * selected tile's mesh if its outline changed, copies the draft's message to the session's status
 * and calls Refresh. Refresh recolours the tiles and places outline, handles, camera and labels.
 * Meshes have to be rebuilt before Refresh, because the try point may be read from their
 * triangles. shapes, fills and selectedFills share the draft's strip and tile indices.
 */
#include "stages/editor/StageEditor.h"

#include <cmath>
#include <cstdio>

#include "base/ui/Palette.h"
#include "editor/MeshGenerator.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/poly/Polygon.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QuadRenderer.h"
#include "engine/ui/UILabel.h"
#include "play/Tile.h"
#include "stages/editor/EditSession.h"

using namespace engine;
using PlanarMeshGenerator::MeshGenerator;

namespace {

constexpr Color kRail = Color::FromBytes(24, 24, 34);
constexpr Color kSelectedRail = palette::kGold;
constexpr Color kHandle{0.97f, 0.97f, 1, 1};
constexpr Color kHandleBorder = Color::FromBytes(20, 20, 30);
constexpr Color kRefusal = palette::kFailedText;
constexpr float kHandleSize = 0.13f;
constexpr float kSelectedHandleSize = 0.22f;

bool Held(const char* left, const char* right) {
    return Input::GetKey(left) || Input::GetKey(right);
}

std::string Fixed(float value) {
    char text[24];
    std::snprintf(text, sizeof text, "%.4f", static_cast<double>(value));
    return text;
}

}  // namespace

StageEditor::StageEditor() {
    messages().On("OnClickRebuild", &StageEditor::OnClickRebuild);
    messages().On("OnClickTry", &StageEditor::OnClickTry);
    messages().On("OnClickSave", &StageEditor::OnClickSave);
    messages().On("OnClickUndo", &StageEditor::OnClickUndo);
}

// session must be set by now: unlike Update, this path uses it without a check.
void StageEditor::Start() {
    RebuildAll();
    Refresh();
}

void StageEditor::Update() {
    if (!session || session->Trying()) return;
    HandleKeys();
    HandlePointer();
}

// ---- input ---------------------------------------------------------------------------------------

void StageEditor::HandleKeys() {
    StageDraft& draft = session->Draft();
    const bool shift = Held("lshift", "rshift");
    const bool ctrl = Held("lctrl", "rctrl");
    const float step = kGridStep * (shift ? 5.0f : 1.0f);
    const std::pair<const char*, Vec2> moves[] = {
        {"left", {-step, 0}}, {"right", {step, 0}}, {"up", {0, step}}, {"down", {0, -step}}};
    // Each key is its own edit: left and up in one frame make two moves and two undo steps, each
    // accepted or refused alone.
    for (const auto& [key, delta] : moves) {
        if (Input::GetKeyDown(key)) AfterStep(draft.MoveCorner(delta));
    }
    // Selection steps pass false because no outline changed. A refused edit also yields false,
    // which skips the mesh rebuild while AfterStep still shows the reason.
    if (Input::GetKeyDown("tab")) {
        draft.SelectCorner(shift ? -1 : 1);
        AfterStep(false);
    }
    if (Input::GetKeyDown("n") || Input::GetKeyDown("p")) {
        draft.SelectTile(Input::GetKeyDown("p") ? -1 : 1);
        AfterStep(false);
    }
    if (Input::GetKeyDown("insert") || Input::GetKeyDown("a")) AfterStep(draft.InsertCorner());
    if (Input::GetKeyDown("delete") || Input::GetKeyDown("backspace")) AfterStep(draft.DeleteCorner());
    if ((ctrl && Input::GetKeyDown("z")) || Input::GetKeyDown("u")) OnClickUndo();
    if (Input::GetKeyDown("r")) OnClickRebuild();
    if (Input::GetKeyDown("s")) OnClickSave();
    if (Input::GetKeyDown("t")) OnClickTry();
    if (Input::GetKeyDown("escape")) {
        // Unsaved work is never dropped by one key.
        if (!draft.AnyChanged() || m_quitArmed) {
            Engine::Current().RequestQuit();
        } else {
            // AfterStep and OnClickSave disarm this, so an edit or selection between two presses
            // asks again. The status is set directly, since AfterStep would replace it and clear
            // the flag.
            m_quitArmed = true;
            session->status = "Unsaved changes: S saves, Esc again quits without saving";
            Refresh();
        }
    }
}

void StageEditor::HandlePointer() {
    Camera* view = camera.Get();
    if (!view) return;
    StageDraft& draft = session->Draft();
    const Vec3 world = view->ScreenToWorldPoint(Input::PointerPosition());
    // Strips are bands 4 units high counted down from y = 0: y = -5 gives floor(1.25) = 1. Above
    // the stage the result is negative, which TileAt treats as a miss.
    const int strip = static_cast<int>(std::floor(-world.y / 4.0f));
    // Measured in the selected strip even if the pointer is over another one, because CornerNear
    // and the drag work on the selected tile.
    const Vec2 local{world.x, world.y - StripTop(draft.Selected().strip)};
    if (Input::GetPointerDown()) {
        // Corners of the selected tile go before the tile under the pointer, so a handle can be
        // grabbed where it reaches over a neighbour. Only this branch starts a drag.
        if (const auto corner = draft.CornerNear(local, kPickRadius)) {
            StageDraft::Selection pick = draft.Selected();
            pick.corner = *corner;
            draft.Select(pick);
            m_dragging = true;
            m_dragMoved = false;
            m_dragFrom = local;
            m_dragCorner = draft.SelectedCorner();
        } else if (const Vec2 inStrip{world.x, world.y - StripTop(strip)}; const auto tile = draft.TileAt(strip, inStrip)) {
            // The tile has to be selected first, since CornerNear searches the selected tile only.
            // Corner 0 stands if none is in reach.
            draft.Select({strip, *tile, 0});
            // The tile's corner nearest the click.
            if (const auto corner = draft.CornerNear(inStrip, 2 * Tile::kStripHeight)) draft.Select({strip, *tile, *corner});
        }
        AfterStep(false);
    }
    if (m_dragging && Input::GetPointer()) {
        // Whole grid steps from where the corner was: the designs' corners sit a small clearance
        // off the grid lines, and a drag keeps that clearance as the arrow keys do.
        const Vec2 moved = local - m_dragFrom;
        // Rounds the distance since the press, not since the last frame, so rounding does not add
        // up: 1.4 grid steps of pointer travel move the corner 1 step, 1.6 move it 2.
        const Vec2 steps{std::round(moved.x / kGridStep) * kGridStep, std::round(moved.y / kGridStep) * kGridStep};
        const Vec2 target = m_dragCorner + steps;
        if (!(target == draft.SelectedCorner())) {
            // The first accepted move records an undo step and sets m_dragMoved; later ones fold
            // into it. A refusal before that leaves the flag false, so the first accepted move
            // still opens the step.
            if (draft.PlaceCorner(target, !m_dragMoved)) m_dragMoved = true;
            AfterStep(m_dragMoved);
        }
    }
    if (Input::GetPointerUp()) m_dragging = false;
}

void StageEditor::OnClickRebuild() {
    RebuildAll();
    session->status = "Rebuilt " + std::to_string(m_rebuiltShapes) + " shapes: mesh, collider and rail";
    Refresh();
}

void StageEditor::OnClickTry() {
    const Vec2 tap = TryPoint();
    if (!session->BeginTry(tap)) Refresh();
}

// Calls Refresh instead of AfterStep, so the line shows what session->status holds after the save
// and not the draft's message.
void StageEditor::OnClickSave() {
    session->Save();
    m_quitArmed = false;
    Refresh();
}

void StageEditor::OnClickUndo() {
    // The undone step selects its tile again, so rebuilding the selection rebuilds what changed.
    AfterStep(session->Draft().Undo());
}

// ---- the view ------------------------------------------------------------------------------------

void StageEditor::AfterStep(bool shapeChanged) {
    const StageDraft& draft = session->Draft();
    // Rebuilding one tile is enough: edits and Undo both leave the tile they changed selected.
    if (shapeChanged) RebuildShape(draft.Selected().strip, draft.Selected().tile);
    session->status = draft.Message();
    m_quitArmed = false;
    Refresh();
}

// The points stay strip-local, which is why TryPoint adds StripTop to what it reads from the mesh.
// A tile whose shape is gone is skipped.
void StageEditor::RebuildShape(int strip, int tile) {
    const auto& row = shapes[static_cast<std::size_t>(strip)];
    MeshGenerator* shape = row[static_cast<std::size_t>(tile)].Get();
    if (!shape) return;
    shape->points = session->Draft().Strips()[static_cast<std::size_t>(strip)].tiles[static_cast<std::size_t>(tile)].outline;
    shape->UserRebuildMesh();
}

void StageEditor::RebuildAll() {
    m_rebuiltShapes = 0;
    for (std::size_t s = 0; s < shapes.size(); ++s) {
        for (std::size_t t = 0; t < shapes[s].size(); ++t) {
            RebuildShape(static_cast<int>(s), static_cast<int>(t));
            ++m_rebuiltShapes;
        }
    }
}

// Serves both the cursor mark and the tap handed to BeginTry, so the two agree. Works strip-local
// and adds StripTop only at the end.
Vec2 StageEditor::TryPoint() const {
    const StageDraft& draft = session->Draft();
    const engine::Polygon outline(draft.SelectedTile().outline);
    Vec2 inside = outline.Centroid();
    if (!outline.Contains(inside)) {
        // A bent tile's centre may lie outside it: the middle of its first ear is always inside.
        const MeshGenerator* shape =
            shapes[static_cast<std::size_t>(draft.Selected().strip)][static_cast<std::size_t>(draft.Selected().tile)].Get();
        if (shape && shape->tris.size() >= 3) {
            const auto at = [&](std::size_t k) { return shape->vertices[static_cast<std::size_t>(shape->tris[k])].xy(); };
            // The mean of a triangle's corners lies inside it: (0, 0), (3, 0), (0, 3) give (1, 1).
            // Without a triangle in the mesh the centroid is kept.
            inside = (at(0) + at(1) + at(2)) * (1.0f / 3.0f);
        }
    }
    return {inside.x, inside.y + StripTop(draft.Selected().strip)};
}

// Sets the look of the unselected tiles too, so the one selected before loses its gold rail
// without having to be remembered.
void StageEditor::Refresh() {
    const StageDraft::Selection& selected = session->Draft().Selected();
    for (std::size_t s = 0; s < shapes.size(); ++s) {
        for (std::size_t t = 0; t < shapes[s].size(); ++t) {
            MeshGenerator* shape = shapes[s][t].Get();
            if (!shape) continue;
            const bool isSelected = static_cast<int>(s) == selected.strip && static_cast<int>(t) == selected.tile;
            if (auto* fill = shape->GetComponent<MeshRenderer>()) fill->SetMaterial(isSelected ? selectedFills[s][t] : fills[s][t]);
            if (auto* rail = shape->GetComponent<LineRenderer>()) {
                rail->SetColor(isSelected ? kSelectedRail : kRail);
                rail->SetWidth(isSelected ? 0.07f : 0.035f);
            }
        }
    }
    if (LineRenderer* frame = stripFrame.Get()) frame->transform()->SetPosition({0, StripTop(selected.strip), -0.5f});
    std::vector<Vec2> outline = session->Draft().SelectedTile().outline;
    for (Vec2& p : outline) p.y += StripTop(selected.strip);
    // The first corner is repeated at the end to close the loop: four corners make five points.
    outline.push_back(outline.front());
    for (LineRenderer* line : {selectionHalo.Get(), selectionLine.Get()}) {
        if (line) line->SetPositions(outline);
    }
    PlaceHandles();
    PlaceCamera();
    ShowLabels();
}

// Handles are made on demand and reused; PlaceHandles hides spare ones, so they are switched on
// again here. The border must stay child 0, which PlaceHandles resizes, and sits 0.05 further back
// so the smaller face shows in front.
QuadRenderer* StageEditor::Handle(int index) {
    Transform* root = handleRoot.Get();
    while (root->childCount() <= index) {
        SceneObject* handle = CreateObject("Handle" + std::to_string(root->childCount()), root);
        SceneObject* border = CreateObject("Border", handle->transform());
        border->transform()->SetLocalPosition({0, 0, 0.05f});
        border->AddComponent<QuadRenderer>()->SetColor(kHandleBorder);
        handle->AddComponent<QuadRenderer>()->SetColor(kHandle);
    }
    Transform* handle = root->GetChild(index);
    handle->GetObject()->SetActive(true);
    return handle->GetComponent<QuadRenderer>();
}

void StageEditor::PlaceHandles() {
    const StageDraft& draft = session->Draft();
    const auto& outline = draft.SelectedTile().outline;
    const float top = StripTop(draft.Selected().strip);
    const int corners = static_cast<int>(outline.size());
    for (int k = 0; k < corners; ++k) {
        const bool isSelected = k == draft.Selected().corner;
        QuadRenderer* face = Handle(k);
        const Vec2 p = outline[static_cast<std::size_t>(k)];
        const float size = isSelected ? kSelectedHandleSize : kHandleSize;
        face->SetSize({size, size});
        face->SetColor(isSelected ? palette::kGold : kHandle);
        face->transform()->SetPosition({p.x, p.y + top, isSelected ? -1.2f : -1.0f});
        // 0.06 more leaves a rim of 0.03 on each side: a 0.13 face gets a 0.19 border.
        face->transform()->GetChild(0)->GetComponent<QuadRenderer>()->SetSize({size + 0.06f, size + 0.06f});
    }
    for (int k = corners; k < handleRoot->childCount(); ++k) handleRoot->GetChild(k)->GetObject()->SetActive(false);
    // Where Insert puts the next corner: the middle of the edge after the selected one.
    const std::size_t at = static_cast<std::size_t>(draft.Selected().corner);
    // Same edge and midpoint as StageDraft::InsertCorner; the two have to change together.
    const Vec2 mid = (outline[at] + outline[(at + 1) % outline.size()]) * 0.5f;
    if (insertMark) insertMark->SetPosition({mid.x, mid.y + top, -0.9f});
    const Vec2 tap = TryPoint();
    if (cursor) cursor->SetPosition({tap.x, tap.y, -1.5f});
}

void StageEditor::PlaceCamera() {
    Camera* view = camera.Get();
    if (!view) return;
    // The selected strip in the middle, a little low so the header plate covers none of it.
    const float y = StripTop(session->Draft().Selected().strip) - 2.0f + 0.35f;
    const Vec3 p = view->transform()->position();
    view->transform()->SetPosition({p.x, y, p.z});
}

void StageEditor::ShowLabels() {
    const StageDraft& draft = session->Draft();
    const StageDraft::Selection& at = draft.Selected();
    const DraftStrip& strip = draft.Strips()[static_cast<std::size_t>(at.strip)];
    const Vec2 corner = draft.SelectedCorner();
    if (auto* title = lblTitle.Get()) {
        title->SetText("Stage " + std::to_string(draft.Stage()) + "  \xC2\xB7  " + strip.name + "  (strip " +
                       std::to_string(at.strip + 1) + " of " + std::to_string(draft.Strips().size()) + ")" +
                       (draft.AnyChanged() ? "  *" : ""));
    }
    if (auto* line = lblSelection.Get()) {
        // The tile shows its own number, not its index; the corner index is shown counting from 1.
        line->SetText("Tile " + std::to_string(draft.SelectedTile().no) + "  \xC2\xB7  corner " +
                      std::to_string(at.corner + 1) + " of " + std::to_string(draft.SelectedTile().outline.size()) +
                      "  \xC2\xB7  x " + Fixed(corner.x) + "  y " + Fixed(corner.y));
    }
    if (auto* status = lblStatus.Get()) {
        // rfind with position 0 tests for a prefix. The colour depends on these words, so the
        // refusals StageDraft writes must keep starting with "Refused".
        const bool refused = session->status.rfind("Refused", 0) == 0 || session->status.rfind("Not saved", 0) == 0 ||
                             session->status.rfind("Cannot", 0) == 0;
        // With nothing to report, the line says what the marks on the field are.
        const bool legend = session->status.empty();
        status->SetText(legend ? "Blue: camera reach  \xC2\xB7  white: first view  \xC2\xB7  pink: try tap"
                               : session->status);
        status->SetColor(refused ? kRefusal : legend ? palette::kMuted : palette::kSoftText);
    }
}
