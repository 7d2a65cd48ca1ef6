// A strip file built into the play scene and stepped by the physics: every tile the reader keeps
// must be one the physics takes (an assertion inside the physics aborts, and libFuzzer keeps the input).
#include <box2d/box2d.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/poly/ConvexDecomposition.h"
#include "fuzz/FuzzSupport.h"
#include "play/Tile.h"
#include "play/TileManager.h"
#include "scenes/StripTemplates.h"

// The tile checks use the engine's copies of the physics' polygon rules; they must be the physics' own.
static_assert(engine::kMaxConvexVertices == b2_maxPolygonVertices);
static_assert(engine::kConvexWeldDistance == 0.5f * b2_linearSlop);

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Engine& game = fuzz::GameEngine();
    const std::string text(fuzz::Text(data, size));
    engine::SceneObject* strip = StripTemplates::Build("Block_01", text, "fuzz input");
    if (strip) {
        game.RunFrames(3);  // first frames: meshes, registration, physics steps with the bodies
        for (engine::Transform* child : strip->transform()->children()) {
            if (const Tile* tile = child->GetComponent<Tile>()) {
                fuzz::Expect(tile->nTileNo >= 0 && tile->nTileNo <= 9, "tile number in range");
            }
        }
    }
    fuzz::Discard(strip);
    TileManager::instance()->ClearTiles();
    return 0;
}
