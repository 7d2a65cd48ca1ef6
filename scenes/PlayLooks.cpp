#include "scenes/PlayLooks.h"

using engine::Color;
using engine::Material;
using engine::PhysicsMaterial2D;

const PlayLooks& PlayLooks::Get() {
    static const PlayLooks looks = [] {
        PlayLooks l;
        const std::array<Color, 6> palette{Color::FromBytes(242, 153, 74), Color::FromBytes(235, 111, 97),
                                           Color::FromBytes(116, 185, 160), Color::FromBytes(245, 196, 84),
                                           Color::FromBytes(126, 160, 219), Color::FromBytes(196, 132, 190)};
        for (std::size_t i = 0; i < palette.size(); ++i) l.tilePalette[i] = Material::Create(palette[i], nullptr, "tile");
        l.specialTiles[0] = Material::Create(Color::FromBytes(170, 225, 245, 150), nullptr, "glass");
        l.specialTiles[1] = Material::Create(Color::FromBytes(120, 120, 128), nullptr, "stone");
        l.specialTiles[2] = Material::Create(Color::FromBytes(112, 214, 92), nullptr, "bounce");
        l.debris = Material::Create(Color::FromBytes(196, 178, 170, 210), nullptr, "debris");
        l.tileSurface = std::make_shared<PhysicsMaterial2D>(PhysicsMaterial2D{.friction = 0.6f, .bounciness = 0.0f});
        l.bounceSurface = std::make_shared<PhysicsMaterial2D>(PhysicsMaterial2D{.friction = 0.4f, .bounciness = 0.9f});
        l.ballLooks[0] = Material::Create(Color::FromBytes(250, 250, 245), nullptr, "ball-pearl");
        l.ballLooks[1] = Material::Create(Color::FromBytes(255, 214, 64), nullptr, "ball-gold");
        l.ballLooks[2] = Material::Create(Color::FromBytes(90, 205, 255), nullptr, "ball-ice");
        l.ballSurfaces[0] = std::make_shared<PhysicsMaterial2D>(PhysicsMaterial2D{.friction = 0.5f, .bounciness = 0.3f});
        l.ballSurfaces[1] = std::make_shared<PhysicsMaterial2D>(PhysicsMaterial2D{.friction = 0.7f, .bounciness = 0.1f});
        l.ballSurfaces[2] = std::make_shared<PhysicsMaterial2D>(PhysicsMaterial2D{.friction = 0.2f, .bounciness = 0.05f});
        l.tileOutline = Color::FromBytes(40, 34, 48);
        return l;
    }();
    return looks;
}
