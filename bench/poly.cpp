// Cost of exploding a tile: the explosion itself, then a mesh and Box2D-ready convex pieces per piece.
#include <benchmark/benchmark.h>

#include "engine/poly/ConvexDecomposition.h"
#include "engine/poly/PolygonMesh.h"
#include "engine/core/SeededRandom.h"
#include "engine/poly/Slicing.h"

namespace {

using namespace engine;

/// A 1 x 0.8 brick where a stage would put it, tapped off-centre.
Polygon Brick() {
    return Polygon({{2.5f, 11.6f}, {3.5f, 11.6f}, {3.5f, 12.4f}, {2.5f, 12.4f}});
}
constexpr Vec2 kTap{3.12f, 12.05f};
constexpr int kPieces = 10;

void BM_Explode(benchmark::State& state) {
    const Polygon brick = Brick();
    SeededRandom random(1);
    for (auto _ : state) {
        SliceResult result = Explode(brick, kTap, kPieces, random);
        benchmark::DoNotOptimize(result.polygons.data());
    }
}
BENCHMARK(BM_Explode)->Unit(benchmark::kMicrosecond);

void BM_ExplodeWithMeshesAndColliders(benchmark::State& state) {
    const Polygon brick = Brick();
    SeededRandom random(1);
    for (auto _ : state) {
        const SliceResult result = Explode(brick, kTap, kPieces, random);
        for (const Polygon& piece : result.polygons) {
            MeshData mesh = BuildMesh(piece, {1, 1}, {0, 0}, TriangulationMode::Legacy);
            std::vector<Polygon> shapes = ConvexDecompose(piece);
            benchmark::DoNotOptimize(mesh.indices.data());
            benchmark::DoNotOptimize(shapes.data());
        }
    }
}
BENCHMARK(BM_ExplodeWithMeshesAndColliders)->Unit(benchmark::kMicrosecond);

}  // namespace
