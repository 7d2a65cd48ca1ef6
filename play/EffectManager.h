#pragma once
// The play scene's hit effects: a small pool of prepared effects, each shown at a contact point and
// freed again a second later.
#include "base/SingletonComponent.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "play/ObjectPool.h"

class EffectManager : public SingletonComponent<EffectManager> {
public:
    static constexpr int kPoolSize = 10;
    static constexpr float kEffectLife = 1.0f;

    engine::Ref<engine::Transform> transCloneRoot;
    engine::Ref<engine::SceneObject> pfCollision;

    /// Shows the next free hit effect at vPos, freed kEffectLife seconds later.
    void Collision(engine::Vec2 vPos);
    /// For an effect that ends itself: off, and back under the clone root.
    void OnReleaseEffect(engine::SceneObject* obj);
    const ObjectPool& Pool() const { return m_poolCollision; }

private:
    void Start() override { MakePool(); }
    // The scene sets the template after the component is added, so the pool is made on first need.
    void MakePool();
    engine::Routine coFreeEffect(engine::Ref<engine::SceneObject> obj);

    ObjectPool m_poolCollision;
    bool m_bPoolMade = false;
};
