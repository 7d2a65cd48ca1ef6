#include "editor/CameraLimit.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/EditorFixture.h"
#include "engine/render/LineRenderer.h"

namespace editor_test {
namespace {

using engine::Vec2;
using engine::Vec3;

class CameraLimitTest : public EditorTest {
protected:
    CameraLimit* limit = Make("CameraLimit")->AddComponent<CameraLimit>();

    CameraPoint* Point(const std::string& name, Vec3 at, CameraLimit* chain) {
        engine::SceneObject* object = Make(name, limit->transform());
        auto* point = object->AddComponent<CameraPoint>();
        point->SetPosition(at);
        if (chain) point->SetCurve(chain);
        return point;
    }
    static std::vector<CameraPoint*> Chain(const CameraLimit& chain) {
        std::vector<CameraPoint*> points;
        for (int k = 0; k < chain.pointCount(); ++k) points.push_back(chain[k]);
        return points;
    }
};

TEST_F(CameraLimitTest, DirtyMarksEveryChangeOfTheChainAndEveryMoveOfAPoint) {
    EXPECT_TRUE(limit->dirty());  // a new chain has not been seen yet
    limit->MarkClean();
    CameraPoint* a = Point("a", {0, 0, 0}, limit);
    EXPECT_TRUE(limit->dirty());
    CameraPoint* b = Point("b", {4, 0, 0}, limit);

    struct Step {
        const char* what;
        std::function<void()> change;
        bool dirty;
    };
    const std::vector<Step> steps{
        {"closing", [&] { limit->SetClose(true); }, true},
        {"closing again", [&] { limit->SetClose(true); }, false},
        {"opening", [&] { limit->SetClose(false); }, true},
        {"SetDirty", [&] { limit->SetDirty(); }, true},
        {"removing a point", [&] { limit->RemovePoint(a); }, true},
        {"removing it again", [&] { limit->RemovePoint(a); }, false},
        {"adding it back", [&] { limit->AddPoint(a); }, true},
    };
    for (const Step& step : steps) {
        limit->MarkClean();
        step.change();
        EXPECT_EQ(limit->dirty(), step.dirty) << step.what;
    }
    EXPECT_FALSE(limit->bClose());

    // Each frame a point compares its world position with the last one it saw.
    engine.RunFrame();  // still dirty from the last step: the points look at nothing
    limit->MarkClean();
    engine.RunFrame();
    EXPECT_TRUE(limit->dirty()) << "the first check sees the points' new positions";
    limit->MarkClean();
    engine.RunFrame();
    EXPECT_FALSE(limit->dirty()) << "nothing moved";
    EXPECT_EQ(b->lastPosition, Vec3(4, 0, 0));

    // A move while the chain is already dirty is not taken in; it shows once it is clean again.
    limit->SetDirty();
    b->SetPosition({5, 1, 0});
    engine.RunFrame();
    EXPECT_EQ(b->lastPosition, Vec3(4, 0, 0));
    limit->MarkClean();
    engine.RunFrame();
    EXPECT_TRUE(limit->dirty());
    EXPECT_EQ(b->lastPosition, Vec3(5, 1, 0));

    // Moving the parent moves both points in the world: the first to look marks the chain, and
    // the other then waits for the next clean frame.
    limit->MarkClean();
    limit->transform()->SetPosition({0, 2, 0});
    engine.RunFrame();
    EXPECT_TRUE(limit->dirty());
    EXPECT_NE(a->lastPosition == Vec3(0, 2, 0), b->lastPosition == Vec3(5, 3, 0));
}

TEST_F(CameraLimitTest, DrawsLinesBetweenConsecutivePointsAndClosesTheLoop) {
    using Line = CameraLimit::Line;
    const Vec3 p0{0, 0, 0}, p1{3, 0, 0}, p2{3, 2, 0};
    struct Case {
        int points;
        bool closed;
        std::vector<Line> lines;
    };
    const std::vector<Case> cases{
        {0, false, {}},
        {0, true, {}},
        {1, false, {}},
        {1, true, {}},
        {2, false, {{p0, p1}}},
        {3, false, {{p0, p1}, {p1, p2}}},
        {3, true, {{p0, p1}, {p1, p2}, {p2, p0}}},
    };
    const std::vector<Vec3> at{p0, p1, p2};
    auto* line = Make("Chain line")->AddComponent<engine::LineRenderer>();
    limit->drawColor = {1, 0.5f, 0, 1};
    for (const Case& c : cases) {
        auto* chain = Make("Chain")->AddComponent<CameraLimit>();
        chain->drawColor = limit->drawColor;
        for (int k = 0; k < c.points; ++k) Point("p" + std::to_string(k), at[k], chain);
        chain->SetClose(c.closed);
        const std::string what = std::to_string(c.points) + (c.closed ? " closed" : " open");
        EXPECT_EQ(chain->GetLines(), c.lines) << what;

        line->SetPositions({{9, 9}});
        chain->DrawInto(*line);
        EXPECT_EQ(line->positionCount(), c.lines.empty() ? 0 : c.points) << what;
        EXPECT_EQ(line->loop(), c.closed) << what;
        EXPECT_EQ(line->color(), limit->drawColor) << what;
        EXPECT_TRUE(line->useWorldSpace()) << what;
    }
}

TEST_F(CameraLimitTest, BinomialHelpersFollowTheirIntegerDefinitions) {
    struct Case {
        int i, n, binomial;
    };
    for (const Case& c : std::vector<Case>{{2, 4, 6}, {4, 4, 1}, {0, 4, 1}, {1, 5, 5}, {3, 6, 20}, {6, 12, 924},
                                          {5, 4, 0} /* 4! / 5! with (n - i)! as 1 */}) {
        EXPECT_EQ(CameraLimit::BinomialCoefficient(c.i, c.n), c.binomial) << c.i << " of " << c.n;
    }
    struct Fact {
        int i, value;
    };
    for (const Fact& f : std::vector<Fact>{{-3, 1}, {0, 1}, {1, 1}, {5, 120}, {12, 479001600},
                                          {13, 1932053504} /* 13! wrapped in 32 bits */}) {
        EXPECT_EQ(CameraLimit::Factoral(f.i), f.value) << f.i << "!";
    }
    // Far past 12 the wrapped factorials reach 0; the coefficient is then 0, not a crash.
    EXPECT_EQ(CameraLimit::BinomialCoefficient(34, 40), 0);
}

TEST_F(CameraLimitTest, PointsJoinTheEndOfTheirChainAndLeaveTheOldOne) {
    CameraPoint* a = Point("a", {0, 0, 0}, limit);
    CameraPoint* b = Point("b", {1, 0, 0}, limit);
    CameraPoint* c = Point("c", {2, 0, 0}, limit);
    EXPECT_EQ(Chain(*limit), (std::vector<CameraPoint*>{a, b, c}));
    EXPECT_EQ(a->curve(), limit);

    a->SetCurve(limit);  // the same chain: out and back in at the end
    EXPECT_EQ(Chain(*limit), (std::vector<CameraPoint*>{b, c, a}));
    EXPECT_EQ(limit->GetPointIndex(a), 2);

    auto* other = Make("Other")->AddComponent<CameraLimit>();
    b->SetCurve(other);
    EXPECT_EQ(Chain(*limit), (std::vector<CameraPoint*>{c, a}));
    EXPECT_EQ(Chain(*other), (std::vector<CameraPoint*>{b}));
    EXPECT_EQ(limit->GetPointIndex(b), -1);
    b->SetCurve(nullptr);
    EXPECT_EQ(other->pointCount(), 0);
    EXPECT_EQ(b->curve(), nullptr);

    // The anchor list is a copy; the indexer gives null out of range.
    std::vector<engine::Ref<CameraPoint>> anchors = limit->GetAnchorPoints();
    anchors.clear();
    EXPECT_EQ(limit->pointCount(), 2);
    EXPECT_EQ((*limit)[2], nullptr);
    EXPECT_EQ((*limit)[-1], nullptr);

    // Position accessors are the point's transform's.
    a->SetLocalPosition({1, 2, 0});
    limit->transform()->SetPosition({10, 0, 0});
    EXPECT_EQ(a->localPosition(), Vec3(1, 2, 0));
    EXPECT_EQ(a->position(), Vec3(11, 2, 0));
}

}  // namespace
}  // namespace editor_test
