#pragma once
// The live tiles of the play scene: taps become explosions, exploded pieces become debris a frame
// later, and a new stage's tiles get their keys and special materials.
#include <functional>
#include <string>
#include <vector>

#include "base/SingletonComponent.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

class Tile;

class TileManager : public SingletonComponent<TileManager> {
public:
    /// Settings of the slicing layer; kept with the registry for the scene to configure.
    struct SliceLayer {
        std::string layerName = "Tile";
        int maxPieces = 10;
    };

    bool IS_ADD_FORCE = true;
    float fAddForceAmount = 50;
    float fDebrisLineWidth = 0.1f;
    SliceLayer sliceLayer;
    /// Whether the play scene is in its Play state; the play scene, which stands above the
    /// registry, answers. Without an answer no tap counts.
    std::function<bool()> IS_PLAYING;

    void AddTile(Tile* tile);
    /// Unregisters and destroys the tile's object (gone at the end of the frame).
    void RemoveTile(Tile* tile);
    void ClearTiles() { m_TileList.clear(); }
    std::vector<engine::Ref<Tile>> GetList() const { return m_TileList; }

    engine::Routine coDebris(std::vector<engine::Ref<engine::SceneObject>> DebrisList, engine::Vec2 vTapPos);
    engine::Routine coSetMaterialTile();

private:
    void Awake() override;
    void OnDestroy() override;
    void LateUpdate() override;  // the tap check, after the frame's other steps
    void CheckTap();
    void OnActionAddTile(Tile* tile);
    void OnActionRemoveTile(Tile* tile);
    void Unregister(const Tile* tile);

    std::vector<engine::Ref<Tile>> m_TileList;
};
