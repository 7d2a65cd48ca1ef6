// The stage editor: edits of a real stage's strips with their undo, the strip file written back
// and read again with the game's own reader, the shapes rebuilt through the mesh generator, a try
// in the real play scene, and the editor run as the program runs it, with a script.
#include "stages/Edit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "editor/CameraLimit.h"
#include "editor/MeshGenerator.h"
#include "engine/core/Input.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/poly/Polygon.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Texture.h"
#include "engine/ui/UIRoot.h"
#include "play/GameScene.h"
#include "stages/editor/EditSession.h"
#include "stages/editor/EditorLayout.h"
#include "stages/editor/StageDraft.h"
#include "stages/editor/StageEditor.h"
#include "stages/editor/StripFile.h"
#include "support/GlobalState.h"
#include "support/Harness.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using engine::Vec2;

constexpr int kStage = 7;  // Block_01 over Block_02
constexpr float kStep = StageEditor::kGridStep;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A strip file as saved, read back with the game's strip reader.
std::vector<StripTile> ReadSaved(const fs::path& path) {
    const auto tiles = StripTemplates::ReadTiles(path.string(), ReadFile(path));
    return tiles ? *tiles : std::vector<StripTile>{};
}

void ExpectOutline(const std::vector<Vec2>& actual, const std::vector<Vec2>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        EXPECT_NEAR(actual[k].x, expected[k].x, 1e-4f) << "corner " << k;
        EXPECT_NEAR(actual[k].y, expected[k].y, 1e-4f) << "corner " << k;
    }
}

// A copy of the packaged strips to save into, so the real files stay as they are.
std::string CopyOfStrips(const TempDir& dir) {
    fs::copy(fs::path(Harness::PackagedResources()) / "Strips", dir.Path() / "Strips");
    return dir.Str();
}

class StageEditorTest : public ::testing::Test {
protected:
    explicit StageEditorTest(HarnessOptions options = {}) : harness(std::move(options)) {}

    void SetUp() override {
        session = std::make_unique<EditSession>(CopyOfStrips(saveRoot), scratch.Str() + "/try", EditorLayout::Build);
        std::string error;
        ASSERT_TRUE(session->Start(kStage, error)) << error;
        harness.RunFrames(2);
    }

    /// A key pressed, with "shift+" first held down for it.
    void Press(const std::string& key) {
        const bool shift = key.rfind("shift+", 0) == 0;
        if (shift) RunScript::Key("lshift", "down");
        harness.PressKey(shift ? key.substr(6) : key);
        harness.RunFrame();
        if (shift) RunScript::Key("lshift", "up");
    }
    void PressWithCtrl(const std::string& key) {
        RunScript::Key("lctrl", "down");
        harness.RunFrame();
        Press(key);
        RunScript::Key("lctrl", "up");
        harness.RunFrame();
    }
    const StageDraft& Draft() const { return session->Draft(); }
    std::vector<Vec2> Outline(int strip, int tile) const {
        return Draft().Strips()[static_cast<std::size_t>(strip)].tiles[static_cast<std::size_t>(tile)].outline;
    }
    // The editor scene's shape of a tile.
    engine::Transform* Shape(const std::string& strip, int tile) const {
        engine::SceneObject* root = engine::FindObject(strip);
        return root ? root->transform()->Find("Tile" + std::to_string(tile)) : nullptr;
    }
    fs::path Saved(const std::string& strip) const { return saveRoot.Path() / "Strips" / (strip + ".xml"); }

    TempDir saveRoot, scratch;
    Harness harness;
    std::unique_ptr<EditSession> session;
};

// Block_01's first brick, as its file holds it, then the editor's steps on its first corner.
const std::vector<Vec2> kBrick{{-2.4875f, -1.9875f}, {-1.2625f, -1.9875f}, {-1.2625f, -0.0125f}, {-2.4875f, -0.0125f}};
const std::vector<Vec2> kMoved{{-2.4875f + kStep, -1.9875f}, {-1.2625f, -1.9875f}, {-1.2625f, -0.0125f}, {-2.4875f, -0.0125f}};
const std::vector<Vec2> kInserted{{-2.4375f, -1.9875f}, {-1.85f, -1.9875f}, {-1.2625f, -1.9875f}, {-1.2625f, -0.0125f},
                                  {-2.4875f, -0.0125f}};
const std::vector<Vec2> kNotched{{-2.4375f, -1.9875f}, {-1.85f, -1.9875f + kStep}, {-1.2625f, -1.9875f},
                                 {-1.2625f, -0.0125f}, {-2.4875f, -0.0125f}};

