#pragma once
// Registers every scene layout and template of the game with the engine.

inline constexpr const char* kStartScene = "Start";

void RegisterScenes();
/// "Game" and "Quest".
void RegisterPlayScenes();
