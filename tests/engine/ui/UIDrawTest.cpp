// One overlay after the world: panel depth, then widget depth, then creation order; clips pass
// to the backend; sprites come from the atlas or plain colour.
#include "UIFixture.h"
#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "engine/ui/UIAtlas.h"

namespace engine::ui {
namespace {

Color Mark(int n) { return {n / 100.0f, 0, 0, 1}; }
int MarkOf(const NullBackend::DrawRecord& d) { return static_cast<int>(d.firstColor.r * 100 + 0.5f); }

class UIDrawTest : public UIFixture {
protected:
    // Drawing order by colour mark (quads in a row are batched, so the order is read from the
    // toolkit, and the frame is checked to hold them all).
    std::vector<int> Marks() {
        engine.RunFrame();
        std::vector<int> marks;
        for (const UIWidget* w : UISystem::DrawOrder()) marks.push_back(static_cast<int>(w->color().r * 100 + 0.5f));
        int triangles = 0;
        for (const auto& d : backend->Draws()) triangles += d.triangles;
        EXPECT_EQ(triangles, 2 * static_cast<int>(marks.size()));
        return marks;
    }
};

TEST_F(UIDrawTest, PanelDepthThenWidgetDepthThenCreationOrder) {
    const auto front = build.Panel(nullptr, {.name = "Front", .depth = 10});
    const auto back = build.Panel(nullptr, {.name = "Back", .depth = 1});
    build.Sprite(front, {.name = "f1", .depth = 0, .color = Mark(5)});
    build.Sprite(back, {.name = "b1", .depth = 3, .color = Mark(3)});
    build.Sprite(back, {.name = "b2", .depth = 1, .color = Mark(1)});
    build.Sprite(back, {.name = "b3", .depth = 1, .color = Mark(2)});  // same depth, made later
    build.Sprite(front, {.name = "f0", .depth = -5, .color = Mark(4)});
    EXPECT_EQ(Marks(), (std::vector<int>{1, 2, 3, 4, 5}));

    back->SetDepth(20);  // the whole panel moves in front
    EXPECT_EQ(Marks(), (std::vector<int>{4, 5, 1, 2, 3}));
}

TEST_F(UIDrawTest, AClippingPanelCutsItsWidgetsOnly) {
    const auto list = build.Panel(nullptr, {.name = "List", .pos = {0, 100}, .depth = 1, .clipSize = {360, 640}});
    build.Sprite(list, {.name = "inside", .color = Mark(1)});
    build.Sprite(nullptr, {.name = "free", .color = Mark(2)});
    engine.RunFrame();
    const auto& draws = backend->Draws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(MarkOf(draws[0]), 2);  // the root panel (no panel) draws first
    EXPECT_FALSE(draws[0].clip.has_value());
    EXPECT_EQ(MarkOf(draws[1]), 1);
    ASSERT_TRUE(draws[1].clip.has_value());
    // 360 x 640 canvas pixels around (0, 100) on a half-size screen: 180 x 320 at (90, 110).
    EXPECT_FLOAT_EQ(draws[1].clip->x, 90);
    EXPECT_FLOAT_EQ(draws[1].clip->y, 110);
    EXPECT_FLOAT_EQ(draws[1].clip->width, 180);
    EXPECT_FLOAT_EQ(draws[1].clip->height, 320);
}

// Nested clips intersect, and a panel that does not clip keeps the clip of the panels above it.
TEST_F(UIDrawTest, NestedClipsIntersectThroughPanelsThatDoNotClip) {
    const auto outer = build.Panel(nullptr, {.name = "Outer", .depth = 1, .clipSize = {400, 400}});
    const auto inner = build.Panel(outer, {.name = "Inner", .pos = {100, 100}, .depth = 2, .clipSize = {400, 400}});
    const auto plain = build.Panel(outer, {.name = "Plain", .depth = 3});
    build.Sprite(inner, {.name = "cut twice", .color = Mark(1)});
    build.Sprite(plain, {.name = "cut once", .color = Mark(2)});
    engine.RunFrame();
    const auto& draws = backend->Draws();
    ASSERT_EQ(draws.size(), 2u);
    // Canvas x and y -100..200 on a half-size screen: 150 x 150 at (130, 220).
    EXPECT_EQ(MarkOf(draws[0]), 1);
    ASSERT_TRUE(draws[0].clip.has_value());
    EXPECT_EQ(*draws[0].clip, (Rect{130, 220, 150, 150}));
    // The outer clip alone, canvas -200..200: 200 x 200 at (80, 220).
    EXPECT_EQ(MarkOf(draws[1]), 2);
    ASSERT_TRUE(draws[1].clip.has_value());
    EXPECT_EQ(*draws[1].clip, (Rect{80, 220, 200, 200}));
}

TEST_F(UIDrawTest, AlphaMultipliesThroughPanelsAndHiddenWidgetsDrawNothing) {
    const auto outer = build.Panel(nullptr, {.name = "Outer", .alpha = 0.5f});
    const auto inner = build.Panel(outer, {.name = "Inner", .alpha = 0.5f});
    const auto sprite = build.Sprite(inner, {.name = "s", .color = {1, 1, 1, 0.8f}});
    engine.RunFrame();
    ASSERT_EQ(backend->Draws().size(), 1u);
    EXPECT_FLOAT_EQ(backend->Draws()[0].firstColor.a, 0.2f);
    outer->SetAlpha(0);
    engine.RunFrame();
    EXPECT_TRUE(backend->Draws().empty());
    outer->SetAlpha(1);
    sprite->GetObject()->SetActive(false);
    engine.RunFrame();
    EXPECT_TRUE(backend->Draws().empty());
}

TEST_F(UIDrawTest, AtlasSpritesSliceAndFillUnknownOnesArePlain) {
    ASSERT_TRUE(UIAtlas::Shared());
    const auto framed = build.Sprite(nullptr, {.name = "framed", .size = {200, 100}, .sprite = "frame"});
    engine.RunFrame();
    ASSERT_EQ(backend->Draws().size(), 1u);  // nine slices in one call
    EXPECT_EQ(backend->Draws()[0].triangles, 18);
    EXPECT_NE(backend->Draws()[0].texture, nullptr);
    EXPECT_FLOAT_EQ(backend->Draws()[0].bounds.width, 100);

    framed->SetType(SpriteType::Filled);
    framed->SetFillAmount(0.25f);
    engine.RunFrame();
    ASSERT_EQ(backend->Draws().size(), 1u);
    EXPECT_FLOAT_EQ(backend->Draws()[0].bounds.width, 25);

    const LogCapture log;
    framed->SetSpriteName("no_such_sprite");
    framed->SetType(SpriteType::Simple);
    engine.RunFrame();
    ASSERT_EQ(backend->Draws().size(), 1u);
    EXPECT_EQ(backend->Draws()[0].texture, nullptr);
    engine.RunFrame();
    EXPECT_EQ(log.Count("no sprite 'no_such_sprite'"), 1);  // said once, not every frame
}

TEST_F(UIDrawTest, ATextureDrawsItsPictureAndAMissingFileDrawsPlain) {
    const LogCapture log;
    const auto picture = build.Texture(nullptr, {.name = "art", .path = FixturePath("atlas.png")});
    const auto missing = build.Texture(nullptr, {.name = "gone", .pos = {0, 300}, .path = FixturePath("none.png")});
    EXPECT_TRUE(log.Contains("none.png"));
    engine.RunFrame();
    ASSERT_EQ(backend->Draws().size(), 2u);
    ASSERT_NE(backend->Draws()[0].texture, nullptr);
    EXPECT_EQ(backend->Draws()[0].texture->Width(), 32);
    EXPECT_EQ(backend->Draws()[1].texture, nullptr);
    EXPECT_EQ(missing->texture(), nullptr);
    EXPECT_NE(picture->texture(), nullptr);
}

TEST_F(UIDrawTest, TheWindowOutsideTheCanvasIsCoveredWhenItsShapeDiffers) {
    build.Sprite(nullptr, {.name = "s", .color = Mark(9)});
    backend->SetSize(1000, 640);
    engine.RunFrame();
    const auto& draws = backend->Draws();
    ASSERT_EQ(draws.size(), 3u);  // the sprite, then a bar on either side
    EXPECT_FLOAT_EQ(draws[0].bounds.x, 320 + 180 - 25);
    EXPECT_FLOAT_EQ(draws[1].bounds.width, 320);
    EXPECT_FLOAT_EQ(draws[2].bounds.x, 680);
}

}  // namespace
}  // namespace engine::ui
