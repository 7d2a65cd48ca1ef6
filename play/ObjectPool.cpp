/*
 * Recycles scene objects by their active flag alone: an inactive copy is free, an active one is
 * busy. Init stores the template and fills the list through MakeCopy, and GetNextObject scans that
 * list before it grows it. Since freeing is plain deactivation, a copy that other code deactivates
 * also becomes available again.
 */
#include "play/ObjectPool.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "play/EffectAnimator.h"

using namespace engine;

ObjectPool::ObjectPool(SceneObject* objTemplate, int count, Transform* parent) {
    Init(objTemplate, count, parent);
}

ObjectPool::ObjectPool(SceneObject* objTemplate, int count) { Init(objTemplate, count, nullptr); }

void ObjectPool::Init(SceneObject* objTemplate, int count, Transform* parent) {
    if (!objTemplate) {
        Log::Error("Cannot instantiate null object!");
        return;
    }
    _template = Ref<SceneObject>(objTemplate);
    _parent = Ref<Transform>(parent);
    // A negative count would turn into a huge size in the cast, so it is raised to 0 first.
    _objectList.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) MakeCopy();
}

// Needs a live template; both callers check for it beforehand.
SceneObject* ObjectPool::MakeCopy() {
    const Transform* source = _template->transform();
    SceneObject* copy = Instantiate(_template.Get(), source->position(), source->rotation(), _parent.Get());
    copy->SetActive(false);
    _objectList.emplace_back(copy);
    return copy;
}

SceneObject* ObjectPool::GetNextObject() {
    SceneObject* next = nullptr;
    for (const Ref<SceneObject>& obj : _objectList) {
        // References that have gone empty are skipped, not removed from the list.
        if (obj && !obj->activeSelf()) {
            next = obj.Get();
            break;
        }
    }
    if (!next) {
        if (!_template) return nullptr;
        next = MakeCopy();
    }
    next->SetActive(true);
    return next;
}

void ObjectPool::freeObject(SceneObject* obj) {
    if (obj) obj->SetActive(false);
}

void ObjectPool::ClearAllInstance() {
    for (const Ref<SceneObject>& obj : _objectList) freeObject(obj.Get());
}

void ObjectPool::DisableAllInstance() {
    for (const Ref<SceneObject>& obj : _objectList) {
        if (!obj) continue;
        // Only the animator stops; the copy stays active and therefore still counts as busy.
        if (auto* animator = obj->GetComponent<EffectAnimator>()) animator->SetEnabled(false);
    }
}

void ObjectPool::Dispose() {
    _template = {};
    _objectList.clear();
    _parent = {};
}
