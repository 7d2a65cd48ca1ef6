#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/ColliderOutline.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullBackend.h"
#include "engine/render/QuadRenderer.h"
#include "engine/render/RenderSystem.h"

namespace engine {
namespace {

// Colours tell draws apart: each quad has its own red channel.
Color Mark(int n) {
    return {n / 100.0f, 0, 0, 1};
}
int MarkOf(const NullBackend::DrawRecord& draw) {
    return static_cast<int>(draw.firstColor.r * 100 + 0.5f);
}

class RenderSystemTest : public ::testing::Test {
protected:
    RenderSystemTest() {
        auto owned = std::make_unique<NullBackend>(360, 640);
        backend = owned.get();
        system = std::make_unique<RenderSystem>(std::move(owned));
        SceneObject* cam = CreateObject("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform()->SetPosition({0, -3, -10});
        camera = cam->AddComponent<Camera>();
    }

    static QuadRenderer* Quad(int mark, Vec3 position = {}, Transform* parent = nullptr) {
        SceneObject* object = CreateObject("quad" + std::to_string(mark), parent);
        object->transform()->SetLocalPosition(position);
        auto* quad = object->AddComponent<QuadRenderer>();
        quad->SetColor(Mark(mark));
        return quad;
    }

    // The marks of this frame's draws after the camera's clear.
    std::vector<int> DrawnMarks() {
        engine.RunFrame();
        std::vector<int> marks;
        for (const auto& draw : backend->Draws()) marks.push_back(MarkOf(draw));
        return marks;
    }

    Engine engine{EngineConfig{.fixedFrameLength = 1.0 / 60}};
    NullBackend* backend = nullptr;
    std::unique_ptr<RenderSystem> system;
    Camera* camera = nullptr;
};

TEST_F(RenderSystemTest, DrawsFurtherZFirstThenOlderFirstAndSortingOrderAboveBoth) {
    Quad(1, {0, 0, 0});
    Quad(2, {0, 0, 1});      // further away: first
    Quad(3, {0, 0, -0.1f});  // nearer: last
    Quad(4, {0, 0, 0});      // same z as 1, made later: after it
    EXPECT_EQ(DrawnMarks(), (std::vector<int>{2, 1, 4, 3}));

    Quad(5, {0, 0, 5})->SetSortingOrder(1);  // a higher sorting order wins over any z
    Quad(6, {0, 0, -5})->SetSortingOrder(-1);
    EXPECT_EQ(DrawnMarks(), (std::vector<int>{6, 2, 1, 4, 3, 5}));
}

TEST_F(RenderSystemTest, ChildZAddsToTheParentsSoDebrisComesInFront) {
    SceneObject* strip = CreateObject("Block_01");
    strip->transform()->SetPosition({0, 0, 0.5f});
    QuadRenderer* tile = Quad(1, {0, 0, 0}, strip->transform());
    QuadRenderer* debris = Quad(2, {0, 0, 0}, strip->transform());
    Quad(3, {0, 0, 0.45f});  // between the strip's tiles and the debris
    EXPECT_EQ(DrawnMarks(), (std::vector<int>{1, 2, 3}));
    debris->transform()->SetLocalPosition({0, 0, -0.1f});
    EXPECT_EQ(DrawnMarks(), (std::vector<int>{1, 3, 2}));
    (void)tile;
}

TEST_F(RenderSystemTest, OnlyEnabledRenderersOnActiveLiveObjectsDraw) {
    QuadRenderer* disabled = Quad(1);
    QuadRenderer* inactive = Quad(2);
    QuadRenderer* destroyed = Quad(3);
    Quad(4);
    disabled->SetEnabled(false);
    inactive->GetObject()->SetActive(false);
    Destroy(destroyed->GetObject());  // gone at the end of the frame, and not drawn in it
    EXPECT_EQ(DrawnMarks(), (std::vector<int>{4}));

    disabled->SetEnabled(true);
    inactive->GetObject()->SetActive(true);
    EXPECT_EQ(DrawnMarks(), (std::vector<int>{1, 2, 4}));

    // A renderer without its camera draws nothing; no camera at all draws nothing.
    camera->SetEnabled(false);
    EXPECT_TRUE(DrawnMarks().empty());
    EXPECT_EQ(backend->LastClear(), system->clearColor());
}

TEST_F(RenderSystemTest, CopiesDrawAfterTheirOriginalAndShareItsMaterial) {
    auto look = Material::Create(Mark(7));
    SceneObject* tile = CreateObject("Tile");
    auto* filter = tile->AddComponent<MeshFilter>();
    filter->SetMesh(MeshData{{{0, 0}, {1, 0}, {0, 1}}, {{0, 0}, {1, 0}, {0, 1}}, {0, 1, 2}});
    tile->AddComponent<MeshRenderer>()->SetMaterial(look);
    Quad(1);

    SceneObject* piece = Instantiate(tile);
    auto* pieceRenderer = piece->GetComponent<MeshRenderer>();
    EXPECT_EQ(pieceRenderer->sharedMaterial(), look);
    EXPECT_EQ(piece->GetComponent<MeshFilter>()->mesh(), filter->mesh());  // shared until replaced
    EXPECT_EQ(DrawnMarks(), (std::vector<int>{7, 1, 7}));

    // One material changed: both renderers show it.
    look->SetColor(Mark(8));
    EXPECT_EQ(DrawnMarks(), (std::vector<int>{8, 1, 8}));
    // The piece's own copy of the look leaves the original alone.
    pieceRenderer->InstanceMaterial().SetColor(Mark(9));
    EXPECT_EQ(DrawnMarks(), (std::vector<int>{8, 1, 9}));
    // Switching the original to another material.
    tile->GetComponent<MeshRenderer>()->SetMaterial(Material::Create(Mark(5)));
    EXPECT_EQ(DrawnMarks(), (std::vector<int>{5, 1, 9}));
    // Replacing the piece's mesh leaves the original's.
    piece->GetComponent<MeshFilter>()->SetMesh(MeshData{});
    EXPECT_EQ(DrawnMarks(), (std::vector<int>{5, 1}));
    EXPECT_EQ(filter->mesh()->indices.size(), 3u);
}

TEST_F(RenderSystemTest, MaterialAlphaAndColourTintTheDraw) {
    auto look = Material::Create({0.5f, 1, 1, 0.8f});
    look->SetAlpha(0.5f);
    QuadRenderer* quad = Quad(1);
    quad->SetColor({1, 0.5f, 1, 1});
    quad->SetMaterial(look);
    engine.RunFrame();
    ASSERT_EQ(backend->Draws().size(), 1u);
    const Color c = backend->Draws()[0].firstColor;
    EXPECT_FLOAT_EQ(c.r, 0.5f);
    EXPECT_FLOAT_EQ(c.g, 0.5f);
    EXPECT_FLOAT_EQ(c.a, 0.4f);
    look->SetAlpha(0);  // fully transparent: not sent at all
    EXPECT_TRUE(DrawnMarks().empty());
}

TEST_F(RenderSystemTest, QuadLandsWhereTheCameraSeesIt) {
    // 64 pixels a unit; world (0, -3) is pixel (180, 320).
    QuadRenderer* beam = Quad(1, {1, -2, 0});
    beam->SetSize({0.5f, 2});
    beam->SetPivot({0.5f, 1});  // hangs down from its position
    beam->transform()->SetLocalScale({1, 1.5f, 1});
    engine.RunFrame();
    ASSERT_EQ(backend->Draws().size(), 1u);
    const Rect bounds = backend->Draws()[0].bounds;
    EXPECT_NEAR(bounds.x, 180 + 64 - 16, 1e-3);
    EXPECT_NEAR(bounds.y, 320 - 64, 1e-3);
    EXPECT_NEAR(bounds.width, 32, 1e-3);
    EXPECT_NEAR(bounds.height, 3 * 64, 1e-3);
}

TEST_F(RenderSystemTest, CullingMaskAndViewportLimitWhatACameraDraws) {
    Layers::Define(9, "Hidden");
    Quad(1);
    Quad(2)->GetObject()->SetLayer(9);
    camera->SetCullingMask(~Layers::GetMask({"Hidden"}));
    EXPECT_EQ(DrawnMarks(), (std::vector<int>{1}));

    camera->SetCullingMask(0xFFFFFFFFu);
    camera->SetRect({0.5f, 0, 0.5f, 1});
    camera->SetBackgroundColor(Mark(50));
    engine.RunFrame();
    // The right half is filled with the background, then both quads are cut to it.
    ASSERT_EQ(backend->Draws().size(), 3u);
    EXPECT_EQ(MarkOf(backend->Draws()[0]), 50);
    for (const auto& draw : backend->Draws()) {
        ASSERT_TRUE(draw.clip.has_value());
        EXPECT_EQ(*draw.clip, (Rect{180, 0, 180, 640}));
    }
}

TEST_F(RenderSystemTest, OverlaysDrawAfterTheWorldByOrderAndCanBeRemoved) {
    Quad(1);
    std::vector<int> calls;
    const auto overlay = [&](int mark) {
        return [&calls, mark](RenderBackend& target) {
            calls.push_back(mark);
            target.FillRect({0, 0, 10, 10}, Mark(mark));
        };
    };
    system->AddOverlay(overlay(20), 1);
    const auto middle = system->AddOverlay(overlay(30), 0);
    system->AddOverlay(overlay(40), 0);
    EXPECT_EQ(DrawnMarks(), (std::vector<int>{1, 30, 40, 20}));
    system->RemoveOverlay(middle);
    EXPECT_EQ(DrawnMarks(), (std::vector<int>{1, 40, 20}));
    EXPECT_EQ(calls, (std::vector<int>{30, 40, 20, 40, 20}));
}

TEST_F(RenderSystemTest, LinesAndOutlinesDrawOnlyWithEnoughPoints) {
    auto* line = CreateObject("line")->AddComponent<LineRenderer>();
    line->SetColor(Mark(1));
    auto* outline = CreateObject("outline")->AddComponent<ColliderOutline>();
    outline->SetColor(Mark(2));
    EXPECT_TRUE(DrawnMarks().empty());

    line->SetPositions({{0, 0}, {1, 0}});
    outline->SetPaths({{{0, 0}, {1, 0}, {1, 1}}, {{5, 5}}, {{2, 0}, {3, 0}, {3, 1}, {2, 1}}});
    EXPECT_EQ(DrawnMarks(), (std::vector<int>{1, 2}));  // an outline's paths in one draw
    EXPECT_EQ(system->LastFrameStats().drawCalls, 2);
    EXPECT_EQ(backend->Draws()[0].triangles, 2);  // one segment, square ends
}

// A camera painting the whole target is the frame's one clear; a smaller viewport still needs
// the frame's clear around it.
TEST_F(RenderSystemTest, AFrameIsClearedOnce) {
    engine.RunFrame();
    EXPECT_EQ(system->LastFrameStats().clears, 1);
    EXPECT_EQ(backend->LastClear(), camera->backgroundColor());
    camera->SetRect({0, 0, 0.5f, 1});
    engine.RunFrame();
    EXPECT_EQ(system->LastFrameStats().clears, 1);
    EXPECT_EQ(backend->LastClear(), system->clearColor());
}

// Headless runs: frames keep running but only a screenshot draws.
TEST_F(RenderSystemTest, WithoutDrawingEveryFrameOnlyScreenshotsDraw) {
    Quad(1);
    system->SetDrawEveryFrame(false);
    engine.RunFrames(3);
    EXPECT_EQ(system->FramesDrawn(), 0);
    EXPECT_EQ(backend->FramesEnded(), 0);
    EXPECT_TRUE(backend->Draws().empty());
    EXPECT_FALSE(system->SaveScreenshot("/tmp/never.png"));  // the null backend keeps no pixels
    EXPECT_EQ(system->FramesDrawn(), 1);
    EXPECT_EQ(backend->Draws().size(), 1u);
}

// A window shows a still picture without drawing it again, and shows every change in the frame it
// happens: whatever draws differently (place, colour, what is there, the target) is drawn.
TEST_F(RenderSystemTest, WithUnchangedFramesSkippedEveryChangeIsShownInItsOwnFrame) {
    backend->SetSkipUnchangedFrames(true);
    QuadRenderer* quad = Quad(1);
    Quad(2, {1, 0, 0});
    const auto shownInOneFrame = [&] {
        const int before = backend->FramesEnded();
        engine.RunFrame();
        return backend->FramesEnded() - before;
    };
    EXPECT_EQ(shownInOneFrame(), 1);  // the first picture
    engine.RunFrames(5);
    EXPECT_EQ(backend->FramesEnded(), 1);
    EXPECT_EQ(backend->FramesShown(), 1);
    EXPECT_EQ(system->FramesDrawn(), 6);  // still built, to be compared
    EXPECT_EQ(system->LastFrameStats().drawCalls, 2);

    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    int overlay = 0;
    const std::vector<Change> changes{
        {"a move", [&] { quad->transform()->SetPosition({0.5f, 0, 0}); }},
        {"a colour", [&] { quad->SetColor(Mark(7)); }},
        {"a hidden object", [&] { quad->GetObject()->SetActive(false); }},
        {"it back", [&] { quad->GetObject()->SetActive(true); }},
        {"the camera's background", [&] { camera->SetBackgroundColor({0, 0, 1, 1}); }},
        {"an overlay", [&] { overlay = system->AddOverlay([](RenderBackend& b) { b.FillRect({0, 0, 10, 10}, {}); }); }},
        {"the overlay gone", [&] { system->RemoveOverlay(overlay); }},
        {"the target's size", [&] { backend->SetSize(720, 1280); }},
        {"a picture lost", [&] { backend->ForgetShownPicture(); }},
    };
    for (const Change& change : changes) {
        change.apply();
        EXPECT_EQ(shownInOneFrame(), 1) << change.what;
        EXPECT_EQ(shownInOneFrame(), 0) << "after " << change.what;
    }
    // What was shown last is what the frame asked for.
    EXPECT_EQ(backend->LastClear(), (Color{0, 0, 1, 1}));
    EXPECT_EQ(DrawnMarks(), (std::vector<int>{7, 2}));

    // A screenshot draws the still picture even though the frame is not shown again for it.
    const int shown = backend->FramesEnded();
    EXPECT_FALSE(system->SaveScreenshot("/tmp/never.png"));
    EXPECT_EQ(backend->Draws().size(), 2u);
    EXPECT_EQ(backend->FramesEnded(), shown + 1);
}

// An outline built once follows its object and is built anew when its paths or width change.
TEST_F(RenderSystemTest, AKeptOutlineMovesWithItsObjectAndFollowsItsChanges) {
    auto* outline = CreateObject("outline")->AddComponent<ColliderOutline>();
    outline->SetPaths({{{0, 0}, {1, 0}, {1, 1}, {0, 1}}});
    const auto bounds = [&] {
        engine.RunFrame();
        return backend->Draws().at(0).bounds;
    };
    const Rect first = bounds();
    outline->transform()->SetPosition({1, 0, 0});
    outline->transform()->SetRotation(90);
    const Rect turned = bounds();
    // Turned a quarter about its corner and moved a unit right: it now spans x 0..1 again.
    EXPECT_NEAR(turned.x, first.x, 0.01f);
    EXPECT_NEAR(turned.width, first.width, 0.01f);
    outline->SetPaths({{{0, 0}, {2, 0}, {2, 1}, {0, 1}}});
    EXPECT_NEAR(bounds().height, first.width + 64, 0.01f);  // 64 pixels a unit
    outline->SetLineWidth(0.5f);
    EXPECT_GT(bounds().width, first.width + 20);
}

// A round outline reads round at any size: its corners are laid for its radius on screen, so no
// side strays more than a quarter pixel from the circle, and a circle drawn larger gets more.
TEST_F(RenderSystemTest, ARoundOutlineGetsCornersForItsSizeOnScreen) {
    for (const float radiusPixels : {1.0f, 6.0f, 24.0f, 30.4f, 120.0f, 1000.0f}) {
        const int n = ColliderOutline::CircleSegments(radiusPixels);
        EXPECT_GE(n, 12) << radiusPixels;
        EXPECT_LE(radiusPixels * (1 - std::cos(std::numbers::pi_v<float> / static_cast<float>(n))), 0.25f)
            << radiusPixels;
    }
    EXPECT_LT(ColliderOutline::CircleSegments(24), ColliderOutline::CircleSegments(120));

    auto* outline = CreateObject("outline")->AddComponent<ColliderOutline>();
    outline->SetCircles({{{0, 0}, 0.4f}});
    const auto triangles = [&](float scale) {
        outline->transform()->SetLocalScale({scale, scale, 1});
        engine.RunFrame();
        return backend->Draws().at(0).triangles;
    };
    const int small = triangles(0.5f);  // 12.8 pixels across its radius at 64 pixels a unit
    const int large = triangles(5);
    EXPECT_GT(large, small);
    // A stretched outline is laid for its larger side.
    outline->transform()->SetLocalScale({5, 1, 1});
    engine.RunFrame();
    EXPECT_EQ(backend->Draws().at(0).triangles, large);
}

TEST_F(RenderSystemTest, ScreenSizeFollowsTheBackendAndTheHookGoesWithTheSystem) {
    backend->SetSize(720, 1280);
    engine.RunFrame();
    EXPECT_EQ(Screen::Width(), 720);
    EXPECT_EQ(Screen::Height(), 1280);
    EXPECT_EQ(backend->FramesEnded(), 1);
    EXPECT_EQ(RenderSystem::Current(), system.get());

    system.reset();
    EXPECT_EQ(RenderSystem::Current(), nullptr);
    engine.RunFrame();  // no hook left behind to call into the freed system
}

TEST_F(RenderSystemTest, WithoutPixelsThereAreNoScreenshotsAndWithoutABackendNoCrash) {
    LogCapture capture;
    EXPECT_FALSE(system->SaveScreenshot("/tmp/never.png"));
    EXPECT_TRUE(capture.Contains("no screenshot"));

    system.reset();
    RenderSystem fallback(nullptr);  // as when the offscreen surface could not be made
    EXPECT_TRUE(capture.Contains("no backend"));
    Quad(1);
    engine.RunFrame();
    EXPECT_EQ(fallback.LastFrameStats().drawCalls, 1);
}

}  // namespace
}  // namespace engine
