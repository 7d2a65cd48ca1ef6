// Scene loading and moving object trees between scenes.
#include <algorithm>
#include <utility>

#include "engine/core/EngineDetail.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

namespace engine {
namespace detail {
// Kept by the registry of SceneManager.
void RunRegisteredLayout(const std::string& name);
}  // namespace detail

using detail::WalkTree;

// The request is cleared before loading, so one made during the load survives until the next
// frame's end.
void Engine::LoadPendingScene() {
    if (m_pendingScene.empty()) return;
    const std::string name = std::exchange(m_pendingScene, {});
    LoadSceneNow(name);
}

// True means loaded or accepted for later; an unknown name leaves the current scene untouched.
bool Engine::LoadSceneNow(const std::string& name) {
    if (!SceneManager::IsRegistered(name)) {
        Log::Error("# scene not found : ", name);
        return false;
    }
    if (m_inFrame || m_loadingScene) {
        Log::Warning("> Scene ", name, " asked for inside a frame : it loads at the frame end");
        RequestSceneLoad(name);
        return true;
    }
    const detail::FlagScope loading(m_loadingScene);
    TearDownScene(*m_activeScene);
    m_activeScene = std::make_unique<Scene>(name, true);
    m_creationScene = m_activeScene.get();
    Log::Info("> Scene : ", name);
    {
        // Closes right after the layout has run, so each Awake finds the complete scene.
        AwakeBatch batch;
        detail::RunRegisteredLayout(name);
    }
    return true;
}

// Moves the whole tree from its root, even when given a child.
void Engine::MoveToSurvivors(SceneObject& object) {
    MoveToScene(*object.transform()->root()->GetObject(), *m_survivorScene);
}

namespace {
std::uint64_t g_sceneMoves = 0;  // main loop only
}  // namespace

std::uint64_t Engine::SceneMoves() {
    return g_sceneMoves;
}

// Ownership passes between the scenes' lists while the objects keep their addresses, and no
// lifecycle hook runs. Objects already in the target are skipped but their children are still
// visited. The counter rises per object, so moving a tree of three adds 3.
void Engine::MoveToScene(SceneObject& object, Scene& to) {
    WalkTree(object, [&](SceneObject& o) {
        Scene* from = o.m_scene;
        if (from == &to || from == nullptr) return;
        auto it = std::find_if(from->m_objects.begin(), from->m_objects.end(),
                               [&o](const std::unique_ptr<SceneObject>& p) { return p.get() == &o; });
        if (it == from->m_objects.end()) return;
        to.m_objects.push_back(std::move(*it));
        from->m_objects.erase(it);
        o.m_scene = &to;
        ++g_sceneMoves;
    });
}

}  // namespace engine
