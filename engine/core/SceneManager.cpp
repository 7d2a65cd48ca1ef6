/*
 * Keeps layout functions in one process-wide table by name and passes the rest of the work to the
 * current Engine. A load checks the name here and leaves a request with the engine;
 * RunRegisteredLayout looks the function up again by name when it is called. The free functions
 * create, destroy and find objects through that same engine, so they need a current one, while the
 * table works without.
 */
#include "engine/core/SceneManager.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {
namespace {
// A function-local static is built on first use, so a registration made during static
// initialisation finds the map ready.
std::unordered_map<std::string, SceneManager::Layout>& Layouts() {
    static std::unordered_map<std::string, SceneManager::Layout> layouts;
    return layouts;
}
}  // namespace

namespace detail {
void RunRegisteredLayout(const std::string& name) {
    const auto it = Layouts().find(name);
    // An entry may hold an empty std::function, which would throw when called; such an entry and
    // an unknown name both do nothing.
    if (it != Layouts().end() && it->second) it->second();
}
}  // namespace detail

// Registering a name again replaces its layout.
void SceneManager::Register(const std::string& name, Layout layout) { Layouts()[name] = std::move(layout); }
bool SceneManager::IsRegistered(const std::string& name) { return Layouts().contains(name); }
void SceneManager::Unregister(const std::string& name) { Layouts().erase(name); }

std::vector<std::string> SceneManager::Names() {
    std::vector<std::string> names;
    for (const auto& [name, layout] : Layouts()) names.push_back(name);
    // Hash map order is unspecified, so the names are sorted to give a repeatable list.
    std::sort(names.begin(), names.end());
    return names;
}

void SceneManager::LoadScene(const std::string& name) {
    if (!IsRegistered(name)) {
        Log::Error("# scene not found : ", name);
        return;
    }
    Engine::Current().RequestSceneLoad(name);
}

bool SceneManager::LoadSceneNow(const std::string& name) { return Engine::Current().LoadSceneNow(name); }
Scene& SceneManager::ActiveScene() { return Engine::Current().ActiveScene(); }
const std::string& SceneManager::ActiveSceneName() { return Engine::Current().ActiveScene().Name(); }
void SceneManager::MarkSurvivor(SceneObject* object) {
    if (object) Engine::Current().MoveToSurvivors(*object);
}

SceneObject* CreateObject(const std::string& name, Transform* parent) {
    Engine& engine = Engine::Current();
    return engine.CreateObjectIn(engine.CreationScene(), name, parent);
}

void Destroy(SceneObject* object) {
    if (object) Engine::Current().DestroyObject(*object);
}

void Destroy(Component* component) {
    if (component) Engine::Current().DestroyComponent(*component);
}

SceneObject* FindObject(const std::string& name) {
    for (SceneObject* object : Engine::Current().LiveObjects()) {
        if (object->activeInHierarchy() && object->name() == name) return object;
    }
    return nullptr;
}

std::vector<SceneObject*> AllLiveObjects() { return Engine::Current().LiveObjects(); }

}  // namespace engine
