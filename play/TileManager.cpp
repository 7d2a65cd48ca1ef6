/*
 * Keeps the scene's list of live tiles, fed by the add and remove notifications that Tile raises.
 * Once a frame a tap is turned into a world point, the tile under it explodes, and a routine turns
 * the pieces into debris one frame later. Another routine prepares a new stage's tiles: set-up
 * first, then special materials, which are matched by the numbers that set-up gives.
 */
#include "play/TileManager.h"

#include "services/SoundManager.h"
#include "engine/core/Input.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit2D.h"
#include "engine/render/Camera.h"
#include "play/PlayLayers.h"
#include "services/GameSettings.h"
#include "play/Tile.h"
#include "data/tbStage.h"

using namespace engine;

void TileManager::Awake() {
    SingletonComponent::Awake();
    Tile::ActionAddTile.Subscribe(this, &TileManager::OnActionAddTile);
    Tile::ActionRemoveTile.Subscribe(this, &TileManager::OnActionRemoveTile);
}

// The notifications are static and outlive this object, so both subscriptions must end here.
void TileManager::OnDestroy() {
    Tile::ActionAddTile.Unsubscribe(this);
    Tile::ActionRemoveTile.Unsubscribe(this);
}

// Only the scene's registry keeps tiles, as a second one would keep them twice.
void TileManager::OnActionAddTile(Tile* tile) {
    if (instance() == this) AddTile(tile);
}

void TileManager::OnActionRemoveTile(Tile* tile) {
    if (instance() == this) Unregister(tile);
}

void TileManager::AddTile(Tile* tile) { m_TileList.emplace_back(tile); }

void TileManager::Unregister(const Tile* tile) {
    // Also sweeps out references whose tile is already gone.
    std::erase_if(m_TileList, [tile](const Ref<Tile>& t) { return t.Get() == tile || !t; });
}

void TileManager::RemoveTile(Tile* tile) {
    if (!tile) return;
    Unregister(tile);
    // The object lasts until the frame ends, so the tile leaves the list first.
    Destroy(tile->GetObject());
}

void TileManager::LateUpdate() { CheckTap(); }

void TileManager::CheckTap() {
    if (!IS_ADD_FORCE || !Input::GetPointerDown()) return;
    if (!IS_PLAYING || !IS_PLAYING()) return;
    const Camera* camera = Camera::main();
    if (!camera) return;
    const Vec2 tapPoint = camera->ScreenToWorldPoint(Input::PointerPosition()).xy();

    // With a zero direction the ray tests just the tapped point, and the mask admits only the tile
    // layer.
    const RaycastHit2D hit = Physics::Raycast(tapPoint, {0, 0}, 100, 1u << kLayerTile);
    if (!hit.collider || !hit.collider->CompareTag("Untagged")) return;
    SoundManager::instance()->PlaySound(eSound::EXPLODE, 0.6f);
    Tile* tile = hit.collider->GetComponent<Tile>();
    if (!tile) return;
    if (auto pieces = tile->Explore(tapPoint)) StartRoutine(coDebris(std::move(*pieces), tapPoint));
}

// The list is taken by value because it must outlive the caller while the routine waits.
Routine TileManager::coDebris(std::vector<Ref<SceneObject>> DebrisList, Vec2 vTapPos) {
    co_await NextFrame{};
    for (const Ref<SceneObject>& piece : DebrisList) {
        // A piece may have been destroyed during the wait.
        if (!piece) continue;
        if (Tile* tile = piece->GetComponent<Tile>()) tile->ChangeToDebris(vTapPos, fAddForceAmount, fDebrisLineWidth);
    }
}

Routine TileManager::coSetMaterialTile() {
    co_await NextFrame{};
    for (const Ref<Tile>& tile : GetList()) {
        if (tile) tile->Setup();
    }
    co_await NextFrame{};
    const tbStage* stage = GameSettings::instance()->pSTAGE;
    if (!stage) co_return;
    for (int index = 0; index < kTileMaterialCount; ++index) {
        // Keys are strip x 10 + number, so key 73 picks tile 3 of strip 7; index doubles as the
        // Material value.
        for (const int key : stage->nMatTileList[index]) {
            for (const Ref<Tile>& tile : GetList()) {
                if (tile && tile->nTileNo == key) tile->SetMaterial(static_cast<Tile::Material>(index));
            }
        }
    }
}
