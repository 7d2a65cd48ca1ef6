#pragma once
// What a tile takes on when it gets a special material or turns to debris. The strip templates
// hand one shared set to their tiles, and pieces inherit it as copies of their tile.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "data/TileMaterials.h"

namespace engine {
class Material;
struct PhysicsMaterial2D;
}  // namespace engine

struct TileLooks {
    /// The special materials' looks, each under its row's look key.
    std::map<std::string, std::shared_ptr<engine::Material>, std::less<>> matTiles;
    /// The surface of a material whose contact is TileContact::Bounces.
    std::shared_ptr<engine::PhysicsMaterial2D> matTileBounce;
    std::shared_ptr<engine::Material> matDebris;

    /// The row's look, or null when the set has none under its key.
    std::shared_ptr<engine::Material> Look(const TileMaterialRow& row) const {
        const auto it = matTiles.find(row.look);
        return it == matTiles.end() ? nullptr : it->second;
    }
};
