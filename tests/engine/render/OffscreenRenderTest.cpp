#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/poly/PolygonMesh.h"
#include "engine/render/Camera.h"
#include "engine/render/ColliderOutline.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QuadRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlOffscreenBackend.h"
#include "engine/render/SoftwareFill.h"
#include "engine/render/Texture.h"
#include "support/TempDir.h"

namespace engine {
namespace {

using Pixel = SdlRenderBackend::Pixel;

constexpr Pixel kRed{255, 0, 0, 255};
constexpr Pixel kBlue{0, 0, 255, 255};
// The same bytes as the camera's background colour in the fixture; the two have to change
// together.
constexpr Pixel kBackground{10, 20, 30, 255};

// The play camera on a 360 x 640 target: 64 pixels a unit, world (0, -3) at pixel (180, 320).
class OffscreenRenderTest : public ::testing::Test {
protected:
    // The raw backend pointer is taken before ownership moves into the render system, and it stays
    // usable for as long as that system lives. If Create returns null, the system stays null as
    // well and SetUp stops the test before its body runs.
    OffscreenRenderTest() {
        auto owned = SdlOffscreenBackend::Create(360, 640);
        backend = owned.get();
        if (owned) system = std::make_unique<RenderSystem>(std::move(owned));
        SceneObject* cam = CreateObject("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform()->SetPosition({0, -3, -10});
        camera = cam->AddComponent<Camera>();
        camera->SetBackgroundColor(Color::FromBytes(10, 20, 30));
    }
    // Checked here because a fatal assertion cannot be used in a constructor; when it fails,
    // GoogleTest skips the test body.
    void SetUp() override { ASSERT_NE(backend, nullptr); }

    static QuadRenderer* Quad(Color color, Vec3 position, Vec2 size = {1, 1}) {
        SceneObject* object = CreateObject("quad");
        object->transform()->SetPosition(position);
        auto* quad = object->AddComponent<QuadRenderer>();
        quad->SetColor(color);
        quad->SetSize(size);
        return quad;
    }

    // Lets tests name places in world units. The cast drops the fraction: x 1.2 maps to 180 + 76.8
    // = 256.8 and reads column 256.
    Pixel At(Vec3 world) const {
        const Vec2 p = camera->WorldToScreenPoint(world);
        return backend->ReadPixel(static_cast<int>(p.x), static_cast<int>(p.y));
    }

    // Declared first, so it exists before the constructor body creates scene objects and is
    // destroyed after the render system.
    Engine engine{EngineConfig{.fixedFrameLength = 1.0 / 60}};
    SdlOffscreenBackend* backend = nullptr;
    std::unique_ptr<RenderSystem> system;
    Camera* camera = nullptr;
};

TEST_F(OffscreenRenderTest, RedQuadFillsItsPixelsAndTheBackgroundTheRest) {
    Quad({1, 0, 0, 1}, {1, -3, 0});  // pixels x 212..276, y 288..352
    engine.RunFrame();
    struct Row {
        int x, y;
        Pixel expected;
    };
    // The red samples lie at the centre and one pixel inside two opposite corners. The nearest
    // background samples lie four pixels beyond each side, which leaves the exact edge rule open.
    const Row rows[] = {{244, 320, kRed},        {213, 289, kRed},        {275, 351, kRed},
                        {208, 320, kBackground}, {280, 320, kBackground}, {244, 284, kBackground},
                        {244, 356, kBackground}, {180, 320, kBackground}, {0, 0, kBackground},
                        {359, 639, kBackground}};
    for (const Row& row : rows) {
        EXPECT_EQ(backend->ReadPixel(row.x, row.y), row.expected) << row.x << "," << row.y;
    }
    // The surface itself holds the same picture.
    const SDL_Surface* surface = backend->Surface();
    Uint8 r, g, b, a;
    // The pitch is in bytes, so dividing by 4 gives 32-bit pixels: the index is that of column 244
    // in row 320.
    SDL_GetRGBA(static_cast<const Uint32*>(surface->pixels)[320 * surface->pitch / 4 + 244], surface->format,
                &r, &g, &b, &a);
    EXPECT_EQ((Pixel{r, g, b, a}), kRed);
}

TEST_F(OffscreenRenderTest, NearerQuadWinsWhereTheyOverlap) {
    // Made first but nearer: still on top.
    Quad({0, 0, 1, 1}, {0, -3, -0.1f});
    // Red covers x -0.5 to 1.5 and blue -0.5 to 0.5, so x 0 has both and x 1.2 only red. Blue's z
    // of -0.1 is closer to the camera at -10.
    Quad({1, 0, 0, 1}, {0.5f, -3, 0}, {2, 2});
    engine.RunFrame();
    EXPECT_EQ(At({0, -3, 0}), kBlue);
    EXPECT_EQ(At({1.2f, -3, 0}), kRed);  // red where only red is
}

TEST_F(OffscreenRenderTest, OneMaterialRecoloursEveryRendererUsingIt) {
    auto look = Material::Create({1, 0, 0, 1});
    Quad({1, 1, 1, 1}, {-1, -3, 0})->SetMaterial(look);
    Quad({1, 1, 1, 1}, {1, -3, 0})->SetMaterial(look);
    // An equal colour in a separate material: it must stay red later, which shows that the change
    // follows the shared object and not the colour value.
    Quad({1, 1, 1, 1}, {0, -5, 0})->SetMaterial(Material::Create({1, 0, 0, 1}));
    engine.RunFrame();
    EXPECT_EQ(At({-1, -3, 0}), kRed);
    look->SetColor({0, 0, 1, 1});
    engine.RunFrame();
    EXPECT_EQ(At({-1, -3, 0}), kBlue);
    EXPECT_EQ(At({1, -3, 0}), kBlue);
    EXPECT_EQ(At({0, -5, 0}), kRed);
}

TEST_F(OffscreenRenderTest, DisabledRendererLeavesTheBackground) {
    QuadRenderer* quad = Quad({1, 0, 0, 1}, {0, -3, 0});
    quad->SetEnabled(false);
    engine.RunFrame();
    EXPECT_EQ(At({0, -3, 0}), kBackground);
    // A disabled renderer must not even be submitted; the background still appears without a draw
    // call.
    EXPECT_EQ(system->LastFrameStats().drawCalls, 0);
}

TEST_F(OffscreenRenderTest, TranslucentColourBlendsOverWhatIsBelow) {
    Quad({1, 0, 0, 1}, {0, -3, 1}, {2, 2});
    // Half of 255 blue over half of 255 red gives about 127.5 in each channel, hence the tolerance
    // around 128.
    Quad({0, 0, 1, 0.5f}, {0, -3, 0});  // the beam's kind of look
    engine.RunFrame();
    const Pixel mixed = At({0, -3, 0});
    EXPECT_NEAR(mixed.r, 128, 2);
    EXPECT_NEAR(mixed.b, 128, 2);
}

// Plain triangles and rectangles filled straight into the pixels cover exactly what SDL's software renderer
// covers, and blend as it does within three steps: thin, huge, off-target and clipped ones.
TEST(SoftwareFillTest, CoverWhatSdlCoversAndBlendAsItDoes) {
    constexpr int kW = 96, kH = 80;
    const SurfacePtr ours(SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32));
    const SurfacePtr theirs(SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32));
    ASSERT_TRUE(ours && theirs);
    const SdlRendererPtr sdl(SDL_CreateSoftwareRenderer(theirs.get()));
    ASSERT_TRUE(sdl);
    SoftwareFill filler(*ours);
    const SDL_Rect clip{7, 5, 70, 60};
    SDL_RenderSetClipRect(sdl.get(), &clip);
    filler.SetClip({clip.x, clip.y, clip.x + clip.w, clip.y + clip.h});
    SDL_FillRect(ours.get(), nullptr, SDL_MapRGBA(ours->format, 40, 60, 80, 255));
    SDL_FillRect(theirs.get(), nullptr, SDL_MapRGBA(theirs->format, 40, 60, 80, 255));
    SDL_SetSurfaceBlendMode(theirs.get(), SDL_BLENDMODE_NONE);  // copied over ours as it is

    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-30.0f, 120.0f);
    std::uniform_int_distribution<int> channel(0, 255);
    for (int t = 0; t < 400; ++t) {
        const bool opaque = t % 2 == 0;
        const SDL_Color c{static_cast<Uint8>(channel(random)), static_cast<Uint8>(channel(random)),
                          static_cast<Uint8>(channel(random)), static_cast<Uint8>(opaque ? 255 : 30 + t % 200)};
        SDL_Vertex corners[3];
        SoftwareFill::Corner whole[3];
        for (int k = 0; k < 3; ++k) {
            const float x = coordinate(random), y = t % 5 == 0 ? 20.0f + k * 0.3f : coordinate(random);
            corners[k] = SDL_Vertex{{x, y}, c, {0, 0}};
            whole[k] = {static_cast<int>(x), static_cast<int>(y)};
        }
        SDL_SetRenderDrawBlendMode(sdl.get(), opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        ASSERT_EQ(SDL_RenderGeometry(sdl.get(), nullptr, corners, 3, nullptr, 0), 0);
        SDL_RenderFlush(sdl.get());
        filler.Fill(whole[0], whole[1], whole[2], {c.r, c.g, c.b, c.a});
        filler.Finish();
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                const auto* a = static_cast<const Uint8*>(ours->pixels) + y * ours->pitch + x * 4;
                const auto* b = static_cast<const Uint8*>(theirs->pixels) + y * theirs->pitch + x * 4;
                for (int ch = 0; ch < 3; ++ch) {
                    ASSERT_NEAR(a[ch], b[ch], opaque ? 0 : 3) << "triangle " << t << " at " << x << ", " << y;
                }
            }
        }
        // Each triangle starts from the same picture, so one difference is not carried on.
        SDL_BlitSurface(theirs.get(), nullptr, ours.get(), nullptr);
    }
    // Rectangles, thin ones included, cover what SDL's rectangle fill covers.
    std::uniform_real_distribution<float> size(0.0f, 40.0f);
    for (int t = 0; t < 200; ++t) {
        const SDL_FRect rect{coordinate(random) / 2, coordinate(random) / 2, size(random), size(random) / (t % 3 + 1)};
        const Uint8 grey = static_cast<Uint8>(channel(random));
        SDL_SetRenderDrawBlendMode(sdl.get(), SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(sdl.get(), grey, grey, grey, 255);
        SDL_RenderFillRectF(sdl.get(), &rect);
        SDL_RenderFlush(sdl.get());
        filler.FillRect(rect.x, rect.y, rect.w, rect.h, {grey, grey, grey, 255});
        filler.Finish();
        ASSERT_EQ(std::memcmp(ours->pixels, theirs->pixels, static_cast<std::size_t>(ours->pitch) * kH), 0)
            << "rectangle " << t;
    }
}