TEST_F(StageEditorTest, MovesAndAddsCornersRebuildsTheShapeSavesTheStripAndUndoes) {
    ExpectOutline(Outline(0, 0), kBrick);
    Press("right");
    ExpectOutline(Outline(0, 0), kMoved);
    Press("insert");
    ExpectOutline(Outline(0, 0), kInserted);
    EXPECT_EQ(Draft().Selected().corner, 1);  // the new corner is the selected one
    Press("up");
    ExpectOutline(Outline(0, 0), kNotched);
    Press("r");

    // The shape's mesh, collider and rail all follow the outline.
    engine::Transform* shape = Shape("Block_01", 0);
    ASSERT_NE(shape, nullptr);
    ExpectOutline(shape->GetComponent<engine::PolygonCollider2D>()->points(), kNotched);
    std::vector<Vec2> closed = kNotched;
    closed.push_back(kNotched.front());
    ExpectOutline(shape->GetComponent<engine::LineRenderer>()->positions(), closed);
    const auto* generator = shape->GetComponent<PlanarMeshGenerator::MeshGenerator>();
    EXPECT_EQ(generator->tris.size(), 3u * (kNotched.size() - 2));
    EXPECT_EQ(shape->GetComponent<engine::MeshFilter>()->mesh()->vertices.size(), kNotched.size());

    Press("s");
    EXPECT_EQ(session->status.rfind("Saved 1 strip: Block_01 (in ", 0), 0u) << session->status;
    const auto saved = ReadSaved(Saved("Block_01"));
    ASSERT_EQ(saved.size(), 8u);
    EXPECT_EQ(saved[0].no, 0);
    ExpectOutline(saved[0].outline, kNotched);
    ExpectOutline(saved[1].outline, Outline(0, 1));  // the other tiles as they were
    // Only the edited tile's points changed: the name, title and comment stay.
    const std::string before = ReadFile(fs::path(Harness::PackagedResources()) / "Strips/Block_01.xml");
    const std::string after = ReadFile(Saved("Block_01"));
    EXPECT_EQ(after.substr(0, after.find("<Tile")), before.substr(0, before.find("<Tile")));
    EXPECT_NE(after.find("points=\"-2.4375,-1.9875 -1.85,-1.9375 -1.2625,-1.9875"), std::string::npos);
    EXPECT_EQ(ReadFile(Saved("Block_02")), ReadFile(fs::path(Harness::PackagedResources()) / "Strips/Block_02.xml"));

    // Undo takes the steps back one at a time, the shape with them.
    PressWithCtrl("z");
    ExpectOutline(Outline(0, 0), kInserted);
    ExpectOutline(shape->GetComponent<engine::PolygonCollider2D>()->points(), kInserted);
    Press("u");
    Press("u");
    ExpectOutline(Outline(0, 0), kBrick);
    EXPECT_FALSE(Draft().CanUndo());
    Press("s");
    ExpectOutline(ReadSaved(Saved("Block_01"))[0].outline, kBrick);
}

TEST_F(StageEditorTest, SelectionWalksCornersAndTilesAcrossStripsAndAClickPicksATile) {
    Press("tab");
    EXPECT_EQ(Draft().Selected(), (StageDraft::Selection{0, 0, 1}));
    Press("shift+tab");
    Press("shift+tab");
    EXPECT_EQ(Draft().Selected(), (StageDraft::Selection{0, 0, 3}));  // back past the first corner
    for (int k = 0; k < 8; ++k) Press("n");
    EXPECT_EQ(Draft().Selected().strip, 1);  // Block_01's eight tiles, then Block_02's first
    EXPECT_EQ(Draft().Selected().tile, 0);
    Press("p");
    EXPECT_EQ(Draft().Selected().strip, 0);
    EXPECT_EQ(Draft().Selected().tile, 7);

    // A click inside Block_01's tile 5 (x -1.2..0, y -4..-2 of the strip) selects it, at the
    // corner nearest the click.
    ASSERT_TRUE(harness.TapWorld(-0.3f, -2.3f));
    harness.RunFrame();
    EXPECT_EQ(Draft().Selected().strip, 0);
    EXPECT_EQ(Draft().SelectedTile().no, 5);
    EXPECT_EQ(Draft().SelectedCorner(), (Vec2{-0.0125f, -2.0125f}));
    // And one in Block_02, below, selects there.
    ASSERT_TRUE(harness.TapWorld(0.3f, -4.5f));
    harness.RunFrame();
    EXPECT_EQ(Draft().Selected().strip, 1);
    EXPECT_FALSE(Draft().CanUndo());  // selecting is no step
}

