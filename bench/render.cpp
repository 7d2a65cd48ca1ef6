// Frame cost of drawing a full stage: collecting and sorting the renderers, tessellating outlines,
// and (offscreen) rasterising in software.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/poly/PolygonMesh.h"
#include "engine/render/Camera.h"
#include "engine/render/ColliderOutline.h"
#include "engine/render/LineBuilder.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullBackend.h"
#include "engine/render/QuadRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlOffscreenBackend.h"

namespace {

using namespace engine;

// Four strips of ten tiles, as many debris pieces with glowing outlines, a background and the beam.
void BuildStage(int debris) {
    SceneObject* cam = CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition({0, -3, -10});
    cam->AddComponent<Camera>();
    auto background = CreateObject("Background")->AddComponent<QuadRenderer>();
    background->SetSize({6, 20});
    background->transform()->SetPosition({0, -3, 5});
    auto beam = CreateObject("Beam")->AddComponent<QuadRenderer>();
    beam->SetSize({1, 12});
    beam->SetColor({1, 1, 0.6f, 0.25f});

    const Polygon shape(
        {{-0.5f, -0.4f}, {0.5f, -0.4f}, {0.55f, 0.1f}, {0.5f, 0.4f}, {-0.5f, 0.4f}, {-0.55f, 0}});
    // The one mesh and the two materials are built once and shared by the tiles and the debris, so
    // a higher debris count adds objects and outlines to a frame, not meshes.
    const auto mesh =
        std::make_shared<const MeshData>(BuildMesh(shape, {1, 1}, {0, 0}, TriangulationMode::Legacy));
    const auto tileLook = Material::Create(Color::FromBytes(200, 120, 60));
    const auto debrisLook = Material::Create(Color::FromBytes(90, 90, 90));
    // The outline takes the same points the mesh was built from, so it follows the tile's edge.
    // Debris differs only in its name, its material, a line twice as wide (0.1 against 0.05) and
    // the glow mode.
    const auto addTile = [&](Vec3 at, bool isDebris) {
        SceneObject* tile = CreateObject(isDebris ? "Debris" : "Tile");
        tile->transform()->SetPosition(at);
        tile->AddComponent<MeshFilter>()->SetMesh(mesh);
        tile->AddComponent<MeshRenderer>()->SetMaterial(isDebris ? debrisLook : tileLook);
        auto* outline = tile->AddComponent<ColliderOutline>();
        outline->SetPaths({shape.Points()});
        outline->SetLineWidth(isDebris ? 0.1f : 0.05f);
        if (isDebris) outline->SetLineMode(LineMode::Glow);
    };
    // Five to a row, one unit apart: i = 39 lands at x = -2 + 4 = 2 and y = -7, so the 40 tiles
    // fill eight rows.
    for (int i = 0; i < 40; ++i) addTile({-2 + (i % 5) * 1.0f, -(i / 5) * 1.0f, 0}, false);
    // Nine to a row, 0.55 apart, with rows 0.6 apart: i = 119 is column 2 of row 13, at x = -1.2
    // and y = -8.3. The z of -0.1 puts debris on the camera's side of the tiles at 0.
    for (int i = 0; i < debris; ++i) addTile({-2.3f + (i % 9) * 0.55f, -0.5f - (i / 9) * 0.6f, -0.1f}, true);
}

// The argument is the number of debris pieces added to the 40 tiles. The loop calls RenderFrame
// alone and runs no engine frame, so it draws the stage as it was built.
void BM_StageFrameNullBackend(benchmark::State& state) {
    Log::SetQuiet(true);
    Engine engine{EngineConfig{.fixedFrameLength = 1.0 / 60}};
    RenderSystem system(std::make_unique<NullBackend>(360, 640));
    BuildStage(static_cast<int>(state.range(0)));
    for (auto _ : state) system.RenderFrame();
    // Read from the last frame rather than summed, so it does not grow with the iteration count.
    state.counters["triangles"] = system.LastFrameStats().triangles;
}
BENCHMARK(BM_StageFrameNullBackend)->Arg(0)->Arg(40)->Arg(120)->Unit(benchmark::kMicrosecond);

void BM_StageFrameOffscreen(benchmark::State& state) {
    Log::SetQuiet(true);
    Engine engine{EngineConfig{.fixedFrameLength = 1.0 / 60}};
    RenderSystem system(SdlOffscreenBackend::Create(360, 640));
    BuildStage(static_cast<int>(state.range(0)));
    for (auto _ : state) system.RenderFrame();
}
BENCHMARK(BM_StageFrameOffscreen)->Arg(0)->Arg(120)->Unit(benchmark::kMicrosecond);

void BM_GlowOutlineTessellation(benchmark::State& state) {
    const std::vector<Vec2> outline{{0, 0}, {64, 0}, {70, 32}, {64, 64}, {0, 64}, {-6, 32}};
    std::vector<RenderVertex> vertices;
    std::vector<int> indices;
    for (auto _ : state) {
        // Emptied each time so the output does not pile up; clear keeps the capacity, so later
        // iterations reuse the memory.
        vertices.clear();
        indices.clear();
        LineBuilder builder(vertices, indices);
        builder.Add(outline, 19.2f, {0, 0, 0, 0.2f}, true, LineJoin::Round);
        builder.Add(outline, 12.8f, {0, 0, 0, 0.3f}, true, LineJoin::Round);
        builder.Add(outline, 6.4f, {0, 0, 0, 1}, true, LineJoin::Miter);
        benchmark::DoNotOptimize(indices.data());
    }
}
BENCHMARK(BM_GlowOutlineTessellation);

}  // namespace
