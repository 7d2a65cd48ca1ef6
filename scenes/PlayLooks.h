#pragma once
// The play field's shared looks and surfaces: tile colours by strip, the special tiles, debris,
// balls, and the physics materials they use. Made once and shared by every template and copy.
#include <array>
#include <memory>

#include "engine/physics/PhysicsMaterial2D.h"
#include "engine/render/Material.h"
#include "play/TileLooks.h"

struct PlayLooks {
    std::array<std::shared_ptr<engine::Material>, 6> tilePalette;  // normal tiles, by strip number
    /// The special tiles' looks by their material rows' keys, the bounce surface and debris.
    std::shared_ptr<const TileLooks> tileLooks;
    std::shared_ptr<engine::PhysicsMaterial2D> tileSurface;
    std::array<std::shared_ptr<engine::Material>, 3> ballLooks;
    std::array<std::shared_ptr<engine::PhysicsMaterial2D>, 3> ballSurfaces;
    engine::Color tileOutline;

    static const PlayLooks& Get();
};
