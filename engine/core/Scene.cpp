/*
 * Destroys a scene's objects from the back of its list and collects its parentless ones.
 */
#include "engine/core/Scene.h"

#include "engine/core/SceneObject.h"

namespace engine {

Scene::Scene(std::string name, bool live) : m_name(std::move(name)), m_live(live) {}

Scene::~Scene() {
    while (!m_objects.empty()) m_objects.pop_back();
}

// Keeps list order and leaves out objects being destroyed; the scene still owns the results.
std::vector<SceneObject*> Scene::RootObjects() const {
    std::vector<SceneObject*> roots;
    for (const auto& object : m_objects) {
        if (object->transform()->parent() == nullptr && !object->IsDestroying()) roots.push_back(object.get());
    }
    return roots;
}

}  // namespace engine
