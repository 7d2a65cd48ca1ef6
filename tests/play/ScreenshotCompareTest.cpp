// The drawn picture of whole stages against reference pictures kept beside this file: drawing may
// get faster, the picture may not change. CRUMBALA_WRITE_REFERENCE_PICTURES=1 writes the
// references instead of comparing (only when the drawing is known to be right).
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/render/Camera.h"
#include "engine/render/SdlDeleter.h"
#include "engine/render/SdlOffscreenBackend.h"
#include "play/GameScene.h"
#include "play/PlayLayers.h"
#include "play/StageManager.h"
#include "play/Tile.h"
#include "play/TileManager.h"
#include "support/Harness.h"

using namespace engine;

namespace {

// A pixel matches when a pixel of the other picture within one pixel of it is this close in every
// channel: edges may move by a pixel with rounding, a missing line or a changed colour may not.
constexpr int kChannelTolerance = 6;
constexpr int kNeighbourhood = 1;
// Where translucent glows of neighbouring pieces overlap, a pixel's shift in one of them makes a mix
// found nowhere near in the other picture: a few such pixels in a thousand are allowed, a missing
// or changed piece of the picture is far more.
constexpr double kMostUnmatchedShare = 0.0025;

std::string ReferencePath(const std::string& name) {
    return (std::filesystem::path(CRUMBALA_TESTS_DIR) / "play/fixtures" / (name + ".png")).string();
}

SurfacePtr AsRgba(SurfacePtr picture) {
    if (!picture) return nullptr;
    return SurfacePtr(SDL_ConvertSurfaceFormat(picture.get(), SDL_PIXELFORMAT_RGBA32, 0));
}

SDL_Color PixelOf(const SDL_Surface& s, int x, int y) {
    const auto* row = static_cast<const Uint8*>(s.pixels) + y * s.pitch;
    const Uint8* p = row + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Colour only: the target's alpha is never shown, and SDL's blending leaves it a little below opaque.
int ChannelDistance(SDL_Color a, SDL_Color b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

struct Mismatch {
    int count = 0;
    std::string first;  // where, and the two colours there
};

std::string Describe(int x, int y, SDL_Color a, SDL_Color b) {
    const auto rgba = [](SDL_Color c) {
        return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a);
    };
    return "(" + std::to_string(x) + ", " + std::to_string(y) + "): " + rgba(a) + " vs " + rgba(b);
}

// Pixels of `from` that no pixel of `to` near them matches.
Mismatch Unmatched(const SDL_Surface& from, const SDL_Surface& to) {
    Mismatch mismatch;
    for (int y = 0; y < from.h; ++y) {
        for (int x = 0; x < from.w; ++x) {
            const SDL_Color here = PixelOf(from, x, y);
            int best = 256;
            for (int dy = -kNeighbourhood; dy <= kNeighbourhood && best > kChannelTolerance; ++dy) {
                for (int dx = -kNeighbourhood; dx <= kNeighbourhood; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= to.w || ny >= to.h) continue;
                    best = std::min(best, ChannelDistance(here, PixelOf(to, nx, ny)));
                }
            }
            if (best <= kChannelTolerance) continue;
            if (mismatch.count++ == 0) mismatch.first = Describe(x, y, here, PixelOf(to, x, y));
        }
    }
    return mismatch;
}

// Every channel of every pixel alike: for pictures whose drawing is meant to stay exactly the same.
void ExpectSamePixels(const SDL_Surface& now, const SDL_Surface& before, const std::string& name) {
    Mismatch mismatch;
    for (int y = 0; y < now.h; ++y) {
        for (int x = 0; x < now.w; ++x) {
            const SDL_Color a = PixelOf(now, x, y), b = PixelOf(before, x, y);
            if (a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a) continue;
            if (mismatch.count++ == 0) mismatch.first = Describe(x, y, a, b);
        }
    }
    EXPECT_EQ(mismatch.count, 0) << name << ": first at " << mismatch.first;
}

// Saves the frame and compares it with its reference both ways (or pixel for pixel).
void ExpectLikeReference(Harness& harness, const std::string& name, bool exact) {
    const std::string drawn = Harness::PicturePath(name + ".png");
    std::filesystem::create_directories(std::filesystem::path(drawn).parent_path());
    ASSERT_TRUE(harness.GetBoot().Render().SaveScreenshot(drawn));
    const char* write = std::getenv("CRUMBALA_WRITE_REFERENCE_PICTURES");
    if (write && *write == '1') {
        std::filesystem::copy_file(drawn, ReferencePath(name), std::filesystem::copy_options::overwrite_existing);
        return;
    }
    const SurfacePtr now = AsRgba(SurfacePtr(IMG_Load(drawn.c_str())));
    const SurfacePtr before = AsRgba(SurfacePtr(IMG_Load(ReferencePath(name).c_str())));
    ASSERT_TRUE(now && before) << "cannot read " << drawn << " or its reference";
    ASSERT_EQ(now->w, before->w);
    ASSERT_EQ(now->h, before->h);
    if (exact) {
        ExpectSamePixels(*now, *before, name);
        return;
    }
    for (const auto& [from, to] : {std::pair{now.get(), before.get()}, std::pair{before.get(), now.get()}}) {
        const Mismatch mismatch = Unmatched(*from, *to);
        EXPECT_LE(mismatch.count, static_cast<int>(kMostUnmatchedShare * from->w * from->h))
            << name << ": drawn " << drawn << ", first at " << mismatch.first;
    }
}

// Explodes the first `count` plain tiles still standing, one a frame, as a player's taps.
void TapTiles(Harness& harness, int count) {
    for (int done = 0; done < count; ++done) {
        const Camera* camera = Camera::main();
        ASSERT_NE(camera, nullptr);
        bool tapped = false;
        for (const Ref<Tile>& tile : TileManager::instance()->GetList()) {
            if (!tile || tile->GetObject()->layer() != kLayerTile || !tile->CompareTag("Untagged")) continue;
            const auto shape = tile->GetPolygonToSlice();
            if (!shape) continue;
            const Vec2 at = shape->Bounds().Center();
            tapped = harness.TapWorld(at.x, at.y);
            break;
        }
        ASSERT_TRUE(tapped);
        harness.RunFrames(2);
    }
}

struct StagePicture {
    const char* name;
    int stage;
    int framesAfterStart;
    int tappedTiles;
    /// Pixel for pixel, where no rounding may differ.
    bool exact = false;
    /// Debris the frame must hold at least.
    int debrisAtLeast = 40;
};

class ScreenshotCompareTest : public testing::TestWithParam<StagePicture> {};

TEST_P(ScreenshotCompareTest, StageLooksAsItsReference) {
    const StagePicture& row = GetParam();
    Harness harness({.offscreen = true});
    ASSERT_NE(harness.Offscreen(), nullptr);
    ASSERT_TRUE(harness.Load("Game", row.stage));
    ASSERT_TRUE(harness.RunUntil([] { return GameScene::existing() && GameScene::existing()->IS_PLAYING(); }, 240));
    harness.RunFrames(row.framesAfterStart);
    TapTiles(harness, row.tappedTiles);
    if (row.tappedTiles > 0) {
        int debris = 0;
        for (const Ref<Tile>& tile : TileManager::instance()->GetList()) {
            if (tile && tile->GetObject()->layer() == kLayerDebris) ++debris;
        }
        EXPECT_GT(debris, row.debrisAtLeast) << "the frame is meant to be full of debris";
    }
    ExpectLikeReference(harness, row.name, row.exact);
}

INSTANTIATE_TEST_SUITE_P(Stages, ScreenshotCompareTest,
                         testing::Values(StagePicture{"stage1", 1, 20, 0}, StagePicture{"stage5", 5, 20, 0},
                                         StagePicture{"stage30", 30, 20, 0},
                                         StagePicture{"stage30_debris", 30, 10, 8},
                                         // Over 200 pieces: overlapping glows, pieces half out of
                                         // view and below it, every pixel drawn as before.
                                         StagePicture{"stage30_all_debris", 30, 10, 25, true, 200}),
                         [](const testing::TestParamInfo<StagePicture>& info) { return std::string(info.param.name); });

}  // namespace
