/*
 * Builds the whole editor scene in code from the session's draft and the stage's table row. Build
 * makes the camera and the StageEditor component first, and the helpers then add the field,
 * strips, goal, balls, camera outlines, marks and screen panels. Those the editor works with
 * later, such as tile shapes, fills, marks and labels, are handed over through its fields. Depth
 * is set by z: the camera stands at -10, so smaller values lie nearer, from the field at 5 through
 * the tiles at 0 to the insert mark at -0.9.
 */
#include "stages/editor/EditorLayout.h"

#include <algorithm>
#include <cmath>

#include "base/Define.h"
#include "base/ui/Palette.h"
#include "base/ui/PanelKit.h"
#include "data/TableManager.h"
#include "data/tbStage.h"
#include "editor/CameraLimit.h"
#include "editor/MeshGenerator.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/poly/Polygon.h"
#include "engine/poly/PolygonMesh.h"
#include "engine/render/Camera.h"
#include "engine/render/ColliderOutline.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QuadRenderer.h"
#include "engine/ui/Builder.h"
#include "engine/ui/UILabel.h"
#include "play/PlayLayers.h"
#include "play/Tile.h"
#include "scenes/PlayLooks.h"
#include "stages/editor/EditSession.h"
#include "stages/editor/StageEditor.h"

using namespace engine;
using PlanarMeshGenerator::MeshGenerator;

