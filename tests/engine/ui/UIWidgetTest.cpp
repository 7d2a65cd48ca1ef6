// Labels, the atlas reader, scroll views, grids and tweens.
#include <fstream>

#include "UIFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Texture.h"
#include "engine/ui/UIAtlas.h"
#include "engine/ui/UITween.h"

namespace engine::ui {
namespace {

class UIWidgetTest : public UIFixture {};

// Each line is laid out alone with LayoutText at the label's font size, with width and height 0,
// to give reference sizes. The label must then be as wide as the wider line and exactly two lines
// high, so nothing is added between the lines.
TEST_F(UIWidgetTest, ATwoLineKoreanLabelPrintsTwoLinesOfItsWidestLine) {
    // The sizes below come from real glyphs, so without a font the test stops here and names the
    // package it needs.
    ASSERT_FALSE(Fonts::Path().empty()) << "fonts-wqy-microhei is needed";
    const auto label = build.Label(nullptr, {.name = "lbl", .text = "골드가 부족합니다\n상점으로 갈까요?", .fontSize = 40});
    const TextLayout one = LayoutText("골드가 부족합니다", 40, 0, 0, TextOverflow::ResizeFreely);
    const TextLayout two = LayoutText("상점으로 갈까요?", 40, 0, 0, TextOverflow::ResizeFreely);
    ASSERT_EQ(label->lines().size(), 2u);
    EXPECT_GT(one.printedSize.x, 200);  // nine glyphs of about 40 pixels
    EXPECT_FLOAT_EQ(label->printedSize().x, std::max(one.printedSize.x, two.printedSize.x));
    EXPECT_FLOAT_EQ(label->printedSize().y, 2 * one.printedSize.y);
    EXPECT_EQ(label->size(), label->printedSize());  // ResizeFreely takes the printed size
}

TEST_F(UIWidgetTest, LabelsWrapWordsAndHangulToTheirWidthAndShrinkOrClampToTheHeight) {
    // Here 200 is the wrap width, and the height of 0 sets no limit because ResizeHeight lets the
    // text grow downwards. This layout is also the reference for the clamped layout and the label
    // further down.
    const TextLayout words = LayoutText("one two three four five six", 32, 200, 0, TextOverflow::ResizeHeight);
    ASSERT_GT(words.lines.size(), 1u);
    for (std::size_t i = 0; i < words.lines.size(); ++i) {
        EXPECT_LE(words.lineWidths[i], 200) << words.lines[i];
        // The space at a break belongs to neither line. If one were kept, the line would measure
        // wider than it looks and centred text would sit off centre.
        EXPECT_NE(words.lines[i].front(), ' ');
        EXPECT_NE(words.lines[i].back(), ' ');
    }
    // The text has no spaces, so a break can only fall between syllables. Eighteen glyphs of about
    // 32 pixels come to some 576 pixels, far more than the 200 allowed on a line.
    const TextLayout hangul = LayoutText("한국어문장은글자사이에서줄이바뀝니다", 32, 200, 0, TextOverflow::ResizeHeight);
    EXPECT_GT(hangul.lines.size(), 1u);
    for (const float w : hangul.lineWidths) EXPECT_LE(w, 200);

    // With a height of 40 the same text no longer fits at size 32. Shrink answers by lowering the
    // font size, while ClampContent answers by dropping lines, which is why its line count is
    // compared with that of the free layout.
    const TextLayout shrunk = LayoutText("one two three four five six", 32, 200, 40, TextOverflow::Shrink);
    EXPECT_LT(shrunk.fontSize, 32);
    EXPECT_LE(shrunk.printedSize.y, 40);
    const TextLayout clamped = LayoutText("one two three four five six", 32, 200, 40, TextOverflow::ClampContent);
    EXPECT_LE(clamped.printedSize.y, 40);
    EXPECT_LT(clamped.lines.size(), words.lines.size());

    // ResizeHeight replaces the given height of 10 with the printed one. No font size is given, so
    // the comparison counts on the label's default producing the same height as the 32-pixel
    // layout above.
    const auto label = build.Label(nullptr, {.name = "lbl", .size = {200, 10}, .text = "one two three four five six",
                                             .overflow = TextOverflow::ResizeHeight});
    EXPECT_FLOAT_EQ(label->height(), words.printedSize.y);
}

// A shrinking label fits long translations: a word wider than its box, lines the writer broke,
// and the characters the font cannot draw are told apart.
TEST_F(UIWidgetTest, ShrinkingLabelsFitLongWordsAndKeepTheirWritersLines) {
    const struct {
        const char* text;
        Vec2 box;
        std::size_t lines;
    } cases[] = {
        {"Datenschutzeinstellungen", {200, 80}, 1},  // one word wider than the box
        {"Alle deine Daten löschen?\nLevel, Gold und Schlüssel", {260, 200}, 2},  // no word stranded
        {"짧은 글", {200, 80}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto label = build.Label(
            nullptr,
            {.name = "lbl", .size = c.box, .text = c.text, .fontSize = 40, .overflow = TextOverflow::Shrink});
        EXPECT_TRUE(label->TextFits());
        EXPECT_LE(label->printedSize().x, c.box.x);
        EXPECT_LE(label->printedSize().y, c.box.y);
        // Fitting the box is not enough: wrapped lines could also fit its height. The exact count
        // shows that the font went on shrinking until only the breaks in the text itself were
        // left.
        EXPECT_EQ(label->lines().size(), c.lines);
    }
    // At 32 pixels the box has height for one line only, and the text is too wide for that line.
    // ClampContent keeps the font size, so TextFits has to report the loss.
    const auto tooBig = build.Label(nullptr, {.name = "lbl",
                                              .size = {200, 40},
                                              .text = "one two three four",
                                              .fontSize = 32,
                                              .overflow = TextOverflow::ClampContent});
    EXPECT_FALSE(tooBig->TextFits());  // lines dropped
    // ResizeHeight can add lines but never width, so nine letters at size 32 stay wider than the
    // 60-pixel box however tall the label grows.
    const auto wide = build.Label(nullptr, {.name = "lbl",
                                            .size = {60, 40},
                                            .text = "Schlüssel",
                                            .fontSize = 32,
                                            .overflow = TextOverflow::ResizeHeight});
    EXPECT_FALSE(wide->TextFits());  // a word no wrap can split

    // The line break at the end has no glyph to draw and must not be reported as missing.
    EXPECT_EQ(Fonts::MissingGlyphs("Gold 골드 ゴールド Schlüssel é\n"), U"");
    // U+202F occurs twice in the text, before and after the emoji, but is listed once, at the
    // place where it was first met.
    EXPECT_EQ(Fonts::MissingGlyphs("1\u202f234 \U0001F600\u202f"),
              U"\u202f\U0001F600");  // each once, in order
}

TEST_F(UIWidgetTest, RenderedTextIsCachedAndDrawnAtTheScreenScale) {
    // The count below is exact, so whatever earlier labels left in the caches has to go first.
    ClearTextCaches();
    build.Label(nullptr, {.name = "a", .text = "Crumbala", .fontSize = 40});
    build.Label(nullptr, {.name = "b", .text = "Crumbala", .fontSize = 40});
    engine.RunFrames(3);
    // Both labels have the same text and font size, so they share one cache entry, and drawing for
    // three frames adds no more.
    EXPECT_EQ(RenderedTextCount(), 1u);
    ASSERT_EQ(backend->Draws().size(), 1u);  // one picture, so both labels go in one call
    // Each label is one quad of two triangles, so two labels make four.
    EXPECT_EQ(backend->Draws()[0].triangles, 4);
    ASSERT_NE(backend->Draws()[0].texture, nullptr);
    // A half-size screen renders the 40-pixel font at 20 pixels, one texel per pixel.
    const Texture* picture = backend->Draws()[0].texture;
    // Both labels sit at the same place, so the bounds of the joint call are those of a single
    // label. Their width in screen pixels can therefore be compared directly with the width of the
    // picture.
    EXPECT_NEAR(backend->Draws()[0].bounds.width, static_cast<float>(picture->Width()), 0.01f);
}

TEST(UIAtlasTest, BadTablesAreRefusedWithTheReason) {
    struct Case {
        std::string json, says;
    };
    // Two cases turn on sums. Borders of 3 and 3 need 6 pixels of a sprite that has 4, and a
    // sprite at x 30 with width 4 ends at 34, past the 32-pixel image given to ParseAtlas below.
    const std::vector<Case> cases{
        {"", "not a JSON object"},
        {"[1, 2]", "not a JSON object"},
        {R"({"sprites": {}})", "no \"image\""},
        {R"({"image": "a.png"})", "no \"sprites\""},
        {R"({"image": "a.png", "sprites": {"s": {"x": 0, "y": 0, "w": 4}}})", "sprite 's' needs"},
        {R"({"image": "a.png", "sprites": {"s": {"x": -1, "y": 0, "w": 4, "h": 4}}})", "sprite 's' needs"},
        {R"({"image": "a.png", "sprites": {"s": {"x": 0, "y": 0, "w": 4.5, "h": 4}}})", "sprite 's' needs"},
        {R"({"image": "a.png", "sprites": {"s": {"x": 0, "y": 0, "w": 0, "h": 4}}})", "no area"},
        {R"({"image": "a.png", "sprites": {"s": {"x": 0, "y": 0, "w": 4, "h": 4, "border": [1, 1]}}})", "border"},
        {R"({"image": "a.png", "sprites": {"s": {"x": 0, "y": 0, "w": 4, "h": 4, "border": [3, 0, 3, 0]}}})", "wider"},
        {R"({"image": "a.png", "sprites": {"s": {"x": 30, "y": 0, "w": 4, "h": 4}}})", "outside the image"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseAtlas(c.json, error, 32, 32)) << c.json;
        // Checking the phrase as well as the refusal makes sure that a table is turned down for
        // its own defect and not for some other one met earlier.
        EXPECT_NE(error.find(c.says), std::string::npos) << c.json << " -> " << error;
    }
    std::string error;
    // Borders of 1 and 1 fit in the width of 3, so "s" is accepted and counts as sliced. "t"
    // leaves the border out, which is allowed and makes it a plain sprite.
    const auto good = ParseAtlas(R"({"image": "a.png", "sprites": {"s": {"x": 1, "y": 2, "w": 3, "h": 4,
                                   "border": [1, 0, 1, 0]}, "t": {"x": 0, "y": 0, "w": 1, "h": 1}}})", error, 32, 32);
    ASSERT_TRUE(good) << error;
    EXPECT_EQ(good->sprites.at("s").border, (std::array<int, 4>{1, 0, 1, 0}));
    EXPECT_TRUE(good->sprites.at("s").sliced());
    EXPECT_FALSE(good->sprites.at("t").sliced());
}

