#pragma once
// Controller of the lobby scene.
#include "app/SingletonComponent.h"

class LobbyManager : public SingletonComponent<LobbyManager> {
private:
    void Awake() override;
};
