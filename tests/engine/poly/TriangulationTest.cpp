/*
 * Tests polygon triangulation by measuring the triangles it returns, with no stored index lists to
 * compare against. ConcaveShapes supplies the outlines, from a plain square to the pieces of a
 * seeded explosion, and the helpers turn an index list into areas and angles that can be bounded.
 * One test checks count, winding, position and total area in both modes; another holds Advanced to
 * the Delaunay angle bound and compares it with Legacy on a flat ellipse. Indices refer to the
 * normalised outline, so the helpers need their points in that order.
 */
#include <gtest/gtest.h>

#include "engine/poly/TestShapes.h"

#include <cmath>
#include <map>
#include <numbers>
#include <string>

#include "engine/core/SeededRandom.h"
#include "engine/poly/Slicing.h"
#include "engine/poly/Triangulation.h"

namespace engine {
namespace {

constexpr double kPi = std::numbers::pi;

struct Shape {
    std::string name;
    Polygon polygon;
};

// Corner 0 lies on the positive x axis and the rest follow counter-clockwise. The factors repeat
// by corner index: with {1, 0.4f} even corners sit at full radius and odd ones at 0.4 of it, which
// makes a star. The list must not be empty, because its size is the divisor of the modulo.
Polygon Ring(int corners, float radiusX, float radiusY, const std::vector<float>& radiusFactors = {1}) {
    std::vector<Vec2> points;
    for (int i = 0; i < corners; ++i) {
        const float angle =
            2 * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(corners);
        const float factor = radiusFactors[static_cast<std::size_t>(i) % radiusFactors.size()];
        points.push_back({radiusX * factor * std::cos(angle), radiusY * factor * std::sin(angle)});
    }
    return Polygon(std::move(points));
}

std::vector<Shape> ConcaveShapes() {
    std::vector<Shape> shapes{
        {"square", Polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}})},
        {"L", Polygon({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}})},
        {"clockwise U", Polygon({{0, 3}, {1, 3}, {1, 1}, {2, 1}, {2, 3}, {3, 3}, {3, 0}, {0, 0}})},
        {"comb", Comb()},
        {"L with collinear and repeated points",
         Polygon(
             {{0, 0}, {1, 0}, {1, 0}, {2, 0}, {2, 0.5f}, {2, 1}, {1.5f, 1}, {1, 1}, {1, 2}, {0, 2}, {0, 1}})},
        {"nearly straight reflex corner", Polygon({{0, 0}, {0.5f, 1e-4f}, {1, 0}, {1, 1}, {0, 1}})},
        {"star", Ring(10, 1, 1, {1, 0.4f})},
        {"ellipse", Ring(32, 2, 0.5f)},
        {"jagged", Ring(40, 1, 1, {1, 0.55f, 0.9f, 0.3f, 0.75f})},
    };
    SeededRandom random(3);
    const SliceResult explosion =
        Explode(Polygon({{0, 0}, {1, 0}, {1, 0.8f}, {0, 0.8f}}), {0.3f, 0.3f}, 10, random);
    for (std::size_t i = 0; i < explosion.polygons.size(); ++i) {
        shapes.push_back({"explosion piece " + std::to_string(i), explosion.polygons[i]});
    }
    return shapes;
}

// Signed: (0, 0), (1, 0), (0, 1) gives 0.5 and the reverse order gives -0.5, so the sign tells the
// winding.
double TriangleArea(Vec2 a, Vec2 b, Vec2 c) {
    return Cross(b - a, c - a) / 2.0;
}

// atan2 works on the cross and dot products as they are, so the sides need not have unit length.
// The absolute value keeps the result between 0 and a half turn, whichever of a and b comes first.
double AngleAt(Vec2 corner, Vec2 a, Vec2 b) {
    const Vec2 u = a - corner, v = b - corner;
    return std::atan2(std::abs(Cross(u, v)), Dot(u, v));
}

/// Largest sum of the two angles facing an inner edge; at most a half turn when Delaunay.
double WorstOppositeAngles(const std::vector<Vec2>& points, const std::vector<int>& indices) {
    // Keyed by directed edge: triangle (0, 1, 2) stores 1 under (2, 0) and its neighbour (0, 2, 3)
    // stores 3 under (0, 2), so the reversed pair finds the triangle across. This needs both wound
    // the same way.
    std::map<std::pair<int, int>, int> opposite;
    for (std::size_t t = 0; t < indices.size(); t += 3) {
        for (int e = 0; e < 3; ++e) {
            opposite[{indices[t + e], indices[t + (e + 1) % 3]}] = indices[t + (e + 2) % 3];
        }
    }
    double worst = 0;
    for (const auto& [edge, c] : opposite) {
        // Outline edges have no reversed twin and are skipped; a single triangle therefore yields
        // 0.
        const auto twin = opposite.find({edge.second, edge.first});
        if (twin != opposite.end()) {
            const Vec2 a = points[edge.first], b = points[edge.second];
            worst = std::max(worst, AngleAt(points[c], a, b) + AngleAt(points[twin->second], a, b));
        }
    }
    return worst;
}