namespace {

// The play scene's numbers the editor draws to (scenes/PlayField.cpp lays them out).
constexpr float kPlayCameraStartY = -1.4f;
// Half the height of the play view, so the view is 10 units tall.
constexpr float kPlayOrthoSize = 5;
// A little wider than the play view, so the play camera's reach shows inside the window's edges.
constexpr float kEditorOrthoSize = 5.6f;
// Radius of a ball of size 1. Validate.cpp measures balls with the same number, so the two have to
// change together.
constexpr float kBallRadius = 0.475f;
constexpr Color kBackground = Color::FromBytes(28, 30, 44);
constexpr Color kFieldColor = Color::FromBytes(44, 48, 68);
constexpr Color kWallColor = Color::FromBytes(86, 78, 112);
constexpr Color kCupColor = Color::FromBytes(255, 208, 90);
constexpr Color kReachColor = Color::FromBytes(110, 200, 255);
// The fourth number is alpha: this outline is drawn fainter than the one for the camera's whole
// reach.
constexpr Color kFirstViewColor = Color::FromBytes(255, 255, 255, 110);

// The position is relative to the parent, or to the world when the parent is null. The parent's
// scale applies too, which BuildGoalAndShelf uses to widen the cup.
SceneObject* Quad(const std::string& name, Transform* parent, Vec3 local, Vec2 size, Color color) {
    SceneObject* object = CreateObject(name, parent);
    object->transform()->SetLocalPosition(local);
    auto* quad = object->AddComponent<QuadRenderer>();
    quad->SetSize(size);
    quad->SetColor(color);
    return object;
}

// Moves each channel the given share of the way to white: 0.40 with a share of 0.35 becomes 0.61.
// Alpha is set to 1 whatever it was.
Color Lighter(Color c, float share) {
    return {c.r + (1 - c.r) * share, c.g + (1 - c.g) * share, c.b + (1 - c.b) * share, 1};
}

// The material row of a tile of the stage, or -1 for a plain tile.
int MaterialRowOf(const tbStage* stage, int stripNumber, int tileNo) {
    // Without a table row the tiles are drawn plain. If a tile stands in several lists, the first
    // row wins.
    if (!stage) return -1;
    for (int row = 0; row < kTileMaterialCount; ++row) {
        const auto& keys = stage->nMatTileList[static_cast<std::size_t>(row)];
        if (std::find(keys.begin(), keys.end(), stripNumber * 10 + tileNo) != keys.end()) return row;
    }
    return -1;
}

void BuildField(float height) {
    // The backdrop reaches from y 10 down to 6 below the shelf whatever the height. With three
    // strips the height is 12, the centre -4 and the size 28, so it covers 10 to -18.
    SceneObject* field = Quad("Field", nullptr, {0, -height / 2 + 2, 5}, {5, height + 16}, kFieldColor);
    (void)field;
    // Centred at 2.75 and 0.5 wide, the walls have their inner faces at 2.5, right at the field's
    // edges.
    Quad("WallLeft", nullptr, {-2.75f, -height / 2 + 2, 4}, {0.5f, height + 16}, kWallColor);
    Quad("WallRight", nullptr, {2.75f, -height / 2 + 2, 4}, {0.5f, height + 16}, kWallColor);
}

void BuildStrips(EditSession& session, StageEditor& editor) {
    const PlayLooks& looks = PlayLooks::Get();
    const tbStage* stage = TableManager::instance()->GetTbStage(session.Draft().Stage());
    const auto& strips = session.Draft().Strips();
    for (std::size_t s = 0; s < strips.size(); ++s) {
        SceneObject* root = CreateObject(strips[s].name);
        root->transform()->SetPosition({0, StageEditor::StripTop(static_cast<int>(s)), 0});
        const int stripNumber = Tile::StripNumberOf(strips[s].name);
        // The three lists run in step: one entry per strip in draft order, and in it one per tile
        // in file order. The same pair of indexes finds a tile's shape, its fill and its selected
        // fill, so a tile must add to all three.
        auto& shapes = editor.shapes.emplace_back();
        auto& fills = editor.fills.emplace_back();
        auto& selectedFills = editor.selectedFills.emplace_back();
        for (const StripTile& tile : strips[s].tiles) {
            // Tiles of one strip share a palette colour, chosen by the strip's number: with five
            // colours, strip 7 takes entry 2. The palette must not be empty, or the remainder has
            // no meaning. A material's own look replaces the colour when there is one.
            std::shared_ptr<Material> fill =
                looks.tilePalette[static_cast<std::size_t>(stripNumber) % looks.tilePalette.size()];
            if (const int row = MaterialRowOf(stage, stripNumber, tile.no); row >= 0 && looks.tileLooks) {
                if (auto look = looks.tileLooks->Look(kTileMaterials[static_cast<std::size_t>(row)])) fill = look;
            }
            SceneObject* object = CreateObject("Tile" + std::to_string(tile.no), root->transform());
            object->SetLayer(kLayerTile);
            object->AddComponent<MeshFilter>();
            object->AddComponent<MeshRenderer>()->SetMaterial(fill);
            object->AddComponent<PolygonCollider2D>();
            auto* rail = object->AddComponent<LineRenderer>();
            // Points in the tile's own space, so the line moves along with the strip.
            rail->SetUseWorldSpace(false);
            auto* shape = object->AddComponent<MeshGenerator>();
            shape->points = tile.outline;
            shapes.emplace_back(shape);
            fills.push_back(fill);
            // A material of its own for each tile, so lighting up the selected one leaves its
            // neighbours alone.
            selectedFills.push_back(Material::Create(Lighter(fill->color(), 0.35f)));
        }
    }
    // Drawn once at the size of a strip, 5 by 4, in its own space. The grid lines are its
    // children, so moving this one object carries the frame and grid to another strip.
    SceneObject* frame = CreateObject("StripFrame");
    auto* line = frame->AddComponent<LineRenderer>();
    line->SetUseWorldSpace(false);
    line->SetPositions({{-2.5f, 0}, {2.5f, 0}, {2.5f, -4}, {-2.5f, -4}});
    line->SetLoop(true);
    line->SetWidth(0.03f);
    line->SetColor(Color{1, 1, 1, 0.45f});
    editor.stripFrame = Ref<LineRenderer>(line);
    // A faint grid of the arrow keys' five-step over the selected strip, for lining corners up.
    constexpr float kGrid = 0.25f;
    const auto gridLine = [&](Vec2 from, Vec2 to, bool major) {
        auto* grid = CreateObject("Grid", frame->transform())->AddComponent<LineRenderer>();
        grid->SetUseWorldSpace(false);
        grid->SetPositions({from, to});
        grid->SetWidth(major ? 0.018f : 0.01f);
        grid->SetColor(Color{1, 1, 1, major ? 0.16f : 0.08f});
    };
    // Starts at 1 and ends at 19 because the frame already draws both sides. The stronger lines
    // fall on whole units: k = 2 is x -2, k = 10 is x 0. The rows below start at 0, so there it is
    // the multiples of 4.
    for (int k = 1; k < 20; ++k) {
        const float x = -2.5f + kGrid * static_cast<float>(k);
        gridLine({x, 0}, {x, -4}, k % 4 == 2);
    }
    for (int k = 1; k < 16; ++k) {
        const float y = -kGrid * static_cast<float>(k);
        gridLine({-2.5f, y}, {2.5f, y}, k % 4 == 0);
    }
}

void BuildGoalAndShelf(const tbStage& stage, float height) {
    SceneObject* supports = CreateObject("Supports");
    // Shelf and goal hang from the bottom edge of the last strip. The shelf's centre is half its
    // thickness lower, so its top is flush with that edge.
    supports->transform()->SetPosition({0, -height, 0});
    Quad("Shelf", supports->transform(), {0, -0.12f, 0}, {5, 0.24f}, Color::FromBytes(96, 90, 120, 200));
    SceneObject* goal = CreateObject("Goal", supports->transform());
    // The same placing as in CheckGoalAndBalls: nPosX 70 puts the goal at x 1.0, and nWidth 40
    // scales it to 0.8 across. The upright scale stays 1, so a wide goal is no taller.
    const float place = static_cast<float>(stage.nPosX - 50) / 50.0f * Tile::kStripHalfWidth;
    goal->transform()->SetLocalPosition({place, -0.3f, 0});
    goal->transform()->SetLocalScale({2 * static_cast<float>(stage.nWidth) / 100.0f, 1, 1});
    // The zone's 0.92 is the gap between the lips' inner faces, and the floor's 1 reaches to their
    // outer ones. It lies at z 0.5, behind the cup.
    Quad("GoalZone", goal->transform(), {0, -0.45f, 0.5f}, {0.92f, 0.2f}, Color::FromBytes(255, 208, 90, 60));
    Quad("GoalFloor", goal->transform(), {0, -0.55f, 0}, {1, 0.1f}, kCupColor);
    // 0.16 tall and centred at -0.42, the lips have their tops at -0.34, the height the validator
    // reckons with.
    Quad("GoalLipLeft", goal->transform(), {-0.48f, -0.42f, 0}, {0.04f, 0.16f}, kCupColor);
    Quad("GoalLipRight", goal->transform(), {0.48f, -0.42f, 0}, {0.04f, 0.16f}, kCupColor);
}

void BuildBalls(const tbStage& stage) {
    const PlayLooks& looks = PlayLooks::Get();
    // Two balls lie evenly about the middle: a gap of 1.2 puts them at -0.6 and 0.6. Any other
    // count starts at 0.
    const float firstX = stage.nBallCnt == 2 ? -stage.fBallGap / 2 : 0;
    for (int order = 0; order < stage.nBallCnt && order < 2; ++order) {
        const stBall& slot = stage.sBall[static_cast<std::size_t>(order)];
        // An id of 0 is an empty slot. The other ball keeps its place, since the position comes
        // from the slot's order.
        if (slot.nId == 0) continue;
        const float radius = kBallRadius * slot.fSize;
        SceneObject* ball = CreateObject("Ball" + std::to_string(order + 1));
        // Adding the radius puts the ball's lowest point 0.15 above the top strip, whatever its
        // size.
        ball->transform()->SetPosition({firstX + stage.fBallGap * static_cast<float>(order), radius + 0.15f, -0.2f});
        // Mesh and ring are built from the same 40 points, so the ring follows the filled edge
        // exactly.
        const std::vector<Vec2> circle = ColliderOutline::CirclePath({{0, 0}, radius}, 40);
        ball->AddComponent<MeshFilter>()->SetMesh(
            engine::BuildMesh(Polygon(circle), {1, 1}, {0, 0}, TriangulationMode::Advanced));
        // The id's last digit picks the look, counted from 1: 23 takes entry 2. A last digit of 0
        // gives -1 and is clamped to the first look, and one past the end to the last. At least
        // one look must be loaded for the clamp to have a valid range.
        const int material = std::clamp(slot.nId % 10 - 1, 0, static_cast<int>(looks.ballLooks.size()) - 1);
        ball->AddComponent<MeshRenderer>()->SetMaterial(looks.ballLooks[static_cast<std::size_t>(material)]);
        auto* ring = ball->AddComponent<LineRenderer>();
        ring->SetUseWorldSpace(false);
        ring->SetPositions(circle);
        ring->SetLoop(true);
        ring->SetWidth(0.05f);
        ring->SetColor(Color::FromBytes(30, 30, 40));
    }
}

// A closed chain of camera points round a rectangle, drawn once; its points can be moved later.
void BuildLimit(const std::string& name, Rect area, Color color, float width) {
    SceneObject* object = CreateObject(name);
    auto* limit = object->AddComponent<CameraLimit>();
    limit->drawColor = color;
    // The rectangle's x and y are its lower left corner, and the corners go round from there, so
    // neighbours in the chain share a side.
    const Vec2 corners[] = {{area.x, area.y}, {area.x + area.width, area.y}, {area.x + area.width, area.y + area.height},
                            {area.x, area.y + area.height}};
    for (std::size_t k = 0; k < std::size(corners); ++k) {
        SceneObject* pointObject = CreateObject(name + "Point" + std::to_string(k + 1), object->transform());
        auto* point = pointObject->AddComponent<CameraPoint>();
        point->SetPosition({corners[k].x, corners[k].y, 0});
        point->SetCurve(limit);
    }
    // Closed before it is drawn, so the side from the fourth corner back to the first is part of
    // the line.
    limit->SetClose(true);
    auto* line = object->AddComponent<LineRenderer>();
    line->SetWidth(width);
    // In front of the tiles and balls, but behind the selection marks at -0.6 and -0.7.
    line->transform()->SetLocalPosition({0, 0, -0.4f});
    limit->DrawInto(*line);
    limit->MarkClean();
}

// For three strips the camera goes from -1.4 down to -8 and sees 5 each way, so the reach spans
// 3.6 to -13 and the first view 3.6 to -6.4. For a single strip the camera cannot move, and both
// outlines coincide.
void BuildCameraLimits(int strips) {
    const EditorLayout::PlayView view = EditorLayout::PlayViewFor(strips);
    // Everything the play camera can ever show, and what the player sees at the first tap.
    BuildLimit("CameraReach",
               {-view.halfWidth, view.lowestY - view.halfHeight, 2 * view.halfWidth,
                view.startY - view.lowestY + 2 * view.halfHeight},
               kReachColor, 0.045f);
    BuildLimit("FirstView", {-view.halfWidth, view.startY - view.halfHeight, 2 * view.halfWidth, 2 * view.halfHeight},
               kFirstViewColor, 0.025f);
}

// Takes points in world units, unlike the tiles' lines, so the selection can be drawn without
// going through a strip's transform.
LineRenderer* WorldLine(const std::string& name, float z, float width, Color color) {
    SceneObject* object = CreateObject(name);
    object->transform()->SetPosition({0, 0, z});
    auto* line = object->AddComponent<LineRenderer>();
    line->SetUseWorldSpace(true);
    line->SetWidth(width);
    line->SetColor(color);
    return line;
}

void BuildMarks(StageEditor& editor) {
    // The dark halo lies behind the white line and is wider by about 0.03 on each side, so the
    // selection shows on light and dark tiles alike.
    editor.selectionHalo = Ref<LineRenderer>(WorldLine("SelectionHalo", -0.6f, 0.11f, Color::FromBytes(20, 20, 30, 220)));
    editor.selectionLine = Ref<LineRenderer>(WorldLine("SelectionLine", -0.7f, 0.045f, Color{1, 1, 1, 1}));
    editor.handleRoot = Ref<Transform>(CreateObject("Handles")->transform());
    SceneObject* insert = Quad("InsertMark", nullptr, {0, 0, -0.9f}, {0.11f, 0.11f}, kReachColor);
    // Turned by 45 degrees, the small square becomes a diamond.
    insert->transform()->SetLocalRotation(45);
    editor.insertMark = Ref<Transform>(insert->transform());
    SceneObject* cursor = CreateObject("TryCursor");
    const Color pink = Color::FromBytes(255, 110, 170);
    Quad("Across", cursor->transform(), {0, 0, 0}, {0.42f, 0.05f}, pink);
    Quad("Along", cursor->transform(), {0, 0, 0}, {0.05f, 0.42f}, pink);
    Quad("Dot", cursor->transform(), {0, 0, -0.01f}, {0.07f, 0.07f}, Color::FromBytes(30, 20, 40));
    editor.cursor = Ref<Transform>(cursor->transform());
}

// The panel sits at the top edge of the screen, and the plate hangs down 170 from it, so the
// labels' y values are negative and must stay above -170. Each label is 680 wide in a 720 plate,
// which leaves 20 on both sides. Long text, such as a status that lists many strips, shrinks to
// fit.
void BuildHeader(ui::Builder& ui, Transform* root, StageEditor& editor) {
    const auto top = ui.Panel(root, {.name = "Header", .pos = {0, Define::SCREEN_HEIGHT / 2}, .depth = 10});
    ui.Sprite(top, {.name = "Plate", .size = {720, 170}, .pivot = {0.5f, 1}, .sprite = "panel_dark", .color = palette::kPlate});
    const auto line = [&](const char* name, float y, int size, Color color) {
        return ui.Label(top, {.name = name,
                              .pos = {-340, y},
                              .size = {680, 44},
                              .pivot = {0, 0.5f},
                              .depth = 1,
                              .fontSize = size,
                              .color = color,
                              .alignment = ui::TextAlignment::Left,
                              .overflow = ui::TextOverflow::Shrink});
    };
    editor.lblTitle = line("lblTitle", -38, 34, palette::kGold);
    editor.lblSelection = line("lblSelection", -86, 28, palette::kText);
    editor.lblStatus = line("lblStatus", -132, 26, palette::kSoftText);
}

void BuildToolbar(ui::Builder& ui, Transform* root, StageEditor& editor) {
    // Anchored to the bottom edge, so positions in the bar count upwards: buttons at 58, help
    // lines above them at 142 and 176.
    const auto bar = ui.Panel(root, {.name = "Toolbar", .pos = {0, -Define::SCREEN_HEIGHT / 2}, .depth = 10});
    ui.Sprite(bar, {.name = "Plate", .size = {720, 196}, .pivot = {0.5f, 0}, .sprite = "panel_dark", .color = palette::kPlate});
    // Keep the space after each dot's escape. A hex escape takes in as many hex digits as follow,
    // so a D or E straight after it would be swallowed.
    const char* help[] = {"Arrows move a corner (Shift: x5)  \xC2\xB7  Tab next corner  \xC2\xB7  N / P next tile",
                          "Ins add corner  \xC2\xB7  Del remove  \xC2\xB7  drag a handle  \xC2\xB7  Esc quit"};
    for (std::size_t k = 0; k < std::size(help); ++k) {
        ui.Label(bar, {.name = "lblHelp" + std::to_string(k + 1),
                       .pos = {0, 176 - 34 * static_cast<float>(k)},
                       .size = {690, 34},
                       .depth = 1,
                       .text = help[k],
                       .fontSize = 23,
                       .color = palette::kMuted,
                       .overflow = ui::TextOverflow::Shrink});
    }
    struct Tool {
        const char* name;
        const char* caption;
        const char* sprite;
        const char* message;
    };
    // The last entry names the StageEditor method the click calls. It is plain text, so a method
    // renamed there has to be renamed here as well, and the compiler will not point it out.
    const Tool tools[] = {{"btnUndo", "Undo  Ctrl+Z", "btn_gray", "OnClickUndo"},
                          {"btnRebuild", "Rebuild  R", "btn_blue", "OnClickRebuild"},
                          {"btnTry", "Try  T", "btn_blue", "OnClickTry"},
                          {"btnSave", "Save  S", "btn_green", "OnClickSave"}};
    for (std::size_t k = 0; k < std::size(tools); ++k) {
        panel_kit::Button(ui, bar,
                          {.name = tools[k].name,
                           .pos = {-264 + 176 * static_cast<float>(k), 58},
                           .size = {164, 76},
                           .depth = 2,
                           .sprite = tools[k].sprite,
                           .caption = tools[k].caption,
                           .fontSize = 25,
                           .onClick = {{&editor, tools[k].message}}},
                          {.art = panel_kit::ButtonArt::Sliced});
    }
}

}  // namespace

