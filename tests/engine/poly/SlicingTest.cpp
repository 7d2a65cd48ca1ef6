#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "engine/core/SeededRandom.h"
#include "engine/poly/Slicing.h"

namespace engine {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

Polygon UnitSquare() {
    return Polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
}
Polygon UShape() {
    return Polygon({{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}});
}
/// A tile-sized brick placed away from the origin, as a world outline.
Polygon Brick() {
    return Polygon({{4.5f, 9.6f}, {5.5f, 9.6f}, {5.5f, 10.4f}, {4.5f, 10.4f}});
}

float TotalArea(const std::vector<Polygon>& pieces) {
    float total = 0;
    for (const Polygon& piece : pieces) {
        total += piece.Area();
    }
    return total;
}

/// Every sample point of the whole lies in exactly one piece, and no piece reaches outside it.
void ExpectTiles(const Polygon& whole, const std::vector<Polygon>& pieces) {
    const Rect bounds = whole.Bounds();
    constexpr int kSteps = 23;
    for (int i = 0; i < kSteps; ++i) {
        for (int j = 0; j < kSteps; ++j) {
            // Odd fractions keep the samples off the outline's corners and straight edges.
            const Vec2 p{bounds.x + bounds.width * (i + 0.37f) / kSteps,
                         bounds.y + bounds.height * (j + 0.61f) / kSteps};
            int owners = 0;
            for (const Polygon& piece : pieces) {
                owners += piece.Contains(p) ? 1 : 0;
            }
            ASSERT_EQ(owners, whole.Contains(p) ? 1 : 0) << "at (" << p.x << ", " << p.y << ")";
        }
    }
}

/// Plays back fixed draws (then the low end of each range) and counts how many were asked for.
class ScriptedRandom final : public RandomSource {
public:
    explicit ScriptedRandom(std::vector<float> values) : m_values(std::move(values)) {}
    float Range(float min, float max) override {
        ++draws;
        EXPECT_LE(min, max);
        return m_next < m_values.size() ? m_values[m_next++] : min;
    }
    int RangeInt(int min, int) override { return min; }
    int draws = 0;

private:
    std::vector<float> m_values;
    std::size_t m_next = 0;
};

TEST(SliceByLineTest, CutsAUShapeAcrossBothArmsIntoThreePieces) {
    const Polygon u = UShape();
    const Polygon clockwiseU(std::vector<Vec2>(u.Points().rbegin(), u.Points().rend()));
    for (const Polygon& shape : {u, clockwiseU}) {
        const std::vector<Polygon> pieces = SliceByLine(shape, {-5, 2}, {1, 0});
        ASSERT_EQ(pieces.size(), 3u);
        std::vector<float> areas;
        for (const Polygon& piece : pieces) {
            EXPECT_TRUE(piece.IsSimple());
            EXPECT_GT(piece.SignedArea(), 0);
            areas.push_back(piece.Area());
        }
        std::sort(areas.begin(), areas.end());
        EXPECT_NEAR(areas[0], 1, 1e-4);  // the two arm tops
        EXPECT_NEAR(areas[1], 1, 1e-4);
        EXPECT_NEAR(areas[2], 5, 1e-4);  // the bar with the arm roots
    }
}

TEST(SliceByLineTest, SplitsASquareInHalvesAtEveryAngleThroughItsCentre) {
    for (int degrees = 0; degrees < 360; degrees += 15) {
        SCOPED_TRACE(degrees);
        const float angle = static_cast<float>(degrees) * kDegToRad;
        const Vec2 direction{std::cos(angle), std::sin(angle)};
        const std::vector<Polygon> pieces = SliceByLine(UnitSquare(), {0.5f, 0.5f}, direction);
        ASSERT_EQ(pieces.size(), 2u);
        for (const Polygon& piece : pieces) {
            EXPECT_NEAR(piece.Area(), 0.5f, 1e-4);
            // Each piece lies on one side of the line.
            float lo = 0, hi = 0;
            for (const Vec2 p : piece.Points()) {
                const float side = Cross(direction, p - Vec2{0.5f, 0.5f});
                lo = std::min(lo, side);
                hi = std::max(hi, side);
            }
            EXPECT_TRUE(lo > -1e-4f || hi < 1e-4f);
        }
    }
}

TEST(SliceByLineTest, KeepsPiecesSimpleWhenTheLineGrazesACorner) {
    // Lines passing within a few micro-units of a notch's tip: the rounding of the cut points must not
    // leave the tip poking through a piece's cut edge.
    int cuts = 0;
    for (int k = 0; k < 300; ++k) {
        const float angle = 0.3f + 0.0047f * static_cast<float>(k);
        const Vec2 direction{std::cos(angle), std::sin(angle)};
        const Vec2 tip{0.5f + 0.0001f * static_cast<float>(k % 7), 0.5f};
        const Polygon notched({{0, 0}, {1, 0}, {1, 1}, {tip.x + 0.05f, 1}, tip, {tip.x - 0.05f, 1}, {0, 1}});
        for (int offset = -5; offset <= 5; ++offset) {
            const Vec2 point = tip + Vec2{-direction.y, direction.x} * (static_cast<float>(offset) * 1e-6f);
            const std::vector<Polygon> pieces = SliceByLine(notched, point, direction);
            cuts += pieces.empty() ? 0 : 1;
            for (const Polygon& piece : pieces) {
                ASSERT_TRUE(piece.IsSimple()) << "angle " << angle << " offset " << offset;
            }
            if (!pieces.empty()) {
                ASSERT_NEAR(TotalArea(pieces), notched.Area(), 1e-5);
            }
        }
    }
    EXPECT_GT(cuts, 3000);
}

TEST(SliceByLineTest, ReturnsNothingWhenTheLineDoesNotSplit) {
    struct Row {
        std::string name;
        Vec2 point, direction;
    };
    const Row rows[] = {
        {"misses", {0, 5}, {1, 0}},
        {"runs along an edge", {0, 1}, {1, 0}},
        {"touches a corner", {1, 1}, {1, -1}},
        {"cuts off less than a sliver", {0, 1 - 1e-7f}, {1, 0}},
        {"has no direction", {0.5f, 0.5f}, {0, 0}},
        {"has a non-finite point", {NAN, 0.5f}, {1, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(SliceByLine(UnitSquare(), row.point, row.direction).empty());
    }
    EXPECT_TRUE(SliceByLine(Polygon({{0, 0}, {1, 1}, {2, 2}}), {1, 0}, {0, 1}).empty()) << "flat outline";
}

TEST(ExplodeTest, PointOutsideOrNoRoomForPiecesGivesNothing) {
    SeededRandom random(7);
    const SliceResult notch = Explode(UShape(), {1.5f, 2}, 10, random);
    EXPECT_TRUE(notch.polygons.empty());
    EXPECT_EQ(notch.point, (Vec2{1.5f, 2}));
    EXPECT_TRUE(Explode(UShape(), {-1, 1}, 10, random).polygons.empty());
    EXPECT_TRUE(Explode(UShape(), {0.5f, 0.5f}, 0, random).polygons.empty());
    EXPECT_TRUE(Explode(Polygon(), {0, 0}, 10, random).polygons.empty());
}

TEST(ExplodeTest, StaysWithinTheMaximumAndKeepsTheArea) {
    struct Shape {
        std::string name;
        Polygon polygon;
        Vec2 point;
    };
    const Shape shapes[] = {{"brick", Brick(), {5.1f, 10.1f}}, {"U", UShape(), {0.5f, 2.5f}}};
    for (const Shape& shape : shapes) {
        for (const int maxPieces : {1, 2, 3, 5, 10}) {
            for (std::uint32_t seed = 1; seed <= 25; ++seed) {
                SCOPED_TRACE(::testing::Message() << shape.name << " max " << maxPieces << " seed " << seed);
                SeededRandom random(seed);
                const SliceResult result = Explode(shape.polygon, shape.point, maxPieces, random);
                ASSERT_GE(result.polygons.size(), 1u);
                EXPECT_LE(result.polygons.size(), static_cast<std::size_t>(maxPieces));
                EXPECT_NEAR(TotalArea(result.polygons), shape.polygon.Area(), 1e-4f * shape.polygon.Area());
                for (const Polygon& piece : result.polygons) {
                    EXPECT_TRUE(piece.IsSimple());
                    EXPECT_GT(piece.SignedArea(), 0);
                }
                ExpectTiles(shape.polygon, result.polygons);
                if (shape.name == "brick") {
                    // 21 rounds of cuts across a convex brick always get there.
                    EXPECT_EQ(result.polygons.size(), static_cast<std::size_t>(maxPieces));
                }
            }
        }
    }
}

TEST(ExplodeTest, SameSeedGivesTheSameExplosion) {
    SeededRandom first(1234), second(1234), other(4321);
    const SliceResult a = Explode(Brick(), {5, 10}, 10, first);
    const SliceResult b = Explode(Brick(), {5, 10}, 10, second);
    const SliceResult c = Explode(Brick(), {5, 10}, 10, other);
    EXPECT_EQ(a.polygons, b.polygons);
    EXPECT_NE(a.polygons, c.polygons);
}

TEST(ExplodeTest, CutsEachPieceOnceARoundAndStopsAtTheMaximumMidRound) {
    // Round 1 halves the square at x = 0.5; round 2 halves the left half at x = 0.25, which reaches
    // the maximum of 3, so the right half is neither cut nor drawn for.
    ScriptedRandom random({0.5f, 0.5f, kPi / 2, 0.25f, 0.5f, kPi / 2});
    const SliceResult result = Explode(UnitSquare(), {0.9f, 0.1f}, 3, random);
    ASSERT_EQ(result.polygons.size(), 3u);
    EXPECT_EQ(random.draws, 6);
    EXPECT_NEAR(result.polygons[0].Area() + result.polygons[1].Area(), 0.5f, 1e-4);
    EXPECT_NEAR(result.polygons[0].Bounds().width, 0.25f, 1e-4);
    EXPECT_NEAR(result.polygons[2].Area(), 0.5f, 1e-4);
    EXPECT_NEAR(result.polygons[2].Bounds().x, 0.5f, 1e-4);
}

TEST(ExplodeTest, SkipsACutThatWouldGoPastTheMaximum) {
    // Cutting the U across both arms would give 3 pieces; with a maximum of 2 that cut is skipped and
    // the next round's vertical cut is used.
    ScriptedRandom random({1.5f, 2, 0, 0.5f, 0.5f, kPi / 2});
    const SliceResult result = Explode(UShape(), {2.5f, 0.5f}, 2, random);
    ASSERT_EQ(result.polygons.size(), 2u);
    EXPECT_NEAR(result.polygons[0].Area(), 1.5f, 1e-4);
    EXPECT_NEAR(result.polygons[1].Area(), 5.5f, 1e-4);
}

TEST(ExplodeTest, KeepsTheWholePolygonWhenNoCutEverSplitsIt) {
    // Every draw is the low end: a horizontal line along the bottom edge, which never splits.
    ScriptedRandom random({});
    const SliceResult result = Explode(UnitSquare(), {0.5f, 0.5f}, 10, random);
    ASSERT_EQ(result.polygons.size(), 1u);
    EXPECT_EQ(result.polygons[0], UnitSquare().Normalised());
    EXPECT_EQ(random.draws, 3 * kExplodeRounds);
}

}  // namespace
}  // namespace engine
