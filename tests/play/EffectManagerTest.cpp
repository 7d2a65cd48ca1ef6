/*
 * Follows hit effects from the Collision call that shows them to their release back into the pool.
 * The fixture starts a stage first, so the tests talk to the EffectManager of a running scene and
 * hand it hits directly, without steering a ball. Time passes only through RunFrames, at 60 frames
 * to a second, which is why the waits are counted in frames. The last test stands apart: it
 * renders offscreen and judges the burst by the pixels around the hit.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlOffscreenBackend.h"
#include "play/EffectManager.h"
#include "play/PlayFixture.h"
#include "scenes/HitEffect.h"

using namespace engine;

namespace {

int ActiveEffects() {
    int n = 0;
    for (const auto& e : EffectManager::instance()->Pool().GetItemEnumerator()) n += e && e->activeSelf();
    return n;
}

class EffectManagerTest : public ::testing::Test {
protected:
    // A constructor cannot use ASSERT_TRUE, which returns from its function, so a stage that fails
    // to start is recorded while the test body still runs. The manager is fetched after Play, once
    // the scene is up.
    EffectManagerTest() {
        play.AddStage(970, "01");
        EXPECT_TRUE(play.Play(970));
        effects = EffectManager::instance();
    }
    std::size_t PoolSize() const { return effects->Pool().GetItemEnumerator().size(); }

    PlayFixture play;
    EffectManager* effects = nullptr;
};

TEST_F(EffectManagerTest, ElevenHitsInASecondGrowThePoolAndAQuietSecondFreesThem) {
    ASSERT_EQ(PoolSize(), 10u);
    EXPECT_EQ(ActiveEffects(), 0);
    // Eleven hits two frames apart take 22 frames, about 0.37 s, so the first effect is still
    // showing when the eleventh is asked for and ten objects cannot serve them.
    for (int i = 0; i < 11; ++i) {
        effects->Collision({static_cast<float>(i) * 0.1f, -1});
        play.harness.RunFrames(2);
    }
    EXPECT_EQ(PoolSize(), 11u);
    EXPECT_EQ(ActiveEffects(), 11);
    play.harness.RunFrames(61);  // a quiet second after the last hit
    EXPECT_EQ(ActiveEffects(), 0);
    // No frame runs between these hits, so three objects are out at once; a size still at 11 shows
    // they were freed ones, not new ones.
    for (int i = 0; i < 3; ++i) effects->Collision({0, -1});
    EXPECT_EQ(PoolSize(), 11u);
    EXPECT_EQ(ActiveEffects(), 3);
}

TEST_F(EffectManagerTest, AnEffectIsShownAtThePointInFrontAndFreedAfterOneSecond) {
    effects->Collision({0.7f, -2.5f});
    // Relies on the first hit taking the pool's first item.
    SceneObject* shown = effects->Pool().GetItemEnumerator()[0].Get();
    ASSERT_TRUE(shown->activeSelf());
    EXPECT_EQ(shown->transform()->localPosition(), (Vec3{0.7f, -2.5f, -0.1f}));
    // Drawn: its ring is among the renderers of the frame, opaque at first, gone by its end.
    const auto* burst = shown->GetComponent<HitBurst>();
    const LineRenderer* ring = burst->ring.Get();
    const auto drawn = Renderer::Sorted();
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), ring), drawn.end());
    EXPECT_GT(ring->color().a, 0.9f);
    // The x of the ring's first point serves as its radius, so a larger x later means the ring has
    // grown.
    const float startRadius = ring->GetPosition(0).x;
    play.harness.RunFrames(12);  // 0.2 s
    EXPECT_GT(ring->GetPosition(0).x, startRadius);
    EXPECT_GT(ring->color().a, 0.1f);
    play.harness.RunFrames(18);  // 0.5 s: the burst is over, the object not yet freed
    EXPECT_EQ(ring->color().a, 0);
    EXPECT_TRUE(shown->activeSelf());
    // 12 + 18 + 31 = 61 frames since the hit, one more than a second.
    play.harness.RunFrames(31);
    EXPECT_FALSE(shown->activeSelf());
    // Handed out again, it plays from its start.
    effects->Collision({0, 0});
    // Read with no frame in between: the burst must be reset as it is handed out, or the ring
    // would still have the alpha 0 it ended with.
    EXPECT_GT(ring->color().a, 0.9f);
}

TEST_F(EffectManagerTest, AReleasedEffectGoesBackUnderTheRoot) {
    effects->Collision({0, 0});
    SceneObject* shown = effects->Pool().GetItemEnumerator()[0].Get();
    SceneObject* elsewhere = CreateObject("Elsewhere");
    // Moved away first, so that the parent found at the end can only come from the release.
    shown->transform()->SetParent(elsewhere->transform());
    effects->OnReleaseEffect(shown);
    EXPECT_FALSE(shown->activeSelf());
    EXPECT_EQ(shown->transform()->parent(), effects->transCloneRoot.Get());
}

TEST(EffectLooksTest, AHitDrawsABrightBurstAroundThePoint) {
    PlayFixture play(HarnessOptions{.offscreen = true});
    play.AddStage(971, "01");
    ASSERT_TRUE(play.Play(971));
    const auto* backend = dynamic_cast<const SdlOffscreenBackend*>(&play.harness.GetBoot().Render().Backend());
    ASSERT_NE(backend, nullptr);
    const Vec2 hit{-1.5f, 2};
    // Counts bright pixels in an 80 by 80 window around the hit. The point is projected anew on
    // each call, so the window stays on the hit if the camera moves.
    const auto bright = [&] {
        const Vec2 c = play.Stage().CameraMain()->WorldToScreenPoint({hit.x, hit.y, 0});
        int n = 0;
        for (int y = static_cast<int>(c.y) - 40; y < static_cast<int>(c.y) + 40; ++y) {
            for (int x = static_cast<int>(c.x) - 40; x < static_cast<int>(c.x) + 40; ++x) {
                const auto p = backend->ReadPixel(x, y);
                n += p.r > 200 && p.g > 160;
            }
        }
        return n;
    };
    play.harness.RunFrame();
    EXPECT_EQ(bright(), 0);  // the dark field above the strip
    EffectManager::instance()->Collision(hit);
    play.harness.RunFrames(6);  // 0.1 s into the burst
    ASSERT_TRUE(play.harness.GetBoot().Render().SaveScreenshot(Harness::PicturePath("hit_effect.png")));
    EXPECT_GT(bright(), 100);
    play.harness.RunFrames(30);  // the burst is over
    EXPECT_EQ(bright(), 0);
}

}  // namespace
