#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/render/LineBuilder.h"

namespace engine {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

struct Built {
    std::vector<RenderVertex> vertices;
    std::vector<int> indices;

    // Sum of unsigned triangle areas: equals the covered area only when no triangles overlap.
    float Area() const {
        float area = 0;
        for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
            const Vec2 a = vertices[indices[t]].position, b = vertices[indices[t + 1]].position;
            const Vec2 c = vertices[indices[t + 2]].position;
            area += std::fabs(Cross(b - a, c - a)) / 2;
        }
        return area;
    }
    float FarthestFrom(Vec2 p) const {
        float d = 0;
        for (const RenderVertex& v : vertices) d = std::max(d, (v.position - p).Length());
        return d;
    }
};

Built Build(std::vector<Vec2> points, float width, bool closed, LineJoin join) {
    Built built;
    LineBuilder(built.vertices, built.indices).Add(points, width, {1, 1, 1, 1}, closed, join);
    return built;
}

TEST(LineBuilderTest, ClosedSquareCoversExactlyItsBandWithMitres) {
    // A square of side 40 with a 4-pixel line: (44² − 36²) = 4 · 40 · 4 pixels, corners square.
    const std::vector<Vec2> square{{0, 0}, {40, 0}, {40, 40}, {0, 40}};
    for (const bool clockwise : {false, true}) {
        std::vector<Vec2> points = square;
        if (clockwise) std::reverse(points.begin(), points.end());
        const Built line = Build(points, 4, true, LineJoin::Miter);
        EXPECT_NEAR(line.Area(), 640, 1e-2) << "clockwise " << clockwise;
        EXPECT_NEAR(line.FarthestFrom({20, 20}), std::sqrt(2.0f) * 22, 1e-3);  // outer corner (-2, -2)
    }
}

// Arcs are polygons whose sides stay within a third of a pixel of the circle, so they cover a
// little less than the circle: at most the arc's length times that.
constexpr float kArcSlack = 0.35f;

TEST(LineBuilderTest, RoundCornersCutTheMitreCorners) {
    const Built round = Build({{0, 0}, {40, 0}, {40, 40}, {0, 40}}, 8, true, LineJoin::Round);
    // Each outer corner loses (1 − π/4) of a 4 × 4 square to its quarter circle.
    const float exact = 4 * 40 * 8 - 4 * (16 - kPi * 4);
    EXPECT_LE(round.Area(), exact + 1e-2);
    EXPECT_GE(round.Area(), exact - 4 * (kPi * 4 / 2) * kArcSlack);
    EXPECT_NEAR(round.FarthestFrom({20, 20}), std::sqrt(2.0f) * 20 + 4, 1e-3);
}

TEST(LineBuilderTest, OpenLineEndsSquareOrRound) {
    const Built square = Build({{0, 0}, {100, 0}}, 10, false, LineJoin::Miter);
    EXPECT_NEAR(square.Area(), 1000, 1e-3);
    EXPECT_EQ(square.indices.size(), 6u);
    const Built round = Build({{0, 0}, {100, 0}}, 10, false, LineJoin::Round);
    EXPECT_LE(round.Area(), 1000 + kPi * 25 + 1e-2);
    EXPECT_GE(round.Area(), 1000 + kPi * 25 - 2 * (kPi * 5) * kArcSlack);
    EXPECT_NEAR(round.FarthestFrom({50, 0}), 55, kArcSlack);
}

TEST(LineBuilderTest, SharpCornersAreBevelledInsteadOfSpiking) {
    // A turn of about 174 degrees at (100, 0): a mitre would reach ~19 half widths past it.
    const Built spike = Build({{0, 0}, {100, 0}, {0, 10}}, 4, false, LineJoin::Miter);
    float rightmost = 0;
    for (const RenderVertex& v : spike.vertices) rightmost = std::max(rightmost, v.position.x);
    EXPECT_GT(rightmost, 100);
    EXPECT_LE(rightmost, 102 + 1e-3);
}

TEST(LineBuilderTest, DegenerateInputDrawsNothingOrStaysFinite) {
    EXPECT_TRUE(Build({}, 4, true, LineJoin::Miter).indices.empty());
    EXPECT_TRUE(Build({{1, 1}, {1, 1}, {1, 1}}, 4, true, LineJoin::Miter).indices.empty());
    EXPECT_TRUE(Build({{0, 0}, {5, 0}}, 0, false, LineJoin::Miter).indices.empty());
    // A closed two-point path is drawn as one segment; repeated and non-finite points are skipped.
    EXPECT_NEAR(Build({{0, 0}, {10, 0}, {10, 0}}, 2, true, LineJoin::Miter).Area(), 20, 1e-3);
    EXPECT_NEAR(Build({{0, 0}, {NAN, 3}, {10, 0}}, 2, false, LineJoin::Miter).Area(), 20, 1e-3);
    // Doubling back on itself.
    for (const LineJoin join : {LineJoin::Miter, LineJoin::Round}) {
        const Built back = Build({{0, 0}, {10, 0}, {0, 0}}, 2, false, join);
        for (const RenderVertex& v : back.vertices) {
            EXPECT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y));
        }
        EXPECT_LE(back.FarthestFrom({5, 0}), 6 + 1e-3);
    }
}

}  // namespace
}  // namespace engine
