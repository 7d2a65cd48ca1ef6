/*
 * Checks that game start-up names the play field's layers and decides which of them collide. The
 * collision table is engine-wide state that survives a harness, so the test spoils it first and
 * then lets start-up rebuild it.
 */
#include <gtest/gtest.h>

#include "engine/core/Layers.h"
#include "engine/physics/Physics.h"
#include "play/PlayLayers.h"
#include "support/Harness.h"

namespace {

using engine::Layers;
using engine::Physics;

// The game's start-up fills the engine's table from scratch, whatever a previous run changed.
TEST(PlayLayersTest, StartUpNamesThePlayFieldLayersAndSetsWhatCollides) {
    // Both entries are set to the opposite of what the table below expects, and before the harness
    // starts; otherwise values left by an earlier test could pass for start-up's work.
    Physics::SetLayerCollision(kLayerBall, kLayerSupport, true);
    Physics::SetLayerCollision(kLayerTile, kLayerTile, false);
    Harness harness;

    EXPECT_EQ(Layers::NameToLayer("Tile"), kLayerTile);
    EXPECT_EQ(Layers::NameToLayer("Debris"), kLayerDebris);
    EXPECT_EQ(Layers::NameToLayer("Ball"), kLayerBall);
    EXPECT_EQ(Layers::NameToLayer("Support"), kLayerSupport);

    struct Pair {
        int a, b;
        bool collide;
    };
    const Pair pairs[] = {
        {kLayerBall, kLayerDefault, true},     {kLayerBall, kLayerTile, true},
        {kLayerBall, kLayerBall, true},        {kLayerTile, kLayerTile, true},
        {kLayerTile, kLayerDefault, true},     {kLayerTile, kLayerSupport, true},
        {kLayerDefault, kLayerSupport, true},  {kLayerDefault, kLayerDefault, true},
        {kLayerBall, kLayerSupport, false},    {kLayerDebris, kLayerDefault, false},
        {kLayerDebris, kLayerTile, false},     {kLayerDebris, kLayerDebris, false},
        {kLayerDebris, kLayerBall, false},     {kLayerDebris, kLayerSupport, false},
    };
    for (const Pair& p : pairs) {
        EXPECT_EQ(Physics::LayersCollide(p.a, p.b), p.collide) << p.a << " with " << p.b;
        // Asked in both orders, since a collision rule must not depend on which layer is named
        // first.
        EXPECT_EQ(Physics::LayersCollide(p.b, p.a), p.collide) << p.b << " with " << p.a;
    }
}

}  // namespace
