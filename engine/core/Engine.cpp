/*
 * Builds an engine with its scenes, makes it the current one, and on destruction ends its
 * components before handing back to the engine that was current before. Engines therefore nest and
 * must end in reverse order of creation. It also lists live objects and keeps the hooks that other
 * systems register.
 */
#include "engine/core/Engine.h"

#include <cassert>

#include "engine/core/EngineDetail.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Scene.h"

// The engine's duties live in one file each: EngineFrame.cpp (the frame loop and routines),
// EngineLifecycle.cpp (lifecycle and destruction), EngineCopy.cpp (copies and templates) and
// EngineScenes.cpp (scene loading); this file makes and ends an engine.
namespace engine {
namespace {
Engine* g_current = nullptr;
}  // namespace

Engine::Engine(EngineConfig config)
    : m_config(config),
      m_mainThreadQueue(std::make_unique<MainThreadQueue>()),
      m_survivorScene(std::make_unique<Scene>("DontDestroyOnLoad", true)),
      m_templateScene(std::make_unique<Scene>("Templates", false)),
      m_activeScene(std::make_unique<Scene>("Untitled", true)),
      m_routines(std::make_unique<RoutineScheduler>()),
      m_previous(g_current) {
    m_creationScene = m_activeScene.get();
    m_lastRealStamp = detail::RealSeconds();
    g_current = this;
}

Engine::~Engine() {
    // Quit callbacks run first, while both scenes are still whole. Teardown follows, then routine
    // states go before the objects that host them are freed. This engine stays current until the
    // end, so code run by teardown can still reach it.
    m_loadingScene = true;  // a load asked for while the engine ends never happens
    for (SceneObject* object : LiveObjects()) {
        for (const auto& component : object->m_components) {
            if (component->m_life.awoken) component->OnApplicationQuit();
        }
    }
    TearDownScene(*m_activeScene);
    TearDownScene(*m_survivorScene);
    m_routines->states.clear();
    m_activeScene.reset();
    m_survivorScene.reset();
    m_templateScene.reset();
    g_current = m_previous;
}

Engine& Engine::Current() {
    // Callers that may run without an engine must ask HasCurrent first.
    assert(g_current && "no engine is running");
    return *g_current;
}

bool Engine::HasCurrent() { return g_current != nullptr; }

// Template objects and those already being destroyed are left out. The pointers are a snapshot and
// own nothing.
std::vector<SceneObject*> Engine::LiveObjects() const {
    std::vector<SceneObject*> objects;
    for (const Scene* scene : {m_activeScene.get(), m_survivorScene.get()}) {
        for (const auto& owned : scene->m_objects) {
            if (!owned->m_destroying) objects.push_back(owned.get());
        }
    }
    return objects;
}

Engine::HookId Engine::AddPhysicsHook(std::function<void(float)> hook) {
    // All three hook kinds share one list and one id counter, with just one function slot filled,
    // so RemoveHook needs only the id.
    m_hooks.push_back({m_nextHook, std::move(hook), nullptr, nullptr});
    return m_nextHook++;
}

Engine::HookId Engine::AddRenderHook(std::function<void()> hook) {
    m_hooks.push_back({m_nextHook, nullptr, std::move(hook), nullptr});
    return m_nextHook++;
}

Engine::HookId Engine::AddInputHook(std::function<void()> hook) {
    m_hooks.push_back({m_nextHook, nullptr, nullptr, std::move(hook)});
    return m_nextHook++;
}

void Engine::RemoveHook(HookId id) {
    std::erase_if(m_hooks, [id](const Hook& h) { return h.id == id; });
}

}  // namespace engine
