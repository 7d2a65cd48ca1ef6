#pragma once
// Copies of one template made ahead of time and handed out again and again: the first inactive copy
// is reused, and the pool grows by one copy when all of them are busy.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

class ObjectPool {
public:
    ObjectPool() = default;
    ObjectPool(engine::SceneObject* objTemplate, int count, engine::Transform* parent);
    ObjectPool(engine::SceneObject* objTemplate, int count);

    /// Makes count deactivated copies under parent; a missing template leaves the pool empty.
    void Init(engine::SceneObject* objTemplate, int count, engine::Transform* parent);
    /// The first inactive copy, or a new one when every copy is busy; returned active. Null for a
    /// pool without template.
    engine::SceneObject* GetNextObject();
    static void freeObject(engine::SceneObject* obj);
    /// Deactivates every copy.
    void ClearAllInstance();
    /// Switches off every copy's effect player.
    void DisableAllInstance();
    const std::vector<engine::Ref<engine::SceneObject>>& GetItemEnumerator() const { return _objectList; }
    /// Drops the template, the copies and the parent (the copies stay in the scene).
    void Dispose();

private:
    engine::SceneObject* MakeCopy();

    engine::Ref<engine::SceneObject> _template;
    std::vector<engine::Ref<engine::SceneObject>> _objectList;
    engine::Ref<engine::Transform> _parent;
};
