#include <gtest/gtest.h>

#include "engine/poly/TestShapes.h"

#include <cmath>
#include <numbers>
#include <string>

#include "engine/poly/ConvexDecomposition.h"
#include "engine/core/SeededRandom.h"
#include "engine/poly/Slicing.h"

namespace engine {
namespace {

struct Shape {
    std::string name;
    Polygon polygon;
};

Polygon Ring(int corners, float radius, const std::vector<float>& radiusFactors = {1}) {
    std::vector<Vec2> points;
    for (int i = 0; i < corners; ++i) {
        const float angle =
            2 * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(corners);
        const float r = radius * radiusFactors[static_cast<std::size_t>(i) % radiusFactors.size()];
        points.push_back({r * std::cos(angle), r * std::sin(angle)});
    }
    return Polygon(std::move(points));
}

std::vector<Shape> Shapes() {
    std::vector<Shape> shapes{
        {"L", Polygon({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}})},
        {"U", Polygon({{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}})},
        {"comb", Comb()},
        {"circle of 40", Ring(40, 1)},
        {"star", Ring(12, 1, {1, 0.35f})},
        {"jagged", Ring(40, 1, {1, 0.55f, 0.9f, 0.3f, 0.75f})},
    };
    for (const std::uint32_t seed : {3u, 11u, 29u}) {
        SeededRandom random(seed);
        const SliceResult explosion = Explode(Ring(24, 0.5f, {1, 0.6f}), {0.1f, 0.05f}, 10, random);
        for (std::size_t i = 0; i < explosion.polygons.size(); ++i) {
            shapes.push_back(
                {"seed " + std::to_string(seed) + " piece " + std::to_string(i), explosion.polygons[i]});
        }
    }
    return shapes;
}

/// Welding can only give up thin triangles along the outline: dropping a corner that lies within
/// the weld distance of another costs at most half the weld distance times its neighbours' span.
double AllowedAreaLoss(const Polygon& polygon) {
    const Polygon outline = polygon.Normalised();
    const std::vector<Vec2>& points = outline.Points();
    double perimeter = 0;
    bool closeCorners = false;
    for (std::size_t i = 0; i < points.size(); ++i) {
        perimeter += (points[(i + 1) % points.size()] - points[i]).Length();
        for (std::size_t j = i + 1; j < points.size(); ++j) {
            closeCorners = closeCorners || (points[i] - points[j]).Length() < kConvexWeldDistance;
        }
    }
    return closeCorners ? kConvexWeldDistance * perimeter : 1e-5 * polygon.Area();
}

/// The conditions Box2D's polygon shape needs to take a piece as it is.
void ExpectBox2DReady(const Polygon& piece, int maxVertices) {
    EXPECT_TRUE(piece.IsConvex());
    EXPECT_LE(piece.Size(), static_cast<std::size_t>(maxVertices));
    EXPECT_GE(piece.Area(), kMinConvexArea);
    for (std::size_t i = 0; i < piece.Size(); ++i) {
        for (std::size_t j = i + 1; j < piece.Size(); ++j) {
            EXPECT_GE((piece.Points()[i] - piece.Points()[j]).Length(), kConvexWeldDistance);
        }
    }
}

TEST(ConvexDecompositionTest, GivesConvexPiecesWithinTheCornerLimitCoveringTheArea) {
    for (const Shape& shape : Shapes()) {
        for (const int maxVertices : {8, 4, 3}) {
            SCOPED_TRACE(::testing::Message() << shape.name << " max " << maxVertices);
            const std::vector<Polygon> pieces = ConvexDecompose(shape.polygon, maxVertices);
            ASSERT_FALSE(pieces.empty());
            double total = 0;
            for (const Polygon& piece : pieces) {
                ExpectBox2DReady(piece, maxVertices);
                EXPECT_TRUE(shape.polygon.Contains(piece.Centroid()));
                total += piece.Area();
            }
            EXPECT_LE(total, shape.polygon.Area() * (1 + 1e-5));
            EXPECT_GE(total, shape.polygon.Area() - AllowedAreaLoss(shape.polygon));
        }
    }
}

TEST(ConvexDecompositionTest, MergesAsFarAsTheLimitAllows) {
    // A small convex outline stays whole and the L needs exactly two pieces. Cutting a convex 40-gon
    // into p pieces adds 2 (p - 1) diagonal ends to its 40 corners, so 8-gons need p >= 38 / 6.
    const Polygon hexagon = Ring(6, 1);
    const std::vector<Polygon> whole = ConvexDecompose(hexagon);
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_EQ(whole[0], hexagon.Normalised());
    EXPECT_EQ(ConvexDecompose(Polygon({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}})).size(), 2u);
    const std::size_t circlePieces = ConvexDecompose(Ring(40, 1)).size();
    EXPECT_GE(circlePieces, 7u);
    EXPECT_LE(circlePieces, 12u);
    EXPECT_EQ(ConvexDecompose(Ring(40, 1), 40).size(), 1u);
}

TEST(ConvexDecompositionTest, WeldsCornersTooCloseForBox2D) {
    // A square with one corner chamfered by 1 mm: the two chamfer corners are closer than Box2D welds.
    const Polygon chamfered({{0, 0}, {1, 0}, {1, 0.999f}, {0.999f, 1}, {0, 1}});
    const std::vector<Polygon> pieces = ConvexDecompose(chamfered);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].Size(), 4u);
    ExpectBox2DReady(pieces[0], kMaxConvexVertices);
    // Dropping a corner gives up a sliver of about half a millimetre by a unit.
    EXPECT_LE(pieces[0].Area(), chamfered.Area());
    EXPECT_GT(pieces[0].Area(), chamfered.Area() - 1e-3f);
}

TEST(ConvexDecompositionTest, DegenerateOutlinesGiveNothing) {
    const Shape degenerate[] = {
        {"empty", Polygon()},
        {"collinear", Polygon({{0, 0}, {1, 1}, {2, 2}, {3, 3}})},
        {"repeated point", Polygon({{1, 1}, {1, 1}, {1, 1}})},
        {"tiny", Polygon({{0, 0}, {1e-4f, 0}, {0, 1e-4f}})},
        {"needle narrower than the weld", Polygon({{0, 0}, {1, 0}, {1, 0.001f}})},
    };
    for (const Shape& shape : degenerate) {
        SCOPED_TRACE(shape.name);
        EXPECT_TRUE(ConvexDecompose(shape.polygon).empty());
    }
}

}  // namespace
}  // namespace engine
