#pragma once
// Controller of the lobby scene. Until the lobby's panels are built, a tap anywhere plays the
// highest unlocked level and the back key leaves the app through the exit window.
#include "app/SingletonComponent.h"

class LobbyManager : public SingletonComponent<LobbyManager> {
public:
    /// Plays the highest unlocked level.
    void OnClickPlay();

private:
    void Awake() override;
    void Update() override;
};