TEST(UIAtlasTest, AMissingOrBrokenAtlasIsLoggedByNameAndLoadsNothing) {
    Engine engine;
    const LogCapture log;
    EXPECT_EQ(UIAtlas::Load("/nonexistent/ui_atlas.json"), nullptr);
    EXPECT_TRUE(log.Contains("/nonexistent/ui_atlas.json"));
    const std::string broken = testing::TempDir() + "broken_atlas.json";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before Load reads it. The table itself is well formed; only its image is missing, so the log
    // has to name the image.
    std::ofstream(broken) << R"({"image": "missing.png", "sprites": {}})";
    EXPECT_EQ(UIAtlas::Load(broken), nullptr);
    EXPECT_TRUE(log.Contains("missing.png"));
    const auto fixture = UIAtlas::Load(FixturePath("atlas.json"));
    ASSERT_NE(fixture, nullptr);
    EXPECT_NE(fixture->Find("frame"), nullptr);
    EXPECT_EQ(fixture->Find("nothing"), nullptr);
}

TEST_F(UIWidgetTest, AScrollViewDragsWithMomentumAndStaysWithinItsContent) {
    const auto view = build.ScrollView(nullptr, {.name = "List", .size = {400, 400}});
    // The first cell is centred at y 150 and is 100 high, so its top is at 200, the top edge of
    // the 400-high view. Ten rows make 1000 pixels of content, which leaves 600 to scroll.
    const auto grid = build.Grid(view, {.name = "Grid", .pos = {0, 150}, .cellSize = {400, 100}, .perLine = 1});
    for (int i = 0; i < 10; ++i) {
        build.Button(grid, {.name = "item" + std::to_string(i), .size = {380, 100}});
    }
    engine.RunFrame();  // the grid lays its cells out on Start
    // With one cell per line the grid runs downwards, so the fourth item lies three cells of 100
    // below the first.
    EXPECT_FLOAT_EQ(grid->transform()->GetChild(3)->localPosition().y, -300);
    const float top = view->contentBounds().y + view->contentBounds().height;
    EXPECT_FLOAT_EQ(top, 200);  // the first item's top at the view's top edge

    // A quick upward drag that starts on an item scrolls and does not click it.
    Input::QueuePointer(PointerAction::Down, UIRoot::CanvasToScreen({0, -100}));
    engine.RunFrame();
    // Each move gets a frame of its own, so the drag is spread out at 40 canvas pixels a frame,
    // from -100 up to 100: 200 in all. The view takes its release velocity from this movement.
    for (int i = 1; i <= 5; ++i) {
        Input::QueuePointer(PointerAction::Move, UIRoot::CanvasToScreen({0, -100.0f + 40 * i}));
        engine.RunFrame();
    }
    Input::QueuePointer(PointerAction::Up, UIRoot::CanvasToScreen({0, 100}));
    engine.RunFrame();
    const float released = view->transform()->localPosition().y;
    EXPECT_GE(released, 200);  // the drag, and the first step of momentum
    EXPECT_GT(view->velocity().y, 0);
    // At 60 frames a second this is two seconds, enough for the momentum to die out and the
    // velocity to reach exactly zero.
    engine.RunFrames(120);
    const float settled = view->transform()->localPosition().y;
    EXPECT_GT(settled, released);  // momentum carried it on
    EXPECT_EQ(view->velocity(), Vec2{});
    // Ten 100-pixel rows in a 400-pixel view: at most 600 of scroll.
    EXPECT_LE(settled, 600.01f);
    // Scrolling moves the view's own transform, so the clip has to be shifted back by the same
    // amount to stay in place. -200 is the bottom edge of the 400-high view.
    const auto clip = view->GetComponent<UIPanel>()->canvasClip();
    EXPECT_FLOAT_EQ(clip.y, -200);  // the clip stays put on screen

    // Dragged far past the end, it comes back to the last row.
    Input::QueuePointer(PointerAction::Down, UIRoot::CanvasToScreen({0, 0}));
    engine.RunFrame();
    Input::QueuePointer(PointerAction::Move, UIRoot::CanvasToScreen({0, 190}));
    engine.RunFrame();
    Input::QueuePointer(PointerAction::Up, UIRoot::CanvasToScreen({0, 190}));
    // The frames after the release give the view time to come back from beyond its limit to the
    // 600 worked out above.
    engine.RunFrames(60);
    EXPECT_NEAR(view->transform()->localPosition().y, 600, 0.01f);
    view->ResetPosition();
    EXPECT_NEAR(view->transform()->localPosition().y, 0, 0.01f);
}

