#include "scenes/PlayLooks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <vector>

#include "engine/render/Texture.h"

using engine::Color;
using engine::Material;
using engine::PhysicsMaterial2D;
using engine::Texture;

namespace {

// The special tiles carry a pattern as well as a colour, so they read apart in grey too: glass a
// diagonal sheen, stone laid courses, bounce waves. Each pattern stretches over one tile; the
// material's colour tints it, so white is the full colour and grey darkens it.
constexpr int kPatternSize = 64;

// Brightness of the pattern at a pixel, 0..1.
using Shade = std::function<float(int x, int y)>;

std::shared_ptr<const Texture> Pattern(const std::string& name, const Shade& shade) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kPatternSize * kPatternSize) * 4);
    for (int y = 0; y < kPatternSize; ++y) {
        for (int x = 0; x < kPatternSize; ++x) {
            const auto v = static_cast<std::uint8_t>(std::lround(255 * std::clamp(shade(x, y), 0.0f, 1.0f)));
            std::uint8_t* p = pixels.data() + static_cast<std::size_t>(y * kPatternSize + x) * 4;
            p[0] = p[1] = p[2] = v;
            p[3] = 255;
        }
    }
    return Texture::FromPixels(kPatternSize, kPatternSize, pixels, name);
}

// Two bright bands across a dimmer pane, as light on a window.
float GlassSheen(int x, int y) {
    const int d = (x + y) % kPatternSize;
    const bool band = (d >= 10 && d < 18) || (d >= 24 && d < 28);
    return band ? 1.0f : 0.62f;
}

// Courses of blocks with dark joints, every other course offset by half a block.
float StoneCourses(int x, int y) {
    constexpr int course = 16, block = 32;
    const int offset = (y / course) % 2 == 0 ? 0 : block / 2;
    const bool joint = y % course < 3 || (x + offset) % block < 3;
    return joint ? 0.45f : 1.0f;
}

// Wavy bands, light and dark, like a coiled spring seen side on.
float BounceWaves(int x, int y) {
    constexpr float period = 16;
    const float wave = 4 * std::sin(2 * std::numbers::pi_v<float> * static_cast<float>(x) / 32);
    const float phase = std::fmod(static_cast<float>(y) + wave + period, period);
    return phase < period / 2 ? 1.0f : 0.72f;
}

// The special tiles' looks, each under the key a tile material row names it by.
struct SpecialLook {
    std::string_view key;
    Color color;
    std::string_view pattern;
    float (*shade)(int x, int y);
};
const SpecialLook kSpecialLooks[] = {
    {"glass", Color::FromBytes(190, 235, 250, 170), "glass-sheen", GlassSheen},
    {"stone", Color::FromBytes(150, 150, 158), "stone-courses", StoneCourses},
    {"bounce", Color::FromBytes(112, 214, 92), "bounce-waves", BounceWaves},
};

std::shared_ptr<const TileLooks> MakeTileLooks() {
    auto looks = std::make_shared<TileLooks>();
    for (const SpecialLook& look : kSpecialLooks) {
        const std::string key(look.key);
        looks->matTiles[key] = Material::Create(look.color, Pattern(std::string(look.pattern), look.shade), key);
    }
    looks->matTileBounce = std::make_shared<PhysicsMaterial2D>(PhysicsMaterial2D{.friction = 0.4f, .bounciness = 0.9f});
    looks->matDebris = Material::Create(Color::FromBytes(196, 178, 170, 210), nullptr, "debris");
    return looks;
}

}  // namespace

const PlayLooks& PlayLooks::Get() {
    static const PlayLooks looks = [] {
        PlayLooks l;
        const std::array<Color, 6> palette{Color::FromBytes(242, 153, 74), Color::FromBytes(235, 111, 97),
                                           Color::FromBytes(116, 185, 160), Color::FromBytes(245, 196, 84),
                                           Color::FromBytes(126, 160, 219), Color::FromBytes(196, 132, 190)};
        for (std::size_t i = 0; i < palette.size(); ++i) l.tilePalette[i] = Material::Create(palette[i], nullptr, "tile");
        l.tileLooks = MakeTileLooks();
        l.tileSurface = std::make_shared<PhysicsMaterial2D>(PhysicsMaterial2D{.friction = 0.6f, .bounciness = 0.0f});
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
