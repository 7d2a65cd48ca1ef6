// The pieces of a tapped tile, once debris, leave Box2D's contact pipeline: they fall with the push
// they got, queries still see them, and each goes as soon as it falls at the removal speed.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody2D.h"
#include "play/PlayFixture.h"
#include "play/PlayLayers.h"
#include "play/Tile.h"
#include "scenes/StripTemplates.h"

using namespace engine;

namespace {

TEST(DebrisFlightTest, PiecesFlyFreeFallAndGoAtTheRemovalSpeed) {
    PlayFixture play;
    play.AddStage(951, "01");
    ASSERT_TRUE(play.Play(951));
    play.harness.RunFrames(3);
    SceneObject* strip = CreateObject("Block_42(Clone)");
    strip->transform()->SetPosition({0, 30, 0});
    SceneObject* brick = StripTemplates::MakeTile("T", 3, {{-1, -0.5f}, {1, -0.5f}, {1, 0.5f}, {-1, 0.5f}},
                                                  42, strip->transform());
    play.harness.RunFrame();
    const Vec2 tap{0.3f, 30};
    auto pieces = brick->GetComponent<Tile>()->Explore(tap);
    ASSERT_TRUE(pieces && pieces->size() > 1);
    play.Tiles().StartRoutine(play.Tiles().coDebris(*pieces, tap));
    play.harness.RunFrames(3);  // the pieces' first frame, the hand-over, a step as debris

    for (const Ref<SceneObject>& piece : *pieces) {
        ASSERT_TRUE(piece);
        EXPECT_EQ(piece->layer(), kLayerDebris);
        EXPECT_TRUE(piece->GetComponent<Rigidbody2D>()->IsFreeFlying()) << piece->name();
        // Out of Box2D's pipeline, still in the physics' queries.
        const auto* collider = piece->GetComponent<Collider2D>();
        const Vec2 inside = piece->GetComponent<Tile>()->GetPolygonToSlice()->Centroid();
        EXPECT_TRUE(collider->OverlapPoint(inside)) << piece->name();
        const Collider2D* found = Physics::OverlapPoint(inside, 1u << kLayerDebris);
        EXPECT_TRUE(found && found->GetObject()->layer() == kLayerDebris) << piece->name();
    }

    // Each piece goes on the frame it falls at 20 units/s or more, and not before.
    std::vector<float> lastSpeed(pieces->size(), 0);
    for (int frame = 0; frame < 300; ++frame) {
        for (std::size_t i = 0; i < pieces->size(); ++i) {
            if ((*pieces)[i])
                lastSpeed[i] = std::fabs((*pieces)[i]->GetComponent<Rigidbody2D>()->velocity().y);
        }
        play.harness.RunFrame();
        for (std::size_t i = 0; i < pieces->size(); ++i) {
            if (!(*pieces)[i] && lastSpeed[i] >= 0) {
                // One step of gravity (0.2 units/s) took it from below the speed to the speed.
                EXPECT_LT(lastSpeed[i], 20.0f);
                EXPECT_GT(lastSpeed[i], 19.7f);
                lastSpeed[i] = -1;  // gone
            }
        }
    }
    for (std::size_t i = 0; i < pieces->size(); ++i)
        EXPECT_FALSE((*pieces)[i]) << "piece " << i << " still falls";
}

}  // namespace
