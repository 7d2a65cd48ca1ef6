#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/QuadRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlWindowBackend.h"
#include "engine/render/Texture.h"
#include "support/TempDir.h"

namespace engine {
namespace {

// A real window on SDL's headless video driver, drawn by the software renderer.
std::unique_ptr<SdlWindowBackend> HeadlessWindow() {
    // No GPU here: presenting through a GL texture would load Mesa's EGL, which leaks when unloaded.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    for (const char* driver : {"offscreen", "dummy"}) {
        SDL_setenv("SDL_VIDEODRIVER", driver, 1);
        if (auto window = SdlWindowBackend::Create("test", {.vsync = false, .renderDriver = "software"})) {
            return window;
        }
    }
    return nullptr;
}

// A green quad at the middle of the screen, a black background round it.
QuadRenderer* GreenQuadOnBlack() {
    SceneObject* cam = CreateObject("Main Camera");
    cam->transform()->SetPosition({0, -3, -10});
    cam->AddComponent<Camera>()->SetBackgroundColor({0, 0, 0, 1});
    auto* quad = CreateObject("quad")->AddComponent<QuadRenderer>();
    quad->transform()->SetPosition({0, -3, 0});
    quad->SetColor({0, 1, 0, 1});
    return quad;
}

// A screenshot holds the quad in this colour on the black background.
void ExpectScreenshotShows(RenderSystem& system, Color quad) {
    TempDir folder;
    const std::string path = (folder.Path() / "window.png").string();
    ASSERT_TRUE(system.SaveScreenshot(path));
    const auto picture = Texture::Load(path);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->PixelAt(180, 320), quad);
    EXPECT_EQ(picture->PixelAt(100, 100), (Color{0, 0, 0, 1}));
}

TEST(SdlWindowBackendTest, OpensDrawsAndPumpsEventsWithoutADisplay) {
    Engine engine{EngineConfig{.fixedFrameLength = 1.0 / 60}};
    std::unique_ptr<SdlWindowBackend> window = HeadlessWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Width(), 360);
    EXPECT_EQ(window->Height(), 640);
    EXPECT_STREQ(SDL_GetWindowTitle(window->Window()), "test");  // the program's, never the engine's
    RenderSystem system(std::move(window));

    GreenQuadOnBlack();

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_SPACE;
    SDL_PushEvent(&key);
    engine.RunFrame();  // the event is pumped at the end of this frame, seen in the next
    engine.RunFrame();
    EXPECT_TRUE(Input::GetKeyDown("space"));

    // A screenshot draws the frame again and reads it back before it is shown.
    ExpectScreenshotShows(system, {0, 1, 0, 1});
}

// A still window is not drawn again, yet the frame that changes is shown at once, the window's
// word that its picture was lost is heard, and a screenshot still holds the picture on screen.
TEST(SdlWindowBackendTest, AStillPictureIsShownOnceAndAChangeAtOnce) {
    Engine engine{EngineConfig{.fixedFrameLength = 1.0 / 60}};
    std::unique_ptr<SdlWindowBackend> window = HeadlessWindow();
    ASSERT_NE(window, nullptr);
    SdlWindowBackend& backend = *window;
    RenderSystem system(std::move(window));
    QuadRenderer* quad = GreenQuadOnBlack();

    engine.RunFrames(10);
    EXPECT_EQ(backend.FramesShown(), 1);
    quad->SetColor({1, 0, 0, 1});
    engine.RunFrame();
    EXPECT_EQ(backend.FramesShown(), 2);
    engine.RunFrames(10);
    EXPECT_EQ(backend.FramesShown(), 2);

    SDL_Event exposed{};
    exposed.type = SDL_WINDOWEVENT;
    exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
    exposed.window.windowID = SDL_GetWindowID(backend.Window());
    SDL_PushEvent(&exposed);
    engine.RunFrame();  // pumped at this frame's start, so this very frame is drawn again
    EXPECT_EQ(backend.FramesShown(), 3);
    ExpectScreenshotShows(system, {1, 0, 0, 1});
}

// The window resizes (the render target follows) and F11 switches it to full screen and back.
TEST(SdlWindowBackendTest, ResizesAndSwitchesFullScreenOnF11) {
    Engine engine{EngineConfig{.fixedFrameLength = 1.0 / 60}};
    std::unique_ptr<SdlWindowBackend> window = HeadlessWindow();
    ASSERT_NE(window, nullptr);
    SDL_Window* native = window->Window();
    EXPECT_NE(SDL_GetWindowFlags(native) & SDL_WINDOW_RESIZABLE, 0u);
    RenderSystem system(std::move(window));
    SDL_SetWindowSize(native, 800, 640);
    engine.RunFrame();
    EXPECT_EQ(Screen::Width(), 800);
    EXPECT_EQ(Screen::Height(), 640);

    SDL_Event f11{};
    f11.type = SDL_KEYDOWN;
    f11.key.keysym.sym = SDLK_F11;
    SDL_PushEvent(&f11);
    engine.RunFrame();
    EXPECT_NE(SDL_GetWindowFlags(native) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    SDL_PushEvent(&f11);
    engine.RunFrame();
    EXPECT_EQ(SDL_GetWindowFlags(native) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
}

}  // namespace
}  // namespace engine
