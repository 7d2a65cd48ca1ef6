#pragma once
// Marks its object (with all its children) to survive scene loads.
#include "engine/core/Component.h"
#include "engine/core/SceneManager.h"

class DontDestroy : public engine::ComponentOf<DontDestroy, engine::Component> {
public:
    DontDestroy() { SetTicking(false); }

private:
    void Awake() override { engine::SceneManager::MarkSurvivor(GetObject()); }
};