TEST_F(StageEditorTest, DraggingAHandleMovesTheCornerOnTheGridAsOneUndoStep) {
    engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    const auto screen = [&](Vec2 world) { return camera->WorldToScreenPoint({world.x, world.y, 0}); };
    Press("tab");  // away from the corner the drag picks
    engine::Input::QueuePointer(engine::PointerAction::Down, screen({-2.47f, -1.97f}));
    harness.RunFrame();
    EXPECT_EQ(Draft().Selected().corner, 0);
    ExpectOutline(Outline(0, 0), kBrick);  // picking a corner does not move it
    engine::Input::QueuePointer(engine::PointerAction::Move, screen({-2.2f, -1.8f}));
    harness.RunFrame();
    engine::Input::QueuePointer(engine::PointerAction::Move, screen({-2.03f, -1.71f}));
    harness.RunFrame();
    engine::Input::QueuePointer(engine::PointerAction::Up, screen({-2.03f, -1.71f}));
    harness.RunFrame();
    // Moved by (0.44, 0.26), rounded to whole steps: (0.45, 0.25), keeping its clearance.
    EXPECT_NEAR(Outline(0, 0)[0].x, -2.4875f + 0.45f, 1e-4f);
    EXPECT_NEAR(Outline(0, 0)[0].y, -1.9875f + 0.25f, 1e-4f);
    Press("u");
    ExpectOutline(Outline(0, 0), kBrick);
    EXPECT_FALSE(Draft().CanUndo());
}

TEST_F(StageEditorTest, RefusesAnEditThatWouldSpoilTheTileAndKeepsTheOutline) {
    struct Case {
        const char* what;
        std::vector<std::string> keys;
        const char* reason;
    };
    const Case cases[] = {
        {"past the strip's left edge", {"left"}, "-2.54, -1.99 lies outside the strip"},
        {"a brick down to two corners", {"delete", "delete"}, "at least 3 corners"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool refused = false;
        for (const std::string& key : c.keys) {
            Press(key);
            refused = refused || session->status.find("Refused") == 0;
        }
        EXPECT_TRUE(refused) << session->status;
        EXPECT_NE(session->status.find(c.reason), std::string::npos) << session->status;
        while (Draft().CanUndo()) Press("u");
        ExpectOutline(Outline(0, 0), kBrick);
    }
    // A corner dragged across the far side makes the outline cross itself.
    StageDraft draft = Draft();
    draft.Select({0, 0, 0});
    EXPECT_FALSE(draft.PlaceCorner({-1.0f, -0.5f}, true));
    EXPECT_NE(draft.Message().find("crosses itself"), std::string::npos) << draft.Message();
    ExpectOutline(draft.SelectedTile().outline, kBrick);
}

TEST_F(StageEditorTest, TriesTheEditedStageInThePlaySceneWithATapAtTheCursorAndComesBack) {
    Press("right");
    Press("insert");
    Press("up");
    const Vec2 cursor = engine::FindObject("TryCursor")->transform()->position().xy();
    Press("t");
    ASSERT_TRUE(harness.RunUntil([] { return engine::SceneManager::ActiveSceneName() == "Game"; }, 10));
    harness.RunFrames(2);
    // The play scene built the strip from the draft, not from the packaged file.
    engine::SceneObject* strip = engine::FindObject("Block_01(Clone)");
    ASSERT_NE(strip, nullptr);
    engine::Transform* tile = strip->transform()->Find("Tile0");
    ASSERT_NE(tile, nullptr);
    ExpectOutline(tile->GetComponent<engine::PolygonCollider2D>()->points(), kNotched);
    // The cursor lies on that tile; once taps count it is tapped, and blows apart.
    EXPECT_TRUE(engine::Polygon(kNotched).Contains({cursor.x, cursor.y}));
    ASSERT_TRUE(harness.RunUntil([] { return GameScene::existing() && GameScene::existing()->IS_PLAYING(); }, 120));
    ASSERT_TRUE(harness.RunUntil([&] { return strip->transform()->Find("Tile0") == nullptr; }, 30));
    EXPECT_NE(engine::FindObject("TryBanner"), nullptr);

    Press("escape");
    ASSERT_TRUE(harness.RunUntil([] { return engine::SceneManager::ActiveSceneName() == EditSession::kSceneName; }, 5));
    harness.RunFrame();
    EXPECT_FALSE(session->Trying());
    EXPECT_EQ(engine::FindObject("StageTry"), nullptr);
    EXPECT_EQ(session->status.rfind("Try with a tap at", 0), 0u) << session->status;
    EXPECT_NE(session->status.find("still in play"), std::string::npos) << session->status;
    ExpectOutline(Outline(0, 0), kNotched);  // the draft is kept across the try
    ExpectOutline(Shape("Block_01", 0)->GetComponent<engine::PolygonCollider2D>()->points(), kNotched);
    // Undo still reaches the steps made before the try.
    Press("u");
    ExpectOutline(Outline(0, 0), kInserted);
}

TEST_F(StageEditorTest, EscapeWithUnsavedChangesWarnsFirstAndQuitsOnTheSecond) {
    Press("right");
    Press("escape");
    EXPECT_FALSE(harness.Engine().QuitRequested());
    EXPECT_NE(session->status.find("Unsaved changes"), std::string::npos) << session->status;
    Press("escape");
    EXPECT_TRUE(harness.Engine().QuitRequested());
}

TEST_F(StageEditorTest, ShowsTheCameraReachAndTheFirstViewAsCameraLimitChains) {
    const EditorLayout::PlayView view = EditorLayout::PlayViewFor(2);
    for (const char* name : {"CameraReach", "FirstView"}) {
        SCOPED_TRACE(name);
        engine::SceneObject* object = engine::FindObject(name);
        ASSERT_NE(object, nullptr);
        const auto* limit = object->GetComponent<CameraLimit>();
        ASSERT_EQ(limit->pointCount(), 4);
        EXPECT_TRUE(limit->bClose());
        EXPECT_EQ(object->GetComponent<engine::LineRenderer>()->positions().size(), 4u);
        EXPECT_NEAR((*limit)[0]->position().x, -view.halfWidth, 1e-4f);
    }
    // Two strips: the camera goes down to 4 above the shelf at -8, and shows 5 below that.
    const auto* reach = engine::FindObject("CameraReach")->GetComponent<CameraLimit>();
    EXPECT_NEAR((*reach)[0]->position().y, -4.0f - 5.0f, 1e-4f);
    EXPECT_NEAR((*reach)[2]->position().y, -1.4f + 5.0f, 1e-4f);
}

// What a designer looks at, at the phone's size and in larger windows of either shape: the
// selected corner's handle in gold, the toolbar's buttons, the header over the field.
class StageEditorPictureTest : public StageEditorTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    StageEditorPictureTest()
        : StageEditorTest({.screenWidth = GetParam().first, .screenHeight = GetParam().second, .offscreen = true}) {}
};

