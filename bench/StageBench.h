#pragma once
// Stage 30 booted as the program boots it, for the drawing benchmarks: started on a given backend,
// and filled with debris by a player's taps.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "boot/Boot.h"
#include "bench/support/BenchBoot.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/NullBackend.h"
#include "play/GameScene.h"
#include "play/PlayLayers.h"
#include "play/Tile.h"
#include "play/TileManager.h"

namespace stagebench {

constexpr int kStage = 30;  // four strips, two balls

/// Null when the stage does not start; a null backend draws nothing.
inline std::unique_ptr<Boot> StartStage(std::unique_ptr<engine::RenderBackend> backend, int stage = kStage) {
    std::string error;
    auto boot = bench::StartApp(std::move(backend), "crumbala-bench-stage");
    if (!boot || !boot->EnterScene("Game", stage, error)) return nullptr;
    return boot;
}

/// The screen point of the first tile a tap explodes, as a player's next tap.
inline std::optional<engine::Vec2> NextTap() {
    const engine::Camera* camera = engine::Camera::main();
    if (!camera || !TileManager::existing()) return std::nullopt;
    for (const engine::Ref<Tile>& tile : TileManager::instance()->GetList()) {
        if (!tile || tile->GetObject()->layer() != kLayerTile || !tile->CompareTag("Untagged")) continue;
        const auto shape = tile->GetPolygonToSlice();
        if (!shape) continue;
        const engine::Vec2 at = shape->Bounds().Center();
        return camera->WorldToScreenPoint({at.x, at.y, 0});
    }
    return std::nullopt;
}

inline int DebrisCount() {
    int debris = 0;
    for (const engine::Ref<Tile>& tile : TileManager::instance()->GetList()) {
        if (tile && tile->GetObject()->layer() == kLayerDebris) ++debris;
    }
    return debris;
}

/// Runs until the balls are released, then taps a tile a frame until `pieces` debris are falling
/// (or no tile is left); the debris counted.
inline int FillWithDebris(Boot& boot, int pieces) {
    for (int frame = 0; frame < 240 && !(GameScene::existing() && GameScene::existing()->IS_PLAYING()); ++frame) {
        boot.Engine().RunFrame();
    }
    for (int frame = 0; frame < 200 && DebrisCount() < pieces; ++frame) {
        const auto tap = NextTap();
        if (!tap) break;
        engine::Input::QueueTap(*tap);
        boot.Engine().RunFrame();
    }
    return DebrisCount();
}

}  // namespace stagebench
