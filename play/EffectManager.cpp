/*
 * Shows a hit effect for a while: takes an object from a pool filled on first use, places it and
 * starts a routine that gives it back.
 */
#include "play/EffectManager.h"

using namespace engine;

void EffectManager::MakePool() {
    if (m_bPoolMade) return;
    m_bPoolMade = true;
    m_poolCollision.Init(pfCollision.Get(), kPoolSize, transCloneRoot.Get());
}

void EffectManager::Collision(Vec2 vPos) {
    MakePool();
    SceneObject* effect = m_poolCollision.GetNextObject();
    // With no object to hand out, the hit simply goes unshown.
    if (!effect) return;
    effect->transform()->SetLocalPosition({vPos.x, vPos.y, -0.1f});
    StartRoutine(coFreeEffect(Ref<SceneObject>(effect)));
}

Routine EffectManager::coFreeEffect(Ref<SceneObject> obj) {
    co_await Seconds{kEffectLife};
    ObjectPool::freeObject(obj.Get());
}

void EffectManager::OnReleaseEffect(SceneObject* obj) {
    if (!obj) return;
    obj->SetActive(false);
    obj->transform()->SetParent(transCloneRoot.Get());
}