TEST_P(StageEditorPictureTest, DrawsTheSelectedHandleTheToolbarAndTheHeader) {
    if (!harness.Offscreen()) GTEST_SKIP() << "no SDL renderer here";
    Press("insert");
    Press("shift+up");
    const auto [width, height] = GetParam();
    const std::string path =
        Harness::PicturePath("stage_editor_" + std::to_string(width) + "x" + std::to_string(height) + ".png");
    ASSERT_TRUE(harness.GetBoot().Render().SaveScreenshot(path));
    const auto picture = engine::Texture::Load(path);
    ASSERT_TRUE(picture);
    const auto at = [&](Vec2 screen) {
        return picture->PixelAt(static_cast<int>(screen.x), static_cast<int>(screen.y));
    };
    const Vec2 corner = Draft().SelectedCorner();
    const engine::Color handle =
        at(engine::Camera::main()->WorldToScreenPoint({corner.x, corner.y + StageEditor::StripTop(0), 0}));
    EXPECT_GT(handle.r, 0.85f);
    EXPECT_GT(handle.g, 0.7f);
    EXPECT_LT(handle.b, 0.55f);
    const engine::Color save = at(engine::ui::UIRoot::CanvasToScreen({-264 + 176 * 3 + 40, -640 + 58}));
    EXPECT_GT(save.g, save.r) << "the Save button is green";
    const engine::Color header = at(engine::ui::UIRoot::CanvasToScreen({300, 620}));
    EXPECT_LT(header.r + header.g + header.b, 0.6f) << "the header's plate is dark";
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, StageEditorPictureTest,
                         ::testing::Values(std::pair{360, 640}, std::pair{720, 1280}, std::pair{1000, 640}));