// The coverage rule stated pixel by pixel: a pixel is covered when its centre lies inside all three
// edges, or on an edge that is a top edge (level, the inside below it) or a left edge (the inside to
// its right). Counted in half pixels, so centres are whole numbers.
bool CentreCovered(const SoftwareFill::Corner (&c)[3], int x, int y) {
    const auto cross = [](SoftwareFill::Corner a, SoftwareFill::Corner b, long long px, long long py) {
        return (2LL * b.x - 2LL * a.x) * (py - 2LL * a.y) - (2LL * b.y - 2LL * a.y) * (px - 2LL * a.x);
    };
    const long long area = cross(c[0], c[1], 2LL * c[2].x, 2LL * c[2].y);
    if (area == 0) return false;
    for (int k = 0; k < 3; ++k) {
        // Turned so the inside is on the edge's right (y down), as in a clockwise triangle.
        SoftwareFill::Corner a = c[k], b = c[(k + 1) % 3];
        if (area < 0) std::swap(a, b);
        const long long side = cross(a, b, 2LL * x + 1, 2LL * y + 1);
        const bool top = a.y == b.y && a.x < b.x, left = b.y < a.y;
        if (side < 0 || (side == 0 && !top && !left)) return false;
    }
    return true;
}

// dst * (255 - a) + src * a over 255, rounded; the source's own alpha counts as opaque.
std::uint8_t Mix(int dst, int src, int alpha) {
    return static_cast<std::uint8_t>((2 * (dst * (255 - alpha) + src * alpha) + 255) / 510);
}

