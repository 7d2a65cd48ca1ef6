#pragma once
// Controller of the start scene: sets the screen up, runs the one-time set-up, goes to the lobby.
#include "app/SingletonComponent.h"

class LoginManager : public SingletonComponent<LoginManager> {
private:
    void Awake() override;
    void Start() override;
};