TEST(StripWriteTest, RewritesOnlyThePointsOfTheTilesItIsGiven) {
    const std::string xml =
        "<?xml version=\"1.0\"?>\n<Strip name=\"Block_99\" title=\"T\">\n"
        "  <!-- <Tile no=\"1\" points=\"in a comment\"/> -->\n"
        "  <Tile no=\"0\" points=\"0,0 1,0 1,1\"/>\n"
        "  <Tile no=\"1\" points=\"-1,-1 0,-1 0,0\"/>\n</Strip>\n";
    std::string error;
    const auto text = StripFile::WithOutlines(xml, {{1, {{-1.5f, -1}, {0.12345f, -1}, {-0.00001f, 0}}}}, error);
    ASSERT_TRUE(text) << error;
    EXPECT_NE(text->find("<!-- <Tile no=\"1\" points=\"in a comment\"/> -->"), std::string::npos);
    EXPECT_NE(text->find("<Tile no=\"0\" points=\"0,0 1,0 1,1\"/>"), std::string::npos);
    EXPECT_NE(text->find("<Tile no=\"1\" points=\"-1.5,-1 0.1235,-1 0,0\"/>"), std::string::npos);

    // A tile the file does not hold cannot be written into it.
    EXPECT_FALSE(StripFile::WithOutlines(xml, {{7, {{0, 0}, {1, 0}, {1, 1}}}}, error));
    EXPECT_NE(error.find("no=\"7\""), std::string::npos) << error;
}

TEST(StripWriteTest, ASaveToAFolderThatIsNotThereSaysSoAndLeavesNoFile) {
    TempDir dir;
    const std::string path = (dir.Path() / "missing" / "Block_01.xml").string();
    std::string error;
    EXPECT_FALSE(StripFile::WriteReplacing(path, "text", error));
    EXPECT_NE(error.find(dir.Str() + "/missing"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(dir.Path() / "missing"));

    // Into place over an old file, with no temporary left beside it.
    const std::string old = dir.Write("Block_01.xml", "old");
    ASSERT_TRUE(StripFile::WriteReplacing(old, "new", error)) << error;
    EXPECT_EQ(ReadFile(old), "new");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
}

TEST(StageDraftTest, UndoGoesBackNoFurtherThanItsDepth) {
    StageDraft draft = StageDraft::FromStrips(1, {{.name = "Block_01", .tiles = {{0, kBrick}}, .fileText = {}}});
    for (std::size_t k = 0; k < StageDraft::kUndoDepth + 5; ++k) ASSERT_TRUE(draft.MoveCorner({0.01f, 0}));
    std::size_t undone = 0;
    while (draft.Undo()) ++undone;
    EXPECT_EQ(undone, StageDraft::kUndoDepth);
    EXPECT_NEAR(draft.SelectedCorner().x, kBrick[0].x + 0.05f, 1e-4f);  // the five oldest steps stay
    EXPECT_EQ(draft.Message(), "Nothing to undo");
}

// The editor as `crumbala-stages edit` runs it: headless, with a script and a picture.
TEST(RunEditTest, PlaysAScriptOfKeysAndClicksSavesAndDrawsItsPicture) {
    GlobalState::Pristine().Restore();
    TempDir data, save;
    const std::string saveRoot = CopyOfStrips(save);
    const std::string script = data.Write("edit.txt",
                                          "at 0.05 key right press\n"
                                          "at 0.10 key right press\n"
                                          "at 0.15 click btnSave\n"
                                          "at 0.20 key tab press\n"
                                          "at 0.30 quit\n");
    const std::string picture = Harness::PicturePath("stage_editor_360x640.png");
    EditOptions options{.stage = kStage,
                        .script = script,
                        .screenshot = picture,
                        .headless = true,
                        .frames = 0,
                        .resources = Harness::PackagedResources(),
                        .dataDir = data.Str() + "/data",
                        .saveTo = saveRoot,
                        .executablePath = {}};
    EXPECT_EQ(RunEdit(options), 0);
    GlobalState::Pristine().Restore();
    ExpectOutline(ReadSaved(fs::path(saveRoot) / "Strips/Block_01.xml")[0].outline,
                  {{-2.3875f, -1.9875f}, {-1.2625f, -1.9875f}, {-1.2625f, -0.0125f}, {-2.4875f, -0.0125f}});
    EXPECT_TRUE(fs::exists(picture));

    // A stage the table does not hold is one line and status 2.
    options.stage = 77;
    options.screenshot.clear();
    EXPECT_EQ(RunEdit(options), 2);
    GlobalState::Pristine().Restore();
}

}  // namespace