TEST_F(UIWidgetTest, ATweenRestartsFromItsBeginning) {
    const auto sprite = build.Sprite(nullptr, {.name = "fade"});
    auto* fade = sprite->GetObject()->AddComponent<TweenAlpha>();
    fade->Set({.from = 0, .to = 1, .duration = 0.5f, .delay = 0.25f});
    // The starting value is applied at once, without waiting for a frame or for the delay, so the
    // sprite does not flash at its old alpha.
    fade->ResetToBeginning();
    EXPECT_FLOAT_EQ(sprite->alpha(), 0);
    // Frames last 1/60 second, so 15 of them make up the delay of 0.25 seconds.
    engine.RunFrames(15);  // within the delay
    EXPECT_FLOAT_EQ(sprite->alpha(), 0);
    engine.RunFrames(60);
    EXPECT_FLOAT_EQ(sprite->alpha(), 1);
    EXPECT_FALSE(fade->enabled());  // Once ends disabled

    // The finished tween has disabled itself, so it needs both calls: one rewinds it and the other
    // sets it running. The delay is served again on a restart.
    fade->ResetToBeginning();
    fade->PlayForward();
    EXPECT_FLOAT_EQ(sprite->alpha(), 0);
    engine.RunFrames(15 + 15);  // delay, then half the run
    // After the delay, 15 frames are 0.25 of the 0.5 seconds, hence one half. One frame is about
    // 0.033 of the run, so the tolerance allows for a frame more or less.
    EXPECT_NEAR(sprite->alpha(), 0.5f, 0.05f);
    engine.RunFrames(30);
    EXPECT_FLOAT_EQ(sprite->alpha(), 1);

    // Each kind of tween ends on its value.
    SceneObject* object = sprite->GetObject();
    // These tweens start by themselves once added; no reset or play call is needed. Each drives a
    // different property, so all four can run on one object at the same time.
    auto* scale = object->AddComponent<TweenScale>();
    scale->Set({.from = {1, 1, 1}, .to = {2, 3, 1}, .duration = 0.1f, .ease = TweenEase::BounceOut});
    auto* turn = object->AddComponent<TweenRotation>();
    turn->Set({.from = 0, .to = 90, .duration = 0.1f, .ease = TweenEase::EaseInOut});
    auto* tint = object->AddComponent<TweenColor>();
    tint->Set({.from = {1, 1, 1, 1}, .to = {1, 0, 0, 1}, .duration = 0.1f});
    auto* grow = object->AddComponent<TweenWidth>();
    grow->Set({.from = 100, .to = 300, .duration = 0.1f, .ease = TweenEase::EaseOut});
    // Ten frames are about 0.17 seconds, longer than the 0.1 of each tween, so every one must have
    // landed on its end value, whatever its curve.
    engine.RunFrames(10);
    EXPECT_EQ(object->transform()->localScale(), (Vec3{2, 3, 1}));
    EXPECT_FLOAT_EQ(object->transform()->localRotation(), 90);
    EXPECT_EQ(sprite->color(), (Color{1, 0, 0, 1}));
    EXPECT_FLOAT_EQ(sprite->width(), 300);

    // Real time runs on while game time is stopped.
    auto* move = sprite->GetObject()->AddComponent<TweenPosition>();
    move->Set({.from = {0, 0, 0}, .to = {100, 0, 0}, .duration = 1, .realTime = true});
    move->ResetToBeginning();
    Time::SetTimeScale(0);
    engine.RunFrames(30);
    // The time scale is global state, so it is put back before the check; left at 0 it would also
    // stop game time for whatever runs next.
    Time::SetTimeScale(1);
    // Thirty frames are 0.5 of the 1 second, so the sprite is halfway to 100. One frame moves it
    // about 1.7, which the tolerance of 2 covers.
    EXPECT_NEAR(sprite->transform()->localPosition().x, 50, 2);
}

}  // namespace
}  // namespace engine::ui
