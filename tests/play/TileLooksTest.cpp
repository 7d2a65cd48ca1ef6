#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/SdlOffscreenBackend.h"
#include "play/PlayFixture.h"

using namespace engine;

namespace {

// The grey levels of a small window of the drawn frame around a world point.
std::vector<float> GreyPatch(const SdlOffscreenBackend& backend, const Camera& camera, Vec2 world) {
    const Vec2 centre = camera.WorldToScreenPoint({world.x, world.y, 0});
    const int cx = static_cast<int>(centre.x), cy = static_cast<int>(centre.y);
    std::vector<float> grey;
    for (int y = cy - 15; y < cy + 15; ++y) {
        for (int x = cx - 20; x < cx + 20; ++x) {
            const auto p = backend.ReadPixel(x, y);
            grey.push_back(0.299f * static_cast<float>(p.r) + 0.587f * static_cast<float>(p.g) +
                           0.114f * static_cast<float>(p.b));
        }
    }
    return grey;
}

float Mean(const std::vector<float>& v) {
    float sum = 0;
    for (const float x : v) sum += x;
    return sum / static_cast<float>(v.size());
}

float Spread(const std::vector<float>& v) {
    const float m = Mean(v);
    float sum = 0;
    for (const float x : v) sum += (x - m) * (x - m);
    return std::sqrt(sum / static_cast<float>(v.size()));
}

// Each patch's levels as deviations in units of its own spread: the pattern, whatever the colour.
float PatternDistance(const std::vector<float>& a, const std::vector<float>& b) {
    const float ma = Mean(a), mb = Mean(b), sa = Spread(a), sb = Spread(b);
    float sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i) sum += std::fabs((a[i] - ma) / sa - (b[i] - mb) / sb);
    return sum / static_cast<float>(a.size());
}

// Read in grey only, the glass, stone and bounce tiles still differ from a plain tile and from each
// other: each carries its own pattern.
TEST(TileLooksTest, SpecialTilesDifferInGreyByTheirPattern) {
    PlayFixture play(HarnessOptions{.offscreen = true});
    play.AddStage(980, "01_S1_G2_B3");
    ASSERT_TRUE(play.Play(980));
    play.harness.RunFrames(4);  // keys and materials set, the frame drawn
    const auto* backend =
        dynamic_cast<const SdlOffscreenBackend*>(&play.harness.GetBoot().Render().Backend());
    ASSERT_NE(backend, nullptr);
    ASSERT_TRUE(play.harness.GetBoot().Render().SaveScreenshot(Harness::PicturePath("special_tiles.png")));
    const Camera& camera = *play.Stage().CameraMain();
    // Top row of the strip: normal, stone, glass, bounce from the left.
    const auto normal = GreyPatch(*backend, camera, {-1.875f, -1});
    const std::vector<std::vector<float>> special{GreyPatch(*backend, camera, {-0.625f, -1}),
                                                  GreyPatch(*backend, camera, {0.625f, -1}),
                                                  GreyPatch(*backend, camera, {1.875f, -1})};
    EXPECT_LT(Spread(normal), 2.0f);
    for (const auto& patch : special) EXPECT_GT(Spread(patch), 8.0f);
    for (std::size_t i = 0; i < special.size(); ++i) {
        for (std::size_t j = i + 1; j < special.size(); ++j) {
            SCOPED_TRACE(std::to_string(i) + " vs " + std::to_string(j));
            EXPECT_GT(PatternDistance(special[i], special[j]), 0.5f);
        }
    }
}

}  // namespace