EditorLayout::PlayView EditorLayout::PlayViewFor(int strips) {
    const float height = Tile::kStripHeight * static_cast<float>(strips);
    // The float factor comes first, so the division keeps its fraction even if the screen sizes
    // are whole numbers.
    const float halfWidth = kPlayOrthoSize * Define::SCREEN_WIDTH / Define::SCREEN_HEIGHT;
    // The play camera follows the ball down but never below 4 above the shelf.
    const float lowest = std::min(kPlayCameraStartY, -height + 4);
    return {kPlayCameraStartY, lowest, halfWidth, kPlayOrthoSize};
}

void EditorLayout::Build(EditSession& session) {
    const StageDraft& draft = session.Draft();
    const tbStage* stage = TableManager::instance()->GetTbStage(draft.Stage());
    const int strips = static_cast<int>(draft.Strips().size());
    const float height = Tile::kStripHeight * static_cast<float>(strips);

    SceneObject* cameraObject = CreateObject("Main Camera");
    cameraObject->SetTag("MainCamera");
    // With the editor's half height of 5.6 this shows y 3.95 to -7.25, so the outline of the first
    // view, 3.6 to -6.4, fits with some room.
    cameraObject->transform()->SetPosition({0, -1.65f, -10});
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->SetOrthographicSize(kEditorOrthoSize);
    camera->SetBackgroundColor(kBackground);

    // Made before the helpers run, because they fill its lists and references. It keeps a plain
    // pointer to the session, which must outlive the scene.
    auto* editor = CreateObject("StageEditor")->AddComponent<StageEditor>();
    editor->session = &session;
    editor->camera = Ref<Camera>(camera);
    BuildField(height);
    BuildStrips(session, *editor);
    // A stage without a table row still shows its strips, but has no goal or balls to draw.
    if (stage) {
        BuildGoalAndShelf(*stage, height);
        BuildBalls(*stage);
    }
    BuildCameraLimits(strips);
    BuildMarks(*editor);
    ui::Builder ui;
    Transform* screen = CreateObject("EditorScreen")->transform();
    BuildHeader(ui, screen, *editor);
    BuildToolbar(ui, screen, *editor);
}
