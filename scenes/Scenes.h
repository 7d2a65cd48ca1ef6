#pragma once
// Registers every scene layout and template of the game with the engine.
namespace engine {
class SceneObject;
}  // namespace engine

inline constexpr const char* kStartScene = "Start";

void RegisterScenes();
/// The template "BasicManager": the app-wide managers with CommonManager's windows.
engine::SceneObject* BuildBasicManager();
/// "Game" and "Quest".
void RegisterPlayScenes();
