#pragma once
// Scenes by name, each built by a layout function. Loading replaces the current scene at the end
// of the frame; objects marked to survive live on in the survivor scene.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"

namespace engine {

class SceneObject;
class Transform;
class Scene;

class SceneManager {
public:
    using Layout = std::function<void()>;
    /// Layouts build their objects with CreateObject; Awake runs once the layout has returned,
    /// so the layout can fill references first.
    static void Register(const std::string& name, Layout layout);
    static bool IsRegistered(const std::string& name);
    /// The registered names, sorted.
    static std::vector<std::string> Names();
    static void Unregister(const std::string& name);
    /// Loads at the end of the current frame. An unknown name is logged and ignored.
    static void LoadScene(const std::string& name);
    /// Loads now when called outside a frame (start-up, tests). Called inside a frame (a hook, a
    /// routine, a layout) it logs a warning and loads at the frame end, as LoadScene does, since
    /// its caller may belong to the scene that a load frees.
    static bool LoadSceneNow(const std::string& name);
    static Scene& ActiveScene();
    static const std::string& ActiveSceneName();
    /// Moves the object's whole tree to the survivor scene.
    static void MarkSurvivor(SceneObject* object);
};

/// Creates an active object in the scene being built (or the parent's scene).
SceneObject* CreateObject(const std::string& name, Transform* parent = nullptr);
/// Destroys at the end of the frame, with all children.
void Destroy(SceneObject* object);
void Destroy(Component* component);

/// The first active object of that name in the loaded scenes, or null.
SceneObject* FindObject(const std::string& name);
std::vector<SceneObject*> AllLiveObjects();

template <class T>
T* FindObjectOfType() {
    for (SceneObject* object : AllLiveObjects()) {
        if (!object->activeInHierarchy()) continue;
        if (T* found = object->GetComponent<T>()) return found;
    }
    return nullptr;
}

template <class T>
std::vector<T*> FindObjectsOfType() {
    std::vector<T*> result;
    for (SceneObject* object : AllLiveObjects()) {
        if (!object->activeInHierarchy()) continue;
        for (T* c : object->GetComponents<T>()) result.push_back(c);
    }
    return result;
}

}  // namespace engine
