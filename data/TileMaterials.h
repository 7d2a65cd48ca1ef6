#pragma once
// The special tile materials, one row each: what the block strings call a material, how it looks,
// whether a tap breaks it and what a ball's touch does to it. A row's place in the table is its
// material value and the index of its tile key list in a stage record; everything sized per
// material is sized from this table.
#include <array>
#include <cstddef>
#include <string_view>

/// Whether a tap on a tile of this material explodes it.
enum class TileTap {
    Explodes,  // stays untagged on the tile layer, where the tap test looks
    Refused,   // tagged with the material's name, so the tap test passes it by
};

/// What a ball's touch does to a tile of this material.
enum class TileContact {
    Solid,    // a plain block: balls rest on it and strike it
    Shatters, // gone on the first frame a ball overlaps it; it leaves the tile layer, so no hit effects
    Bounces,  // takes the stage's bounce surface
};

struct TileMaterialRow {
    std::string_view name;  // also the tag of a tile that a tap may not break
    char letter;            // the token letter in a block string: 'G' in "12_G3"
    std::string_view look;  // the key under which the scene's looks hold its colour and pattern
    TileTap tap;
    TileContact contact;
};

inline constexpr std::array kTileMaterials{
    TileMaterialRow{.name = "Glass", .letter = 'G', .look = "glass", .tap = TileTap::Refused,
                    .contact = TileContact::Shatters},
    TileMaterialRow{.name = "Stone", .letter = 'S', .look = "stone", .tap = TileTap::Refused,
                    .contact = TileContact::Solid},
    TileMaterialRow{.name = "Bounce", .letter = 'B', .look = "bounce", .tap = TileTap::Explodes,
                    .contact = TileContact::Bounces},
};
inline constexpr int kTileMaterialCount = static_cast<int>(kTileMaterials.size());

/// The row a block string token names: the first row, in table order, whose letter the token
/// contains; -1 when it names none.
int TileMaterialOfToken(std::string_view token);
/// The letters of every row, in table order ("GSB"), for log lines about a token that names none.
std::string_view TileMaterialLetters();
