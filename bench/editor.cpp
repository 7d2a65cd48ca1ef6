// The stage editor's rebuild of a shape: triangles, the rim, the polygon collider (with its
// convex pieces and fixtures) and the rail, for a 64-corner outline.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "editor/MeshGenerator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/render/LineRenderer.h"

using namespace engine;

namespace {

constexpr int kCorners = 64;

/// 64 corners on a circle of radius 3; with waves every other corner dents in and is concave,
/// so both rim steps run.
std::vector<Vec2> Outline(bool wavy) {
    std::vector<Vec2> points;
    for (int k = 0; k < kCorners; ++k) {
        const float radius = wavy && k % 2 == 1 ? 2.7f : 3.0f;
        const float angle = static_cast<float>(k) * 360.0f / kCorners * kDegToRad;
        points.push_back({radius * std::cos(angle), radius * std::sin(angle)});
    }
    return points;
}

/// A shape with a rail and a rim, built once as the editor first shows it.
PlanarMeshGenerator::MeshGenerator* Shape(bool wavy) {
    SceneObject* object = CreateObject("Shape");
    object->AddComponent<LineRenderer>();
    auto* shape = object->AddComponent<PlanarMeshGenerator::MeshGenerator>();
    shape->points = Outline(wavy);
    shape->generateRim = true;
    shape->UserRebuildMesh();
    return shape;
}

/// Times one of the generator's operations on a fresh shape (range 0: wavy or not).
void TimeRebuild(benchmark::State& state, void (PlanarMeshGenerator::MeshGenerator::*rebuild)()) {
    Log::SetQuiet(true);
    Engine engine(EngineConfig{.fixedFrameLength = 1.0 / 60.0});
    auto* shape = Shape(state.range(0) != 0);
    for (auto _ : state) {
        (shape->*rebuild)();
        benchmark::DoNotOptimize(shape->tris.data());
    }
    state.counters["triangles"] = static_cast<double>(shape->tris.size() / 3);
}

void BM_UserRebuildMesh(benchmark::State& state) {
    TimeRebuild(state, &PlanarMeshGenerator::MeshGenerator::UserRebuildMesh);
}
BENCHMARK(BM_UserRebuildMesh)->ArgName("wavy")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The mesh alone (ear clipping and rim), without the collider and the rail.
void BM_BuildMesh(benchmark::State& state) {
    TimeRebuild(state, &PlanarMeshGenerator::MeshGenerator::BuildMesh);
}
BENCHMARK(BM_BuildMesh)->ArgName("wavy")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
