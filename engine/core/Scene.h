#pragma once
// A scene owns its objects. Subsystems hang per-scene state on it as extensions (the physics
// world); extensions outlive the scene's objects, whose components may still use them when they go.
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class SceneObject;
class Engine;

class SceneExtension {
public:
    virtual ~SceneExtension() = default;
};

class Scene {
public:
    /// A dormant scene (templates) never runs lifecycle hooks of its objects.
    Scene(std::string name, bool live);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return m_name; }
    bool IsLive() const { return m_live; }
    const std::vector<std::unique_ptr<SceneObject>>& Objects() const { return m_objects; }
    std::vector<SceneObject*> RootObjects() const;

    /// The scene's extension of type T (default-constructed on first use).
    template <class T>
    T& Extension() {
        auto& slot = m_extensions[std::type_index(typeid(T))];
        if (!slot) slot = std::make_unique<T>();
        return static_cast<T&>(*slot);
    }
    template <class T>
    T* FindExtension() const {
        const auto it = m_extensions.find(std::type_index(typeid(T)));
        return it == m_extensions.end() ? nullptr : static_cast<T*>(it->second.get());
    }

private:
    friend class Engine;
    std::string m_name;
    bool m_live;
    // Declared before the objects so that it is destroyed after them.
    std::unordered_map<std::type_index, std::unique_ptr<SceneExtension>> m_extensions;
    std::vector<std::unique_ptr<SceneObject>> m_objects;
};

}  // namespace engine