// Every pixel exactly as the rule above and the blend say, row by row and span by span: on wide and
// narrow targets (whose spans are painted differently), for triangles of debris size, slivers,
// huge and off-target ones, opaque and translucent, with and without a clip; each triangle over
// what the ones before it left. Queues drawn one triangle at a time, and long ones (shared among
// threads by rows) with the clip changing in between.
TEST(SoftwareFillTest, EveryPixelAsTheCoverageRuleAndTheBlendSay) {
    struct Target {
        int width, height;
        SoftwareFill::Bounds clip;
        int triangles;
        int queued;  // triangles drawn together
    };
    const Target targets[] = {{96, 80, {0, 0, 96, 80}, 600, 1},   {96, 80, {7, 5, 77, 65}, 600, 1},
                              {9, 40, {0, 0, 9, 40}, 600, 1},     {8, 12, {1, 2, 7, 12}, 600, 1},
                              {5, 12, {0, 0, 5, 12}, 600, 1},     {90, 300, {0, 0, 90, 300}, 8000, 8000},
                              {90, 300, {3, 50, 80, 290}, 8000, 5000}};
    std::mt19937 random(11);
    std::uniform_int_distribution<int> channel(0, 255);
    for (const Target& target : targets) {
        const SurfacePtr drawn(SDL_CreateRGBSurfaceWithFormat(0, target.width, target.height, 32, SDL_PIXELFORMAT_RGBA32));
        ASSERT_TRUE(drawn);
        std::vector<std::uint8_t> expected(static_cast<std::size_t>(target.width * target.height) * 4, 0);
        for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = static_cast<std::uint8_t>(i * 37 % 251);
        for (int y = 0; y < target.height; ++y) {
            std::memcpy(static_cast<std::uint8_t*>(drawn->pixels) + y * drawn->pitch, &expected[y * target.width * 4],
                        static_cast<std::size_t>(target.width) * 4);
        }
        SoftwareFill filler(*drawn);
        filler.SetClip(target.clip);
        const auto compare = [&](int t, const SoftwareFill::Corner (&c)[3]) {
            filler.Finish();
            for (int y = 0; y < target.height; ++y) {
                const auto* row = static_cast<const std::uint8_t*>(drawn->pixels) + y * drawn->pitch;
                ASSERT_EQ(std::memcmp(row, &expected[static_cast<std::size_t>(y * target.width) * 4],
                                      static_cast<std::size_t>(target.width) * 4),
                          0)
                    << target.width << "x" << target.height << ", triangle " << t << " (" << c[0].x << "," << c[0].y
                    << " " << c[1].x << "," << c[1].y << " " << c[2].x << "," << c[2].y << "), row " << y;
            }
        };
        for (int t = 0; t < target.triangles; ++t) {
            // Mostly small (a debris piece's bands), some thin and level, some huge or far off.
            const int reach = t % 7 == 0 ? 400 : t % 3 == 0 ? 40 : 12;
            std::uniform_int_distribution<int> near(-reach, reach);
            const int cx = std::uniform_int_distribution<int>(-6, target.width + 6)(random);
            const int cy = std::uniform_int_distribution<int>(-6, target.height + 6)(random);
            SoftwareFill::Corner c[3];
            for (SoftwareFill::Corner& corner : c) corner = {cx + near(random), cy + near(random)};
            if (t % 11 == 0) c[2].y = c[1].y;  // a level edge
            const int alpha = t % 4 == 0 ? 255 : channel(random);
            const SoftwareFill::Rgba color{static_cast<std::uint8_t>(channel(random)),
                                           static_cast<std::uint8_t>(channel(random)),
                                           static_cast<std::uint8_t>(channel(random)), static_cast<std::uint8_t>(alpha)};
            const SoftwareFill::Bounds& whole = target.clip;
            const SoftwareFill::Bounds clip = target.queued > 1 && t % 100 >= 50
                                                  ? SoftwareFill::Bounds{whole.x0 + 10, whole.y0 + 20, whole.x1 - 10, whole.y1 - 30}
                                                  : whole;
            filler.SetClip(clip);
            filler.Fill(c[0], c[1], c[2], color);
            const auto [lowX, highX] = std::minmax({c[0].x, c[1].x, c[2].x});
            const auto [lowY, highY] = std::minmax({c[0].y, c[1].y, c[2].y});
            for (int y = std::max(clip.y0, lowY); y < std::min(clip.y1, highY + 1); ++y) {
                for (int x = std::max(clip.x0, lowX); x < std::min(clip.x1, highX + 1); ++x) {
                    if (alpha == 0 || !CentreCovered(c, x, y)) continue;
                    std::uint8_t* e = &expected[static_cast<std::size_t>(y * target.width + x) * 4];
                    const int source[4] = {color.r, color.g, color.b, 255};
                    for (int ch = 0; ch < 4; ++ch) e[ch] = Mix(e[ch], source[ch], alpha);
                }
            }
            if ((t + 1) % target.queued == 0 || t + 1 == target.triangles) {
                ASSERT_NO_FATAL_FAILURE(compare(t, c));
            }
        }
    }
}