double SmallestAngle(const std::vector<Vec2>& points, const std::vector<int>& indices) {
    double smallest = kPi;
    for (std::size_t t = 0; t < indices.size(); t += 3) {
        const Vec2 a = points[indices[t]], b = points[indices[t + 1]], c = points[indices[t + 2]];
        smallest = std::min({smallest, AngleAt(a, b, c), AngleAt(b, c, a), AngleAt(c, a, b)});
    }
    return smallest;
}

TEST(TriangulationTest, CoversConcaveOutlinesExactlyInBothModes) {
    for (const Shape& shape : ConcaveShapes()) {
        const std::vector<Vec2> points = shape.polygon.Normalised().Points();
        for (const TriangulationMode mode : {TriangulationMode::Legacy, TriangulationMode::Advanced}) {
            SCOPED_TRACE(shape.name + (mode == TriangulationMode::Legacy ? " legacy" : " advanced"));
            const std::vector<int> indices = Triangulate(shape.polygon, mode);
            // A simple outline of n corners splits into n - 2 triangles, so the square must give 6
            // indices.
            ASSERT_EQ(indices.size(), 3 * (points.size() - 2));
            double total = 0;
            for (std::size_t t = 0; t < indices.size(); t += 3) {
                for (int k = 0; k < 3; ++k) {
                    ASSERT_GE(indices[t + k], 0);
                    ASSERT_LT(indices[t + k], static_cast<int>(points.size()));
                }
                const Vec2 a = points[indices[t]], b = points[indices[t + 1]], c = points[indices[t + 2]];
                const double area = TriangleArea(a, b, c);
                EXPECT_GT(area, 0) << "triangle " << t / 3 << " is not counter-clockwise";
                EXPECT_TRUE(shape.polygon.Contains((a + b + c) / 3))
                    << "triangle " << t / 3 << " lies outside";
                total += area;
            }
            // A gap would lower the sum and an overlap would raise it. The tolerance scales with
            // the area, so small explosion pieces are held to the same relative error.
            EXPECT_NEAR(total, shape.polygon.Area(), 1e-5 * shape.polygon.Area());
        }
    }
}

TEST(TriangulationTest, AdvancedModeIsDelaunayWhereEarClippingIsNot) {
    for (const Shape& shape : ConcaveShapes()) {
        SCOPED_TRACE(shape.name);
        const std::vector<Vec2> points = shape.polygon.Normalised().Points();
        // The square's diagonal faces two right angles, exactly a half turn, so the bound needs a
        // little slack for rounding.
        EXPECT_LE(WorstOppositeAngles(points, Triangulate(shape.polygon, TriangulationMode::Advanced)),
                  kPi + 1e-6);
    }
    // Ear clipping fans a flat ellipse out into slivers; flipping repairs them.
    const Polygon ellipse = Ring(32, 2, 0.5f);
    const std::vector<int> legacy = Triangulate(ellipse, TriangulationMode::Legacy);
    const std::vector<int> advanced = Triangulate(ellipse, TriangulationMode::Advanced);
    EXPECT_GT(WorstOppositeAngles(ellipse.Points(), legacy), kPi + 0.1);
    EXPECT_GT(SmallestAngle(ellipse.Points(), advanced), 2 * SmallestAngle(ellipse.Points(), legacy));
}

TEST(TriangulationTest, DegenerateOutlinesGiveNoTriangles) {
    // No points, too few, all on one line, all the same, and a triangle of area 5e-13 that has to
    // count as nothing.
    const Polygon degenerate[] = {
        Polygon(),
        Polygon({{0, 0}, {1, 1}}),
        Polygon({{0, 0}, {1, 1}, {2, 2}, {3, 3}}),
        Polygon({{1, 1}, {1, 1}, {1, 1}, {1, 1}}),
        Polygon({{0, 0}, {1e-6f, 0}, {0, 1e-6f}}),
    };
    for (const Polygon& polygon : degenerate) {
        EXPECT_TRUE(Triangulate(polygon, TriangulationMode::Legacy).empty());
        EXPECT_TRUE(Triangulate(polygon, TriangulationMode::Advanced).empty());
    }
}

}  // namespace
}  // namespace engine
