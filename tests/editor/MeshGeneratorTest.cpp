#include "editor/MeshGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "editor/EditorFixture.h"
#include "engine/core/Log.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshFilter.h"

namespace editor_test {
namespace {

using engine::Vec2;
using engine::Vec3;
using PlanarMeshGenerator::MeshGenerator;

const std::vector<Vec2> kDefaultTriangle{{3, 0}, {0, 3}, {-3, 0}};
const std::vector<Vec2> kSquare{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
// Concave at (1, 1): the inside corner of the L.
const std::vector<Vec2> kLShape{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
constexpr float kEps = 1e-5f;

class MeshGeneratorTest : public EditorTest {
protected:
    /// A shape object as the editor lays one out: a rail line and the generator, which builds the
    /// default triangle as soon as it is enabled.
    MeshGenerator* Shape(const std::string& name = "Shape") {
        engine::SceneObject* object = Make(name);
        object->AddComponent<engine::LineRenderer>();
        return object->AddComponent<MeshGenerator>();
    }
    static MeshGenerator* Rebuilt(MeshGenerator* shape, std::vector<Vec2> points, bool rim = false) {
        shape->points = std::move(points);
        shape->generateRim = rim;
        shape->UserRebuildMesh();
        return shape;
    }
    static const engine::MeshData& MeshOf(const MeshGenerator* shape) {
        return *shape->GetComponent<engine::MeshFilter>()->mesh();
    }
    static std::vector<Vec2> Flat(const std::vector<Vec3>& points) {
        std::vector<Vec2> flat;
        for (const Vec3& p : points) flat.push_back(p.xy());
        return flat;
    }
    static void ExpectNear(Vec2 actual, Vec2 expected, const std::string& what) {
        EXPECT_NEAR(actual.x, expected.x, kEps) << what;
        EXPECT_NEAR(actual.y, expected.y, kEps) << what;
    }
};

TEST_F(MeshGeneratorTest, EarClippingTakesTheFirstEarEachTimeAndEmitsClockwiseTriangles) {
    struct Case {
        const char* name;
        std::vector<Vec2> points;
        std::vector<std::int32_t> tris;
    };
    const std::vector<Case> cases{
        {"default triangle", kDefaultTriangle, {2, 1, 0}},
        // Corner 0 is the first ear (next, i, prev), then the three left over come as 2, 1, 0.
        {"square", kSquare, {1, 0, 3, 3, 2, 1}},
        // Corner 3 lies on the edge from corner 5 to corner 1, which counts as inside: corner 0
        // is no ear at first, and corner 1 is taken before it.
        {"L shape", kLShape, {2, 1, 0, 3, 2, 0, 3, 0, 5, 5, 4, 3}},
        // Clockwise: no left turn anywhere, so no ear and no triangle, without an error.
        {"clockwise square", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, {}},
    };
    MeshGenerator* shape = Shape();
    for (const Case& c : cases) {
        Rebuilt(shape, c.points);
        EXPECT_EQ(shape->tris, c.tris) << c.name;
        // The mesh holder gets the corners in order and the same triangles; uv = (x, y).
        const engine::MeshData& mesh = MeshOf(shape);
        EXPECT_EQ(mesh.vertices, c.points) << c.name;
        EXPECT_EQ(mesh.uvs, c.points) << c.name;
        EXPECT_EQ(std::vector<std::int32_t>(mesh.indices.begin(), mesh.indices.end()), c.tris) << c.name;
        EXPECT_EQ(shape->numOfPolygonPointsOnLastMesh, static_cast<int>(c.points.size())) << c.name;
        for (std::size_t t = 0; t + 2 < c.tris.size(); t += 3) {
            EXPECT_LT(TwiceSignedArea(c.points[c.tris[t]], c.points[c.tris[t + 1]], c.points[c.tris[t + 2]]), 0)
                << c.name << ": triangle " << t / 3 << " is not clockwise";
        }
    }
}

TEST_F(MeshGeneratorTest, ConcavePolygonsAreCoveredExactlyByTheirTriangles) {
    // An L, a comb with two teeth and a star: every corner used, n - 2 triangles, no overlap (the
    // areas add up to the outline's).
    std::vector<Vec2> star;
    for (int k = 0; k < 10; ++k) {
        const float radius = k % 2 == 0 ? 3.0f : 1.2f;
        const float angle = static_cast<float>(k) * 36.0f * engine::kDegToRad;
        star.push_back({radius * std::cos(angle), radius * std::sin(angle)});
    }
    const std::vector<std::vector<Vec2>> shapes{
        kLShape,
        {{0, 0}, {5, 0}, {5, 3}, {4, 3}, {4, 1}, {3, 1}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}},
        star,
    };
    MeshGenerator* shape = Shape();
    for (const std::vector<Vec2>& points : shapes) {
        Rebuilt(shape, points);
        ASSERT_EQ(shape->tris.size(), 3 * (points.size() - 2)) << points.size() << " corners";
        float covered = 0;
        for (std::size_t t = 0; t < shape->tris.size(); t += 3) {
            covered -= TwiceSignedArea(points[shape->tris[t]], points[shape->tris[t + 1]], points[shape->tris[t + 2]]) / 2;
        }
        EXPECT_NEAR(covered, PolygonArea(points), 1e-4f) << points.size() << " corners";
    }
}

TEST_F(MeshGeneratorTest, RimAroundTheDefaultTriangleIsThreeVerticesPerCornerAndFeedsTheCollider) {
    MeshGenerator* shape = Rebuilt(Shape(), kDefaultTriangle, true);
    ASSERT_EQ(shape->vertices.size(), 12u);  // 3 corners + 3 rim vertices at each convex corner
    // Per corner: the quad along the incoming edge, then the rounded corner's fan; one closing
    // triangle joins the last corner, the first rim vertex and the last one.
    const std::vector<std::int32_t> expected{
        2, 1, 0,                                      // the ear
        2, 2, 0,  0, 3, 2,  4, 3, 0,   0, 5, 4,      // corner 0: starts at corner 2 itself
        5, 0, 1,  1, 6, 5,  7, 6, 1,   1, 8, 7,      // corner 1
        8, 1, 2,  2, 9, 8,  10, 9, 2,  2, 11, 10,    // corner 2
        2, 3, 11,                                     // closing
    };
    EXPECT_EQ(shape->tris, expected);

    // Corner 0 at (3, 0): out along the incoming edge's normal, the bisector, the outgoing normal.
    const float w = shape->rimWidth, d = w / std::sqrt(2.0f);
    ExpectNear(shape->vertices[3].xy(), {3, -w}, "q1");
    const Vec2 bisector = Vec2{d, d - w} / Vec2{d, d - w}.Length();
    ExpectNear(shape->vertices[4].xy(), Vec2{3, 0} + bisector * w, "q2");
    ExpectNear(shape->vertices[5].xy(), {3 + d, d}, "q3");
    for (std::size_t k = 3; k < 12; ++k) {
        const Vec2 corner = kDefaultTriangle[(k - 3) / 3];
        EXPECT_NEAR((shape->vertices[k].xy() - corner).Length(), w, kEps) << "rim vertex " << k;
    }

    // Second texture coordinates mark the rim; the mesh itself has the 12 vertices.
    for (std::size_t k = 0; k < 12; ++k) {
        EXPECT_EQ(shape->rimUV[k], k < 3 ? Vec2(0, 0) : Vec2(shape->rimFadeModifier, 0)) << k;
    }
    EXPECT_EQ(MeshOf(shape).vertices, Flat(shape->vertices));

    // The collider takes the rim's 9 outer vertices; the rail closes that outline.
    const auto* collider = shape->GetComponent<engine::PolygonCollider2D>();
    ASSERT_NE(collider, nullptr);
    const std::vector<Vec2> all = Flat(shape->vertices);
    const std::vector<Vec2> rim(all.begin() + 3, all.end());
    EXPECT_EQ(collider->points(), rim);
    std::vector<Vec2> rail = rim;
    rail.push_back(rim.front());
    EXPECT_EQ(shape->GetComponent<engine::LineRenderer>()->positions(), rail);
}

TEST_F(MeshGeneratorTest, StraightCornersGetNoRimAndConcaveOnesOneMitredVertex) {
    struct Case {
        const char* name;
        std::vector<Vec2> points;
        std::size_t rimVertices;
    };
    const std::vector<Case> cases{
        // Corner 1 lies on a straight edge (180 degrees): four convex corners of 3 each.
        {"180 degrees", {{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}}, 12},
        // Corner 1 turns straight back (0 degrees); corner 2 is concave, 0 and 3 convex.
        {"0 degrees", {{0, 0}, {2, 0}, {1, 0}, {1, 1}}, 7},
        {"L shape", kLShape, 5 * 3 + 1},
        // Every corner straight: no rim at all, and no closing triangle to a rim vertex not there.
        {"all straight", {{0, 0}, {1, 0}, {2, 0}}, 0},
    };
    MeshGenerator* shape = Shape();
    for (const Case& c : cases) {
        Rebuilt(shape, c.points, true);
        EXPECT_EQ(shape->vertices.size() - c.points.size(), c.rimVertices) << c.name;
        for (const std::int32_t index : shape->tris) {
            EXPECT_TRUE(index >= 0 && index < static_cast<int>(shape->vertices.size())) << c.name << ": " << index;
        }
    }
    Rebuilt(shape, kLShape, true);
    // The L's concave corner (1, 1) is corner 3; its mitre meets both offset edges at (1 + w, 1 + w).
    const float w = shape->rimWidth;
    const auto concave = std::find_if(shape->vertices.begin() + 6, shape->vertices.end(), [&](const Vec3& v) {
        return std::abs(v.x - (1 + w)) < kEps && std::abs(v.y - (1 + w)) < kEps;
    });
    EXPECT_NE(concave, shape->vertices.end());
}

TEST_F(MeshGeneratorTest, SetupBuildsOnlyWhenSomethingIsMissingOrJustUnlinked) {
    engine::SceneObject* object = Make("Shape");
    object->SetActive(false);
    auto* shape = object->AddComponent<MeshGenerator>();
    EXPECT_EQ(object->GetComponent<engine::MeshFilter>(), nullptr);  // not enabled yet
    object->SetActive(true);  // the enable step: holder added, default triangle, mesh built
    auto* filter = object->GetComponent<engine::MeshFilter>();
    ASSERT_NE(filter, nullptr);
    ASSERT_NE(filter->mesh(), nullptr);
    EXPECT_EQ(shape->points, kDefaultTriangle);
    EXPECT_EQ(filter->mesh()->indices, (std::vector<int>{2, 1, 0}));
    EXPECT_FALSE(shape->wasLinkedToClones);

    const auto built = filter->mesh();
    EXPECT_FALSE(shape->Setup());  // nothing missing: no second build
    EXPECT_EQ(filter->mesh(), built);
    object->SetActive(false);
    object->SetActive(true);
    EXPECT_EQ(filter->mesh(), built);

    shape->wasLinkedToClones = true;  // just unlinked from its clones: a mesh of its own
    EXPECT_TRUE(shape->Setup());
    EXPECT_NE(filter->mesh(), built);
    EXPECT_FALSE(shape->wasLinkedToClones);

    shape->points = {{0, 0}, {1, 0}};  // too few: the default triangle again
    EXPECT_TRUE(shape->Setup());
    EXPECT_EQ(shape->points, kDefaultTriangle);

    shape->linkedToClones = true;  // linked, with a mesh and nothing missing
    EXPECT_FALSE(shape->Setup());
    filter->SetMesh(std::shared_ptr<const engine::MeshData>{});  // linked without a mesh: built, and the link is remembered
    EXPECT_TRUE(shape->Setup());
    EXPECT_NE(filter->mesh(), nullptr);
    EXPECT_TRUE(shape->wasLinkedToClones);
}

TEST_F(MeshGeneratorTest, ResetAndRebuildWhenSetupHasAlreadyBuilt) {
    MeshGenerator* shape = Rebuilt(Shape(), kSquare, true);
    shape->linkedToClones = true;
    shape->rimWidth = 2;
    shape->rimFadeModifier = 4;
    shape->Reset();
    EXPECT_EQ(shape->points, kDefaultTriangle);
    EXPECT_FALSE(shape->linkedToClones);
    EXPECT_FALSE(shape->generateRim);
    EXPECT_FLOAT_EQ(shape->rimWidth, 0.7f);
    EXPECT_FLOAT_EQ(shape->rimFadeModifier, 1.5f);
    EXPECT_EQ(MeshOf(shape).indices, (std::vector<int>{2, 1, 0}));

    // A rebuild that Setup already did stops there: no collider, no rail yet.
    engine::SceneObject* fresh = Make("Fresh");
    fresh->AddComponent<engine::LineRenderer>();
    auto* other = fresh->AddComponent<MeshGenerator>();
    other->points.clear();
    other->UserRebuildMesh();
    EXPECT_EQ(fresh->GetComponent<engine::PolygonCollider2D>(), nullptr);
    EXPECT_EQ(fresh->GetComponent<engine::LineRenderer>()->positionCount(), 0);
    other->UserRebuildMesh();
    ASSERT_NE(fresh->GetComponent<engine::PolygonCollider2D>(), nullptr);
    EXPECT_EQ(fresh->GetComponent<engine::PolygonCollider2D>()->points(), kDefaultTriangle);
    EXPECT_EQ(fresh->GetComponent<engine::LineRenderer>()->positionCount(), 4);  // closed loop
}

TEST_F(MeshGeneratorTest, CollidersRefuseFewerThanThreePointsWithTheirMessage) {
    MeshGenerator* shape = Shape();
    engine::LogCapture log;
    shape->points = {{0, 0}, {1, 0}};
    shape->AddPolygonCollider();
    shape->AddEdgeCollider(0, 1);
    shape->points = kSquare;
    shape->vertices.clear();
    shape->AddPolygonCollider();
    EXPECT_EQ(log.Count("MeshGenerator needs at least 3 points to build mesh"), 3);
    EXPECT_EQ(shape->GetComponent<engine::PolygonCollider2D>(), nullptr);
    EXPECT_EQ(shape->GetComponent<engine::EdgeCollider2D>(), nullptr);
    shape->SetRail();  // no collider: the rail is left alone
    EXPECT_EQ(shape->GetComponent<engine::LineRenderer>()->positionCount(), 0);
}

TEST_F(MeshGeneratorTest, EdgeCollidersAreAddedEachTimeAndStopRays) {
    MeshGenerator* shape = Shape();
    shape->points = kSquare;
    shape->BuildMesh();  // no polygon collider, so rays meet only the edges
    engine::LogCapture log;
    shape->GenerateMeshCollider();  // no 2D collider yet, and no 3D mesh collider to add either
    EXPECT_EQ(log.Lines().size(), 1u);
    shape->AddEdgeCollider(0, 0);
    shape->AddEdgeCollider(0, 0);
    const auto edges = shape->GetObject()->GetComponents<engine::EdgeCollider2D>();
    ASSERT_EQ(edges.size(), 2u);
    EXPECT_EQ(edges[0]->points(), kSquare);  // an open chain through the corners
    EXPECT_EQ(edges[0]->fixtureCount(), 3);
    engine::Physics::SyncTransforms();
    // The bottom edge stops a ray from below; the open side (0, 1)-(0, 0) lets one through.
    const engine::RaycastHit2D bottom = engine::Physics::Raycast({0.5f, -1}, {0, 1});
    ASSERT_TRUE(bottom);
    EXPECT_NEAR(bottom.point.y, 0, 1e-4f);
    const engine::RaycastHit2D side = engine::Physics::Raycast({-1, 0.5f}, {1, 0}, 1.2f);
    EXPECT_FALSE(side);
    // Now a 2D collider blocks the 3D mesh collider: one more warning, nothing added.
    shape->GenerateMeshCollider();
    EXPECT_EQ(log.Lines().size(), 2u);
    EXPECT_NE(log.Lines()[0].text, log.Lines()[1].text);
    EXPECT_EQ(shape->GetObject()->GetComponents<engine::Collider2D>().size(), 2u);
}

TEST_F(MeshGeneratorTest, ElectricChildCopiesTheRail) {
    MeshGenerator* shape = Rebuilt(Shape(), kSquare);
    auto* rail = shape->GetComponent<engine::LineRenderer>();
    const std::vector<Vec2> closed{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
    ASSERT_EQ(rail->positions(), closed);

    engine::SceneObject* electric = Make("Electric", shape->transform());
    auto* spark = electric->AddComponent<engine::LineRenderer>();
    engine::SceneObject* decoy = Make("Electric", Make("Holder", shape->transform())->transform());
    auto* deep = decoy->AddComponent<engine::LineRenderer>();
    spark->SetPositions({{9, 9}});
    shape->UserCopyElectricPos();
    EXPECT_EQ(spark->positions(), closed);
    EXPECT_EQ(deep->positionCount(), 0);  // only a direct child counts

    // Without a line of its own the object copies nothing.
    engine::SceneObject* bare = Make("Bare");
    auto* bareShape = bare->AddComponent<MeshGenerator>();
    auto* bareSpark = Make("Electric", bare->transform())->AddComponent<engine::LineRenderer>();
    bareSpark->SetPositions({{9, 9}});
    bareShape->UserCopyElectricPos();
    EXPECT_EQ(bareSpark->positions(), (std::vector<Vec2>{{9, 9}}));
}

TEST_F(MeshGeneratorTest, GetMeshFilterAddsAHolderWithAnEmptyMesh) {
    engine::SceneObject* object = Make("Holder");
    object->SetActive(false);  // keeps the enable step from building
    auto* shape = object->AddComponent<MeshGenerator>();
    engine::MeshFilter* filter = shape->GetMeshFilter();
    ASSERT_NE(filter, nullptr);
    ASSERT_NE(filter->mesh(), nullptr);
    EXPECT_TRUE(filter->mesh()->vertices.empty());
    EXPECT_EQ(shape->GetMeshFilter(), filter);
}

TEST_F(MeshGeneratorTest, SignedAngleIsNegativeForCounterClockwiseTurnsSeenAlongMinusZ) {
    struct Case {
        Vec3 a, b, axis;
        float degrees;
    };
    const Vec3 minusZ{0, 0, -1};
    const std::vector<Case> cases{
        {{1, 0}, {0, 1}, minusZ, -90},
        {{0, 1}, {1, 0}, minusZ, 90},
        {{1, 0}, {1, 1}, minusZ, -45},
        {{1, 0}, {-1, -1}, minusZ, 135},
        {{2, 0}, {5, 0}, minusZ, 0},
        {{2, 0}, {-5, 0}, minusZ, 180},  // parallel: exactly, and the sign of 0 is +
        {{1, 0, 7}, {0, 1, -3}, minusZ, -90},  // z is dropped
        {{1, 0}, {0, 1}, {0, 0, 1}, 90},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(MeshGenerator::SignedAngleBetween(c.a, c.b, c.axis), c.degrees, 1e-4f)
            << "(" << c.a.x << ", " << c.a.y << ") to (" << c.b.x << ", " << c.b.y << ")";
    }
    EXPECT_EQ(MeshGenerator::SignedAngleBetween({2, 0}, {5, 0}, minusZ), 0.0f);
    EXPECT_EQ(MeshGenerator::SignedAngleBetween({2, 0}, {-5, 0}, minusZ), 180.0f);
}

TEST_F(MeshGeneratorTest, PointInTriangleCountsTwoEdgesOfTheFirstCornerOnly) {
    const Vec2 a{0, 0}, b{2, 0}, k{0, 2};
    struct Case {
        Vec2 q;
        bool inside;
        const char* where;
    };
    const std::vector<Case> cases{
        {{0.5f, 0.5f}, true, "inside"},
        {{1, 0}, true, "on A-B"},
        {{0, 1}, true, "on A-K"},
        {{0, 0}, true, "corner A"},
        {{1, 1}, false, "on B-K"},
        {{2, 0}, false, "corner B"},
        {{3, 3}, false, "outside"},
        {{-0.1f, 0.5f}, false, "just outside A-K"},
    };
    for (const Case& c : cases) EXPECT_EQ(MeshGenerator::PointInTri2(a, b, k, c.q), c.inside) << c.where;
    // A triangle without area holds nothing, not even its own points.
    EXPECT_FALSE(MeshGenerator::PointInTri2({0, 0}, {1, 1}, {2, 2}, {1, 1}));
    EXPECT_FALSE(MeshGenerator::PointInTri2({1, 1}, {1, 1}, {1, 1}, {1, 1}));
}

}  // namespace
}  // namespace editor_test
