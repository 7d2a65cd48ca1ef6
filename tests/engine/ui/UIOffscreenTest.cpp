// The toolkit drawn for real: a box with text in the game's five languages and two buttons,
// rendered headless into pixels and saved as a PNG (to $CRUMBALA_UI_SCREENSHOT when set, so the
// picture can be looked at).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlOffscreenBackend.h"
#include "engine/ui/Builder.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UISystem.h"

namespace engine::ui {
namespace {

// The engine, the offscreen backend at the default window size and the UI over it.
struct Offscreen {
    explicit Offscreen(UISystemOptions options = {})
        : owned(SdlOffscreenBackend::Create(360, 640)), backend(owned.get()), render(std::move(owned)),
          ui(render, std::move(options)) {}
    Engine engine{EngineConfig{.fixedFrameLength = 1.0 / 60}};
    std::unique_ptr<SdlOffscreenBackend> owned;
    SdlOffscreenBackend* backend;
    RenderSystem render;
    UISystem ui;
};

TEST(UIOffscreenTest, ABoxWithTextAndButtonsDrawsLegibleTextInItsColours) {
    Offscreen off;
    ASSERT_NE(off.backend, nullptr);
    SdlOffscreenBackend* backend = off.backend;
    Engine& engine = off.engine;
    RenderSystem& render = off.render;
    render.SetClearColor({0.25f, 0.45f, 0.7f, 1});
    Builder build;

    const auto box = build.Panel(nullptr, {.name = "SampleBox", .depth = 10});
    build.Sprite(box, {.name = "Frame", .size = {640, 620}, .color = {0.97f, 0.95f, 0.88f, 1}});
    build.Label(box, {.name = "lblText", .pos = {0, 90}, .size = {580, 360}, .depth = 1,
                      .text = "Not enough gold.\n골드가 부족합니다.\nゴールドが足りません。\nNicht genug Gold.\n"
                              "Pas assez d'or.",
                      .fontSize = 44, .color = {0.15f, 0.1f, 0.05f, 1}, .overflow = TextOverflow::Shrink});
    build.Button(box, {.name = "btnOk", .pos = {-150, -220}, .size = {260, 96}, .depth = 1,
                       .color = {0.25f, 0.65f, 0.3f, 1}, .caption = "OK", .fontSize = 44});
    build.Button(box, {.name = "btnCancel", .pos = {150, -220}, .size = {260, 96}, .depth = 1,
                       .color = {0.8f, 0.3f, 0.25f, 1}, .caption = "취소", .fontSize = 44});
    engine.RunFrame();

    const char* wanted = std::getenv("CRUMBALA_UI_SCREENSHOT");
    const std::string path = wanted ? wanted : testing::TempDir() + "ui_sample_box.png";
    ASSERT_TRUE(render.SaveScreenshot(path));
    EXPECT_TRUE(std::filesystem::exists(path));

    const auto at = [&](Vec2 canvas) {
        const Vec2 p = UIRoot::CanvasToScreen(canvas);
        return backend->ReadPixel(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    // A button's corner (no caption there) is its colour; the world shows outside the box.
    const auto ok = at({-150 - 120, -220 + 40});
    EXPECT_NEAR(ok.g, 166, 3);
    EXPECT_LT(ok.r, 70);
    EXPECT_NEAR(at({0, 600}).b, 178, 3);
    // Every text line left dark glyph pixels on the light frame.
    int dark = 0;
    for (int y = 0; y < 640; ++y) {
        for (int x = 0; x < 360; ++x) {
            const auto p = backend->ReadPixel(x, y);
            if (p.r < 90 && p.g < 90 && p.b < 90) ++dark;
        }
    }
    EXPECT_GT(dark, 500);
}

TEST(UIOffscreenTest, SlicedAtlasSpritesKeepTheirCornersAndStretchTheirMiddle) {
    Offscreen off({.atlasPath = (std::filesystem::path(CRUMBALA_TESTS_DIR) / "engine/ui/fixtures/atlas.json").string()});
    ASSERT_NE(off.backend, nullptr);
    SdlOffscreenBackend* backend = off.backend;
    Builder build;
    // 400 x 200 canvas pixels at the centre: 200 x 100 screen pixels from (80, 270); the 4-pixel red
    // frame of the 16-pixel sprite stays 2 screen pixels wide.
    build.Sprite(nullptr, {.name = "framed", .size = {400, 200}, .sprite = "frame"});
    build.Sprite(nullptr, {.name = "half", .pos = {0, -400}, .size = {400, 100}, .sprite = "blue",
                           .type = SpriteType::Filled, .fill = 0.5f});
    off.engine.RunFrame();
    const auto red = SdlRenderBackend::Pixel{255, 0, 0, 255}, white = SdlRenderBackend::Pixel{255, 255, 255, 255};
    EXPECT_EQ(backend->ReadPixel(80, 270), red);
    EXPECT_EQ(backend->ReadPixel(81, 320), red);
    EXPECT_EQ(backend->ReadPixel(83, 320), white);
    EXPECT_EQ(backend->ReadPixel(180, 320), white);
    EXPECT_EQ(backend->ReadPixel(279, 369), red);
    // The filled sprite covers its left half only: 100 of its 200 screen pixels.
    EXPECT_EQ(backend->ReadPixel(120, 520), (SdlRenderBackend::Pixel{0, 0, 255, 255}));
    EXPECT_NE(backend->ReadPixel(200, 520), (SdlRenderBackend::Pixel{0, 0, 255, 255}));
}

}  // namespace
}  // namespace engine::ui
