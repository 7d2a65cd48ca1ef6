#include "play/PlayLayers.h"

#include "engine/core/Layers.h"
#include "engine/physics/Physics.h"

using namespace engine;

void DefinePlayFieldLayers() {
    Layers::Define(kLayerTile, "Tile");
    Layers::Define(kLayerDebris, "Debris");
    Layers::Define(kLayerBall, "Ball");
    Layers::Define(kLayerSupport, "Support");

    Physics::ResetLayerCollisions();
    // Pieces fall away through everything; a ball that breaks the lowest strip drops past the shelf.
    for (int layer = 0; layer < Layers::kCount; ++layer) Physics::IgnoreLayerCollision(kLayerDebris, layer);
    Physics::IgnoreLayerCollision(kLayerBall, kLayerSupport);
}
