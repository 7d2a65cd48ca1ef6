#pragma once
// A scene object: name, tag, layer, active flag and an ordered list of owned components, the
// first always its Transform. Objects are owned by their scene; everyone else holds a Ref.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {

class Component;
class Transform;
class Scene;
class Engine;

class SceneObject : public Object {
public:
    explicit SceneObject(std::string name = "Object");
    ~SceneObject() override;
    SceneObject& operator=(const SceneObject&) = delete;

    const std::string& name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    const std::string& tag() const { return m_tag; }
    void SetTag(std::string tag) { m_tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return m_tag == tag; }
    int layer() const { return m_layer; }
    void SetLayer(int layer) { m_layer = layer; }

    bool activeSelf() const { return m_activeSelf; }
    bool activeInHierarchy() const { return m_activeInHierarchy; }
    /// Activation runs Awake (first time) and OnEnable; deactivation OnDisable and stops routines.
    void SetActive(bool active);

    Transform* transform() const;
    Scene* GetScene() const { return m_scene; }
    /// Destroy has been asked for; the object goes at the end of the frame.
    bool IsDestroying() const { return m_destroying; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }
    /// Some component here overrides a contact or trigger callback (the physics skips the rest).
    bool HasContactListeners() const { return m_contactListeners > 0; }

    /// Adds a component that was made elsewhere (a clone); runs its lifecycle as AddComponent does.
    Component* Attach(std::unique_ptr<Component> component);

private:
    friend class Engine;
    friend class Scene;
    SceneObject(const SceneObject& other);  // tree copies only, through Instantiate

    void Visit(bool includeInactive, const std::function<void(SceneObject&)>& fn);
    void Visit(bool includeInactive, const std::function<void(SceneObject&)>& fn) const {
        const_cast<SceneObject*>(this)->Visit(includeInactive, fn);
    }

    std::string m_name;
    std::string m_tag = "Untagged";
    int m_layer = 0;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = true;
    bool m_destroying = false;
    bool m_ended = false;  // its components have had OnDestroy; it is freed in this pass
    Scene* m_scene = nullptr;
    std::vector<std::unique_ptr<Component>> m_components;
    int m_contactListeners = 0;
    std::size_t m_freeRank = 0;  // place in the list of objects being freed
};

}  // namespace engine

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

template <class T>
T* SceneObject::GetComponent() const {
    for (const auto& component : m_components) {
        if (T* found = dynamic_cast<T*>(component.get())) return found;
    }
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
    std::vector<T*> found;
    for (const auto& component : m_components) {
        if (T* c = dynamic_cast<T*>(component.get())) found.push_back(c);
    }
    return found;
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    T* result = nullptr;
    Visit(includeInactive, [&](SceneObject& object) {
        if (!result) result = object.GetComponent<T>();
    });
    return result;
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> result;
    Visit(includeInactive, [&](SceneObject& object) {
        for (T* c : object.GetComponents<T>()) result.push_back(c);
    });
    return result;
}

}  // namespace engine
