/*
 * Checks the mesh built from a polygon outline. Its vertices must be the normalised outline, its
 * triangles must cover that outline in both triangulation modes, and its uvs must map the bounding
 * box to the unit square before scale and offset. An outline without area must give an empty mesh.
 */
#include <gtest/gtest.h>

#include "engine/poly/PolygonMesh.h"

namespace engine {
namespace {

TEST(PolygonMeshTest, KeepsTheOutlineAndMapsUvsFromTheBounds) {
    // An L in clockwise order, away from the origin, with a straight corner that normalising drops.
    const Polygon lShape({{3, 1}, {3, 3}, {4, 3}, {4, 2}, {5, 2}, {5, 1}, {4, 1}});
    // Normalising leaves six corners in counter-clockwise order: the straight one at (4, 1) goes.
    const Polygon outline = lShape.Normalised();
    for (const TriangulationMode mode : {TriangulationMode::Legacy, TriangulationMode::Advanced}) {
        const MeshData mesh = BuildMesh(lShape, {2, 3}, {0.1f, 0.2f}, mode);
        EXPECT_EQ(mesh.vertices, outline.Points());
        ASSERT_EQ(mesh.uvs.size(), mesh.vertices.size());
        EXPECT_EQ(mesh.indices, Triangulate(outline, mode));
        float area = 0;
        for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
            const Vec2 a = mesh.vertices[mesh.indices[t]], b = mesh.vertices[mesh.indices[t + 1]];
            // Signed triangle areas are summed, so a triangle wound clockwise would subtract and
            // miss the total of 3, the 2 by 2 bounds less a unit square.
            area += Cross(b - a, mesh.vertices[mesh.indices[t + 2]] - a) / 2;
        }
        EXPECT_NEAR(area, 3, 1e-5);
        for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
            const Vec2 v = mesh.vertices[i];
            // Bounds are (3, 1) to (5, 3): uv = (v - min) / 2 * scale + offset.
            EXPECT_NEAR(mesh.uvs[i].x, (v.x - 3) / 2 * 2 + 0.1f, 1e-6);
            EXPECT_NEAR(mesh.uvs[i].y, (v.y - 1) / 2 * 3 + 0.2f, 1e-6);
        }
    }
    const MeshData plain = BuildMesh(lShape, {1, 1}, {0, 0}, TriangulationMode::Legacy);
    const auto corner = std::find(plain.vertices.begin(), plain.vertices.end(), Vec2{4, 2});
    ASSERT_NE(corner, plain.vertices.end());
    // The inner corner (4, 2) is the centre of the bounds, so without scale or offset its uv is
    // exactly one half each way.
    EXPECT_EQ(plain.uvs[corner - plain.vertices.begin()], (Vec2{0.5f, 0.5f}));
}

TEST(PolygonMeshTest, DegenerateOutlineGivesAnEmptyMesh) {
    const MeshData mesh =
        BuildMesh(Polygon({{0, 0}, {1, 0}, {2, 0}}), {1, 1}, {0, 0}, TriangulationMode::Advanced);
    // Three collinear points normalise to nothing, so no vertices may remain without triangles.
    EXPECT_TRUE(mesh.vertices.empty());
    EXPECT_TRUE(mesh.uvs.empty());
    EXPECT_TRUE(mesh.indices.empty());
}

}  // namespace
}  // namespace engine