TEST_F(OffscreenRenderTest, TileMeshWithOutlineAndTexture) {
    // A tile as the game builds it: mesh from the collider polygon, outline along it.
    const Polygon square({{-1, -1}, {1, -1}, {1, 1}, {-1, 1}});
    SceneObject* tile = CreateObject("Tile");
    tile->transform()->SetPosition({0, -3, 0});
    tile->AddComponent<MeshFilter>()->SetMesh(BuildMesh(square, {1, 1}, {0, 0}, TriangulationMode::Legacy));
    // A picture whose top half is green: uv v grows upwards, so the mesh's top shows it.
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(picture, nullptr, SDL_MapRGBA(picture->format, 255, 255, 255, 255));
    const SDL_Rect topHalf{0, 0, 4, 2};
    SDL_FillRect(picture, &topHalf, SDL_MapRGBA(picture->format, 0, 255, 0, 255));
    auto texture = Texture::FromSurface(picture, "halves");
    // Freed before the first frame is drawn, so the texture must not depend on this surface any
    // longer.
    SDL_FreeSurface(picture);
    ASSERT_NE(texture, nullptr);
    tile->AddComponent<MeshRenderer>()->SetMaterial(Material::Create({1, 1, 1, 1}, texture));
    auto* outline = tile->AddComponent<ColliderOutline>();
    // The paths are relative to the tile: the square around the origin shows up around (0, -3),
    // with its right edge at x 1 and its top at y -2.
    outline->SetPaths({square.Points()});
    // 0.1 units are 6.4 pixels, 3.2 to each side of the edge, so the sample at x 1.2, 12.8 pixels
    // out, stays background.
    outline->SetLineWidth(0.1f);
    outline->SetColor({0, 0, 1, 1});
    engine.RunFrame();

    EXPECT_EQ(At({0, -2.5f, 0}), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(At({0, -3.5f, 0}), (Pixel{255, 255, 255, 255}));
    EXPECT_EQ(At({1, -3, 0}), kBlue);  // on the edge
    EXPECT_EQ(At({0, -2, 0}), kBlue);
    EXPECT_EQ(At({1.2f, -3, 0}), kBackground);

    // Debris look: a dark glow reaches beyond the line.
    outline->SetLineMode(LineMode::Glow);
    engine.RunFrame();
    const Pixel glow = At({1.1f, -3, 0});  // 0.1 units out: inside the band, past the line
    EXPECT_NE(glow, kBackground);
    EXPECT_NE(glow, kBlue);
    // More blue than the background's 30 shows that the glow takes its tint from the outline
    // colour, while the check above rules out the full line colour.
    EXPECT_GT(glow.b, kBackground.b);
}

TEST_F(OffscreenRenderTest, ScreenshotIsAPngOfTheFrame) {
    Quad({1, 0, 0, 1}, {0, -3, 0});
    engine.RunFrame();
    TempDir folder;
    const std::string path = (folder.Path() / "shot.png").string();
    ASSERT_TRUE(system->SaveScreenshot(path));

    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    EXPECT_EQ(loaded->w, 360);
    EXPECT_EQ(loaded->h, 640);
    SDL_FreeSurface(loaded);
    // The same file as a texture: the quad's pixel and the background's.
    const auto texture = Texture::Load(path);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->PixelAt(180, 320), (Color{1, 0, 0, 1}));
    EXPECT_EQ(texture->PixelAt(5, 5), Color::FromBytes(10, 20, 30));

    LogCapture capture;
    // The folder "missing" is never created, so the file cannot be opened. The capture has to
    // exist before this call to record its message.
    EXPECT_FALSE(system->SaveScreenshot((folder.Path() / "missing" / "shot.png").string()));
    EXPECT_TRUE(capture.Contains("cannot write screenshot"));
}

TEST(TextureTest, MissingOrBrokenFilesLoadAsNull) {
    TempDir folder;
    LogCapture capture;
    EXPECT_EQ(Texture::Load((folder.Path() / "none.png").string()), nullptr);
    EXPECT_EQ(Texture::Load(folder.Write("broken.png", "not a picture")), nullptr);
    // One message for the absent file and one for the file that is not a picture.
    EXPECT_EQ(capture.Count("cannot load"), 2);
    const auto solid = Texture::Solid(3, 2, {0, 1, 0, 1});
    ASSERT_NE(solid, nullptr);
    EXPECT_EQ(solid->Size(), (Vec2{3, 2}));
    EXPECT_EQ(solid->PixelAt(2, 1), (Color{0, 1, 0, 1}));
    // Valid columns of a 3-wide texture are 0 to 2; column 3 is just outside and reads as
    // transparent black.
    EXPECT_EQ(solid->PixelAt(3, 0), (Color{0, 0, 0, 0}));
    EXPECT_NE(solid->Id(), Texture::Solid(1, 1, {})->Id());
}

}  // namespace
}  // namespace engine
