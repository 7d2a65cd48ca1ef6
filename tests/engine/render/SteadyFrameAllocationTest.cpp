// A steady frame draws without touching the heap: render lists, kept outlines, line scratch and
// overlay lists reuse their storage. Allocations are counted by the benchmarks' allocator hook,
// linked into this program.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "bench/support/AllocCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/poly/PolygonMesh.h"
#include "engine/render/Camera.h"
#include "engine/render/ColliderOutline.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullBackend.h"
#include "engine/render/QuadRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlOffscreenBackend.h"

namespace engine {
namespace {

// Tiles with outlines, turning debris with glowing outlines, a line, a translucent beam and an
// overlay: what a play frame draws.
void BuildField() {
    SceneObject* cam = CreateObject("Main Camera");
    cam->transform()->SetPosition({0, -3, -10});
    cam->AddComponent<Camera>();
    CreateObject("Beam")->AddComponent<QuadRenderer>()->SetColor({1, 1, 0.6f, 0.25f});
    const Polygon shape({{-0.5f, -0.4f}, {0.5f, -0.4f}, {0.55f, 0.1f}, {0.5f, 0.4f}, {-0.5f, 0.4f}});
    const auto mesh = std::make_shared<const MeshData>(BuildMesh(shape, {1, 1}, {0, 0}, TriangulationMode::Legacy));
    const auto look = Material::Create(Color::FromBytes(200, 120, 60));
    for (int i = 0; i < 12; ++i) {
        SceneObject* tile = CreateObject("tile");
        tile->transform()->SetPosition({-2 + (i % 4) * 1.2f, -(i / 4) * 1.0f, i < 6 ? 0.0f : -0.1f});
        tile->AddComponent<MeshFilter>()->SetMesh(mesh);
        tile->AddComponent<MeshRenderer>()->SetMaterial(look);
        auto* outline = tile->AddComponent<ColliderOutline>();
        outline->SetPaths({shape.Points()});
        if (i >= 6) outline->SetLineMode(LineMode::Glow);
    }
    auto* line = CreateObject("line")->AddComponent<LineRenderer>();
    line->SetPositions({{-1, -1}, {0, -2}, {1, -1}});
    line->SetUseWorldSpace(false);
    line->SetLineMode(LineMode::Smooth);
}

// Debris turn as they fall: the kept outlines must follow without being built again.
long long AllocationsOfFrames(RenderSystem& system, const std::vector<Transform*>& debris, int frames) {
    const long long before = bench::ThreadAllocations().count;
    for (int f = 0; f < frames; ++f) {
        for (Transform* piece : debris) piece->SetRotation(static_cast<float>(f) * 7.0f);
        system.RenderFrame();
    }
    return bench::ThreadAllocations().count - before;
}

TEST(SteadyFrameAllocationTest, ASteadyFrameDrawsWithoutAllocating) {
    for (const bool offscreen : {false, true}) {
        SCOPED_TRACE(offscreen ? "offscreen" : "null backend");
        Engine engine{EngineConfig{.fixedFrameLength = 1.0 / 60}};
        std::unique_ptr<RenderBackend> backend;
        if (offscreen) backend = SdlOffscreenBackend::Create(360, 640);
        if (!backend) backend = std::make_unique<NullBackend>(360, 640);
        RenderSystem system(std::move(backend));
        system.AddOverlay([](RenderBackend& b) { b.FillRect({10, 10, 50, 20}, {0, 0, 0, 0.5f}); });
        BuildField();
        std::vector<Transform*> debris;
        for (ColliderOutline* outline : FindObjectsOfType<ColliderOutline>()) {
            if (outline->lineMode() == LineMode::Glow) debris.push_back(outline->transform());
        }
        AllocationsOfFrames(system, debris, 3);  // storage grows to its size once
        EXPECT_GT(system.LastFrameStats().triangles, 100);
        EXPECT_EQ(AllocationsOfFrames(system, debris, 10), 0);
    }
}

}  // namespace
}  // namespace engine
