#include <gtest/gtest.h>

#include "engine/ui/UILayout.h"
#include "engine/ui/UIRoot.h"

namespace engine::ui {
namespace {

TEST(UILayoutTest, GridFillsLinesInItsArrangement) {
    struct Case {
        int count, perLine;
        GridArrangement arrangement;
        std::vector<Vec2> cells;
    };
    const Vec2 cell{100, 50};
    const std::vector<Case> cases{
        {0, 3, GridArrangement::Horizontal, {}},
        {4, 3, GridArrangement::Horizontal, {{0, 0}, {100, 0}, {200, 0}, {0, -50}}},
        {4, 3, GridArrangement::Vertical, {{0, 0}, {0, -50}, {0, -100}, {100, 0}}},
        {3, 0, GridArrangement::Horizontal, {{0, 0}, {100, 0}, {200, 0}}},  // one line
        {3, 0, GridArrangement::Vertical, {{0, 0}, {0, -50}, {0, -100}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GridLayout(c.count, cell, c.perLine, c.arrangement), c.cells) << c.count << " per " << c.perLine;
    }
}

TEST(UILayoutTest, ConstrainLeavesNoGapAndPinsShortContentToTheTop) {
    const Rect view{-100, -200, 200, 400};  // x -100..100, y -200..200
    struct Case {
        Rect content;
        Vec2 shift;
    };
    const std::vector<Case> cases{
        {{-100, -600, 200, 800}, {0, 0}},     // tall, top at the view's top: fine
        {{-100, -500, 200, 800}, {0, 0}},     // scrolled part way: both edges outside
        {{-100, -700, 200, 800}, {0, 100}},   // its top below the view's: gap at the top, pushed up
        {{-100, 100, 200, 800}, {0, -300}},   // far too high: its bottom comes to the view's bottom
        {{-100, -950, 200, 800}, {0, 350}},   // far too low: its top comes to the view's top
        {{-100, -100, 200, 100}, {0, 200}},   // shorter than the view: pinned to its top
        {{-50, -600, 300, 800}, {-50, 0}},    // wider: no gap at the left edge
        {{-100, -600, 50, 800}, {0, 0}},      // narrower, already at the left
        {{0, -600, 50, 800}, {-100, 0}},      // narrower elsewhere: to the left edge
    };
    for (const Case& c : cases) {
        const Vec2 shift = ConstrainOffset(c.content, view);
        EXPECT_FLOAT_EQ(shift.x, c.shift.x) << c.content.x << "," << c.content.y;
        EXPECT_FLOAT_EQ(shift.y, c.shift.y) << c.content.x << "," << c.content.y;
    }
}

TEST(UILayoutTest, MomentumDecaysAndStops) {
    const Vec2 v{1000, 0};
    const Vec2 later = DecayMomentum(v, 0.1f);
    EXPECT_GT(later.x, 0);
    EXPECT_LT(later.x, v.x);
    Vec2 w = v;
    for (int i = 0; i < 200 && (w.x != 0 || w.y != 0); ++i) w = DecayMomentum(w, 1 / 60.0f);
    EXPECT_EQ(w, Vec2{});
}

TEST(UILayoutTest, CurvesRunFromZeroToOneAndProgressFollowsTheStyle) {
    for (const TweenEase ease : {TweenEase::Linear, TweenEase::EaseIn, TweenEase::EaseOut, TweenEase::EaseInOut,
                                 TweenEase::BounceIn, TweenEase::BounceOut}) {
        EXPECT_NEAR(EaseValue(ease, 0), 0, 1e-5) << static_cast<int>(ease);
        EXPECT_NEAR(EaseValue(ease, 1), 1, 1e-5) << static_cast<int>(ease);
        EXPECT_NEAR(EaseValue(ease, -3), 0, 1e-5);
        EXPECT_NEAR(EaseValue(ease, 7), 1, 1e-5);
    }
    EXPECT_LT(EaseValue(TweenEase::EaseIn, 0.5f), 0.5f);
    EXPECT_GT(EaseValue(TweenEase::EaseOut, 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(EaseValue(TweenEase::EaseInOut, 0.5f), 0.5f);

    EXPECT_FLOAT_EQ(TweenProgress(TweenStyle::Once, 0.5f, 2), 0.25f);
    EXPECT_FLOAT_EQ(TweenProgress(TweenStyle::Once, 5, 2), 1);
    EXPECT_FLOAT_EQ(TweenProgress(TweenStyle::Loop, 2.5f, 2), 0.25f);
    EXPECT_FLOAT_EQ(TweenProgress(TweenStyle::PingPong, 3, 2), 0.5f);  // on the way back
    EXPECT_FLOAT_EQ(TweenProgress(TweenStyle::PingPong, 1, 2), 0.5f);
    EXPECT_FLOAT_EQ(TweenProgress(TweenStyle::Once, 0, 0), 1);  // zero duration: at the end
    EXPECT_TRUE(TweenFinished(TweenStyle::Once, 2, 2));
    EXPECT_FALSE(TweenFinished(TweenStyle::Loop, 200, 2));
}

TEST(UIRootTest, TheCanvasFitsTheWindowUniformlyWithBars) {
    struct Case {
        int w, h;
        Rect view;
    };
    const std::vector<Case> cases{
        {360, 640, {0, 0, 360, 640}},
        {720, 1280, {0, 0, 720, 1280}},
        {1000, 640, {320, 0, 360, 640}},   // wide window: bars left and right
        {360, 1000, {0, 180, 360, 640}},   // tall window: bars above and below
        {1920, 1080, {656.25f, 0, 607.5f, 1080}},
    };
    for (const Case& c : cases) {
        const Rect v = UIRoot::ViewportFor(c.w, c.h);
        EXPECT_FLOAT_EQ(v.x, c.view.x) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(v.y, c.view.y) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(v.width, c.view.width) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(v.height, c.view.height) << c.w << "x" << c.h;
    }
}

}  // namespace
}  // namespace engine::ui
