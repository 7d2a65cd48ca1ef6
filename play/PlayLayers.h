#pragma once
// The play field's object layers and which of them collide. The engine only keeps the table;
// the game fills it at start-up.
#include <cstdint>

inline constexpr int kLayerDefault = 0;  // walls, the goal cup, glass tiles, triggers
inline constexpr int kLayerTile = 8;
inline constexpr int kLayerDebris = 9;
inline constexpr int kLayerBall = 10;
inline constexpr int kLayerSupport = 11;  // the shelf under the strips

/// Names "Tile", "Debris", "Ball" and "Support" and sets the collision matrix from scratch:
/// Debris collides with nothing, Ball passes Support, every other pair collides.
void DefinePlayFieldLayers();
