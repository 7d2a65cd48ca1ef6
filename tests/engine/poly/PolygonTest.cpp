/*
 * Checks the polygon type on small outlines whose results can be worked out by hand: area, bounds,
 * centroid, containment, pose conversion, normalising and the simple and convex tests. Tables of
 * named rows feed most checks, and SCOPED_TRACE reports the failing row. The concave L and U are
 * shared shapes, and reversing their points tests whether a result depends on the winding.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/poly/Polygon.h"

namespace engine {
namespace {

// Counter-clockwise, of area 3: a 2 by 1 bar with a unit square on its left end.
Polygon LShape() {
    return Polygon({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
}
// Counter-clockwise, of area 7: a 3 by 3 square less a notch 1 wide and 2 deep, open at the top.
Polygon UShape() {
    return Polygon({{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}});
}

// The same outline walked backwards, so its signed area changes sign while its shape stays.
Polygon Reversed(const Polygon& polygon) {
    return Polygon(std::vector<Vec2>(polygon.Points().rbegin(), polygon.Points().rend()));
}

// Compares each axis separately; a NaN coordinate makes it false, so a non-finite point cannot
// pass as a match.
bool Near(Vec2 a, Vec2 b) {
    return std::abs(a.x - b.x) <= 1e-5f && std::abs(a.y - b.y) <= 1e-5f;
}

/// Same outline (to within the weld distance), whichever point it starts from.
bool SameRing(const std::vector<Vec2>& a, const std::vector<Vec2>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    // Tries every rotation of a against b. Both are walked forwards, so a ring of opposite winding
    // does not match, and a test that uses this also checks the winding.
    for (std::size_t start = 0; start < a.size(); ++start) {
        bool same = true;
        for (std::size_t k = 0; k < a.size() && same; ++k) {
            same = Near(a[(start + k) % a.size()], b[k]);
        }
        if (same) {
            return true;
        }
    }
    // Reached with points only when no rotation matched. Two empty rings skip the loop and count
    // as equal, which the rows that expect nothing rely on.
    return a.empty();
}

TEST(PolygonTest, MeasuresConvexAndConcaveOutlinesInEitherWinding) {
    struct Row {
        std::string name;
        Polygon polygon;
        float signedArea;
        Rect bounds;
        Vec2 centroid;
    };
    // Centroids are area-weighted sums. For the L in x, the bar gives 2 * 1 and the square 1 *
    // 0.5, so 2.5 / 3. For the U in y, the full square gives 9 * 1.5 and the notch takes away 2 *
    // 2, so 9.5 / 7.
    const Row rows[] = {
        {"square", Polygon({{1, 1}, {3, 1}, {3, 3}, {1, 3}}), 4, {1, 1, 2, 2}, {2, 2}},
        {"clockwise square", Polygon({{1, 1}, {1, 3}, {3, 3}, {3, 1}}), -4, {1, 1, 2, 2}, {2, 2}},
        {"L", LShape(), 3, {0, 0, 2, 2}, {2.5f / 3, 2.5f / 3}},
        {"U", UShape(), 7, {0, 0, 3, 3}, {1.5f, 9.5f / 7}},
        {"clockwise U", Reversed(UShape()), -7, {0, 0, 3, 3}, {1.5f, 9.5f / 7}},
        {"far from origin",
         LShape().Translated({1000, -2000}),
         3,
         {1000, -2000, 2, 2},
         {1000 + 2.5f / 3, -2000 + 2.5f / 3}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_NEAR(row.polygon.SignedArea(), row.signedArea, 1e-4);
        EXPECT_NEAR(row.polygon.Area(), std::abs(row.signedArea), 1e-4);
        EXPECT_EQ(row.polygon.Bounds(), row.bounds);
        // In the far row a centroid summed from raw coordinates would involve products in the
        // billions, where neighbouring floats lie over a hundred apart, so this tolerance calls
        // for working relative to a nearby point or in a wider type.
        EXPECT_NEAR(row.polygon.Centroid().x, row.centroid.x, 1e-3);
        EXPECT_NEAR(row.polygon.Centroid().y, row.centroid.y, 1e-3);
    }
    EXPECT_EQ(Polygon().Area(), 0);
    EXPECT_EQ(Polygon().Bounds(), Rect{});
}

TEST(PolygonTest, ContainsFollowsConcaveOutlines) {
    struct Row {
        Vec2 point;
        bool inU, inL;
    };
    const Row rows[] = {
        {{1.5f, 0.5f}, true, true},    // bottom bar
        {{1.5f, 2.0f}, false, false},  // the notch of both
        {{0.5f, 1.5f}, true, true},    // left arm
        {{0.5f, 2.5f}, true, false},   // above the L's arm
        {{2.5f, 2.9f}, true, false},   // right arm of the U, beside the L
        {{0.5f, 1.0f}, true, true},    // level with the notch floor: the ray passes through corners
        {{2.5f, 1.0f}, true, false},   {{4.0f, 1.0f}, false, false},
        {{-1.0f, 0.5f}, false, false}, {{1.5f, 3.5f}, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "(" << row.point.x << ", " << row.point.y << ")");
        // Both windings must agree, so containment may not depend on the sign of the area.
        EXPECT_EQ(UShape().Contains(row.point), row.inU);
        EXPECT_EQ(Reversed(UShape()).Contains(row.point), row.inU);
        EXPECT_EQ(LShape().Contains(row.point), row.inL);
    }
    EXPECT_FALSE(Polygon().Contains({0, 0}));
}

TEST(PolygonTest, ConvertsBetweenLocalAndWorldCoordinates) {
    const Pose2D pose{.position = {2, 3}, .rotationDeg = 90, .scale = {2, 1}};
    const Polygon world = Polygon({{0, 0}, {1, 0}, {0, 1}}).ToWorld(pose);
    // (1, 0) is scaled to (2, 0), turned to (0, 2) and moved to (2, 5).
    EXPECT_NEAR(world.Points()[1].x, 2, 1e-5);
    EXPECT_NEAR(world.Points()[1].y, 5, 1e-5);
    // (0, 1) keeps its length under the scale, turns to (-1, 0) and moves to (1, 3), which fixes
    // the order as scale, rotation, translation.
    EXPECT_NEAR(world.Points()[2].x, 1, 1e-5);
    EXPECT_NEAR(world.Points()[2].y, 3, 1e-5);
    // The triangle's area of 0.5 is doubled by the scale of 2 along x.
    EXPECT_NEAR(world.Area(), 1, 1e-5);

    // Uneven, mirroring and rotated at once, so going back only works if every step is undone in
    // the reverse order.
    const Pose2D tilted{.position = {-4, 7.5f}, .rotationDeg = -33, .scale = {0.5f, -3}};
    const Polygon back = UShape().ToWorld(tilted).ToLocal(tilted);
    ASSERT_EQ(back.Size(), UShape().Size());
    // Points are compared index by index: the conversions must keep their order even though the
    // mirroring flips the winding.
    for (std::size_t i = 0; i < back.Size(); ++i) {
        EXPECT_NEAR(back.Points()[i].x, UShape().Points()[i].x, 1e-4);
        EXPECT_NEAR(back.Points()[i].y, UShape().Points()[i].y, 1e-4);
    }
    EXPECT_LT(UShape().ToWorld(tilted).SignedArea(), 0) << "a mirroring scale reverses the winding";

    LogCapture capture;
    // A zero scale flattens one axis and has no inverse, so the result is empty and a message is
    // logged. The capture has to exist before this call.
    EXPECT_TRUE(UShape().ToLocal({.position = {}, .rotationDeg = 0, .scale = {0, 1}}).Empty());
    EXPECT_TRUE(capture.Contains("cannot convert to local"));
}

TEST(PolygonTest, NormalisedDropsDegeneratePointsAndWindsCounterClockwise) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Row {
        std::string name;
        std::vector<Vec2> input;
        std::vector<Vec2> expected;
    };
    const std::vector<Vec2> unitSquare{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Dropping one point can expose another: once the spike's tip at (0.5, 3) is gone, (1, 1)
    // follows itself and must be welded too. A NaN point is dropped alone and the rest of the
    // outline survives.
    const Row rows[] = {
        {"already clean", unitSquare, unitSquare},
        {"clockwise", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, unitSquare},
        {"repeated points", {{0, 0}, {0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, unitSquare},
        {"collinear points", {{0, 0}, {0.25f, 0}, {0.5f, 0}, {1, 0}, {1, 0.5f}, {1, 1}, {0, 1}}, unitSquare},
        {"near-repeat within the weld", {{0, 0}, {1, 0}, {1, 1}, {1.000001f, 1}, {0, 1}}, unitSquare},
        {"spike", {{0, 0}, {1, 0}, {1, 1}, {0.5f, 3}, {1, 1}, {0, 1}}, unitSquare},
        {"non-finite point", {{0, 0}, {1, 0}, {nan, 5}, {1, 1}, {0, 1}}, unitSquare},
        {"all collinear", {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, {}},
        {"two points", {{0, 0}, {1, 0}}, {}},
        {"one point repeated", {{2, 2}, {2, 2}, {2, 2}}, {}},
        {"thinner than the weld", {{0, 0}, {1, 0}, {0.5f, 0.000005f}}, {}},
        {"empty", {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Polygon normalised = Polygon(row.input).Normalised();
        // Normalising may start the ring at another point, so only the cyclic order is compared.
        EXPECT_TRUE(SameRing(normalised.Points(), row.expected));
        EXPECT_EQ(normalised.Normalised(), normalised) << "normalising twice changes nothing";
    }
    EXPECT_TRUE(SameRing(Reversed(UShape()).Normalised().Points(), UShape().Points()));
    // A clean concave outline comes back equal by ==, not merely as the same ring.
    EXPECT_EQ(UShape().Normalised(), UShape());
}

TEST(PolygonTest, RecognisesSimpleAndConvexOutlines) {
    struct Row {
        std::string name;
        Polygon polygon;
        bool simple, convex;
    };
    // Convex here means counter-clockwise with a real turn at every corner, so a clockwise square
    // and one with a straight corner both fail. The star turns the same way at each point but goes
    // round twice, so checking turn directions alone would wrongly accept it.
    const Row rows[] = {
        {"square", Polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}}), true, true},
        {"clockwise square", Polygon({{0, 0}, {0, 1}, {1, 1}, {1, 0}}), true, false},
        {"square with a straight corner", Polygon({{0, 0}, {0.5f, 0}, {1, 0}, {1, 1}, {0, 1}}), true, false},
        {"U", UShape(), true, false},
        {"bow tie", Polygon({{0, 0}, {1, 1}, {1, 0}, {0, 1}}), false, false},
        {"star in one stroke",
         Polygon({{0, 1}, {-0.588f, -0.809f}, {0.951f, 0.309f}, {-0.951f, 0.309f}, {0.588f, -0.809f}}), false,
         false},
        {"repeated point", Polygon({{0, 0}, {1, 0}, {1, 0}, {1, 1}}), false, false},
        {"touching itself at a corner", Polygon({{0, 0}, {2, 0}, {1, 1}, {2, 2}, {0, 2}, {1, 1}}), false,
         false},
        {"flat", Polygon({{0, 0}, {1, 0}, {2, 0}}), false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Simple ignores the winding but rejects crossings, repeated points, an outline that meets
        // itself at (1, 1), and a flat one.
        EXPECT_EQ(row.polygon.IsSimple(), row.simple);
        EXPECT_EQ(row.polygon.IsConvex(), row.convex);
    }
}

}  // namespace
}  // namespace engine
