#include "engine/core/Engine.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <unordered_map>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/RoutineState.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"

namespace engine {
namespace detail {
// Kept by the registries of SceneManager and Templates.
void RunRegisteredLayout(const std::string& name);
SceneObject* BuildRegisteredTemplate(const std::string& name);
}  // namespace detail
namespace {

Engine* g_current = nullptr;
constexpr double kTimeEpsilon = 1e-6;

double RealSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Pre-order walk of an object tree.
template <class F>
void WalkTree(SceneObject& root, F&& fn) {
    fn(root);
    for (Transform* child : root.transform()->Children()) WalkTree(*child->GetObject(), fn);
}

// Sets a flag for one scope, cleared whichever way the scope is left (a hook may throw).
class FlagScope {
public:
    explicit FlagScope(bool& flag) : m_flag(flag) { m_flag = true; }
    ~FlagScope() { m_flag = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& m_flag;
};

// Post-order walk: children before their parent.
template <class F>
void WalkTreePostOrder(SceneObject& root, F&& fn) {
    for (Transform* child : root.transform()->Children()) WalkTreePostOrder(*child->GetObject(), fn);
    fn(root);
}

}  // namespace

struct Engine::RoutineScheduler {
    std::vector<std::unique_ptr<RoutineState>> states;
    RoutineId nextId = 1;
};

Engine::Engine(EngineConfig config)
    : m_config(config),
      m_mainThreadQueue(std::make_unique<MainThreadQueue>()),
      m_survivorScene(std::make_unique<Scene>("DontDestroyOnLoad", true)),
      m_templateScene(std::make_unique<Scene>("Templates", false)),
      m_activeScene(std::make_unique<Scene>("Untitled", true)),
      m_routines(std::make_unique<RoutineScheduler>()),
      m_previous(g_current) {
    m_creationScene = m_activeScene.get();
    m_lastRealStamp = RealSeconds();
    g_current = this;
}

Engine::~Engine() {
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
    assert(g_current && "no engine is running");
    return *g_current;
}

bool Engine::HasCurrent() { return g_current != nullptr; }

// ---- frame loop ------------------------------------------------------------------------------

void Engine::RunFrames(int count) {
    for (int i = 0; i < count && !m_quitRequested; ++i) RunFrame();
}

void Engine::RunFrame() {
    {
        const FlagScope inFrame(m_inFrame);
        RunFrameSteps();
    }
    LoadPendingScene();
}

void Engine::RunFrameSteps() {
    AdvanceClock();
    m_mainThreadQueue->Drain();
    SampleInput();
    RunPendingStarts();
    RunFixedSteps();
    RunPendingStarts();
    ForEachTicker([](Component& c) { c.Update(); });
    RunScheduled();
    ForEachTicker([](Component& c) { c.LateUpdate(); });
    for (std::size_t i = 0; i < m_hooks.size(); ++i) {
        if (m_hooks[i].render) m_hooks[i].render();
    }
    ProcessDestruction();
    CompactTickers();
}

void Engine::AdvanceClock() {
    const double now = RealSeconds();
    double real = m_config.fixedFrameLength > 0 ? m_config.fixedFrameLength : now - m_lastRealStamp;
    m_lastRealStamp = now;
    if (m_time.frameCount == 0 && m_config.fixedFrameLength <= 0) real = 0;
    real = std::min<double>(real, m_config.maximumDeltaTime);
    ++m_time.frameCount;
    m_time.unscaledDeltaTime = static_cast<float>(real);
    m_time.deltaTime = static_cast<float>(real * m_time.timeScale);
    m_time.realTime += real;
    m_time.gameTime += real * m_time.timeScale;
    m_time.fixedAccumulator += real * m_time.timeScale;
}

void Engine::SampleInput() {
    m_input.pointerDown = m_input.pointerUp = false;
    m_input.keysDown.clear();
    m_input.keysUp.clear();
    auto queue = std::move(m_inputQueue);
    m_inputQueue.clear();
    for (auto& event : queue) event(m_input);
}

void Engine::RunPendingStarts() {
    while (!m_pendingStart.empty()) {
        auto batch = std::move(m_pendingStart);
        m_pendingStart.clear();
        for (const Ref<Component>& ref : batch) {
            Component* c = ref.Get();
            if (!c) continue;
            c->m_life.startIndex = -1;
            if (!c->m_life.enabledCalled || c->m_life.started || c->m_object->m_destroying) continue;
            c->m_life.started = true;
            c->Start();
            if (ref && c->m_life.enabledCalled) AddTicker(*c);
        }
    }
}

template <class F>
void Engine::ForEachTicker(F&& fn) {
    const std::size_t count = m_tickers.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = m_tickers[i];
        if (c && !c->m_object->m_destroying) fn(*c);
    }
}

void Engine::RunFixedSteps() {
    const double step = m_config.fixedDeltaTime;
    int steps = 0;
    // Cap the catch-up so one long frame cannot snowball.
    const int maxSteps = static_cast<int>(m_config.maximumDeltaTime / step) + 1;
    while (m_time.fixedAccumulator + kTimeEpsilon >= step && steps < maxSteps) {
        m_time.fixedAccumulator -= step;
        ++steps;
        m_time.inFixedStep = true;
        RunPendingStarts();
        ForEachTicker([](Component& c) { c.FixedUpdate(); });
        for (std::size_t i = 0; i < m_hooks.size(); ++i) {
            if (m_hooks[i].physics) m_hooks[i].physics(static_cast<float>(step));
        }
        m_time.inFixedStep = false;
    }
    if (steps == maxSteps) m_time.fixedAccumulator = std::min(m_time.fixedAccumulator, step);
}

void Engine::RunScheduled() {
    // Routines: only those that were waiting when this pass began; new ones already ran.
    auto& states = m_routines->states;
    const std::size_t count = states.size();
    for (std::size_t i = 0; i < count; ++i) {
        RoutineState& s = *states[i];
        if (s.done || s.cancelled) continue;
        const auto* host = static_cast<const Component*>(detail::Resolve(s.host));
        if (host == nullptr) {
            s.cancelled = true;
            continue;
        }
        if (host->m_object->m_destroying) continue;  // goes at frame end
        bool ready = false;
        switch (s.wait) {
            case RoutineState::Wait::None: ready = false; break;
            case RoutineState::Wait::NextFrame: ready = m_time.frameCount > s.sinceFrame; break;
            case RoutineState::Wait::GameTime: ready = m_time.gameTime + kTimeEpsilon >= s.wakeAt; break;
            case RoutineState::Wait::RealTime: ready = m_time.realTime + kTimeEpsilon >= s.wakeAt; break;
            case RoutineState::Wait::Until: ready = s.until && s.until(); break;
        }
        if (!ready) continue;
        s.wait = RoutineState::Wait::None;
        s.until = nullptr;
        ResumeRoutine(s);
    }
    std::erase_if(states, [](const std::unique_ptr<RoutineState>& s) { return s->done || s->cancelled; });

    // Delayed calls that are due, in the order they were asked for.
    std::vector<ScheduledCall> due;
    std::erase_if(m_scheduled, [&](ScheduledCall& call) {
        if (detail::Resolve(call.host) == nullptr) return true;
        if (m_time.gameTime + kTimeEpsilon < call.due) return false;
        due.push_back(std::move(call));
        return true;
    });
    for (ScheduledCall& call : due) {
        if (detail::Resolve(call.host)) call.fn();
    }
}

// ---- routines --------------------------------------------------------------------------------

RoutineId Engine::StartRoutine(Component& host, Routine routine) {
    if (routine.Done()) return 0;
    if (!host.GetObject() || !host.GetObject()->ActiveInHierarchy()) {
        Log::Warning("routine not started: ", host.Name(), " is inactive");
        return 0;
    }
    auto state = std::make_unique<RoutineState>();
    RoutineState* s = state.get();
    s->id = m_routines->nextId++;
    s->host = host.Handle();
    s->root = std::move(routine);
    s->root.GetHandle().promise().state = s;
    s->leaf = s->root.GetHandle();
    m_routines->states.push_back(std::move(state));
    ResumeRoutine(*s);
    const RoutineId id = s->id;
    if (s->cancelled) s->root.Reset();
    return s->done || s->cancelled ? 0 : id;
}

void Engine::ResumeRoutine(RoutineState& s) {
    s.running = true;
    s.leaf.resume();
    s.running = false;
    if (!s.error) return;
    std::string what = "unknown exception";
    try {
        std::rethrow_exception(std::exchange(s.error, nullptr));
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    const auto* host = static_cast<const Component*>(detail::Resolve(s.host));
    Log::Error("# routine of ", host ? host->Name() : std::string("(gone)"), " stopped by an exception : ", what);
    s.cancelled = true;
}

void Engine::StopRoutine(RoutineId id) {
    for (auto& s : m_routines->states) {
        if (s->id != id || s->done) continue;
        s->cancelled = true;
        if (!s->running) s->root.Reset();
    }
}

void Engine::StopRoutines(const Component& host) {
    for (auto& s : m_routines->states) {
        if (s->host != host.Handle() || s->done || s->cancelled) continue;
        s->cancelled = true;
        // A routine cannot free its own running frame; it is freed once it suspends.
        if (!s->running) s->root.Reset();
    }
}

void Engine::Schedule(Component& host, float delay, std::function<void()> fn) {
    m_scheduled.push_back({host.Handle(), m_time.gameTime + delay, std::move(fn)});
}

void Engine::CancelScheduled(const Component& host) {
    std::erase_if(m_scheduled, [&](const ScheduledCall& call) { return call.host == host.Handle(); });
}

// ---- lifecycle -------------------------------------------------------------------------------

Engine::AwakeBatch::AwakeBatch() { ++Engine::Current().m_awakeBatchDepth; }
Engine::AwakeBatch::~AwakeBatch() { Engine::Current().EndAwakeBatch(); }

void Engine::EndAwakeBatch() {
    if (--m_awakeBatchDepth > 0) return;
    auto batch = std::move(m_awakeBatch);
    m_awakeBatch.clear();
    for (const Ref<Component>& ref : batch) {
        Component* c = ref.Get();
        if (c && !c->m_life.awoken && c->m_object->ActiveInHierarchy()) Awaken(*c);
    }
}

void Engine::OnAttached(Component& component) {
    SceneObject& object = *component.m_object;
    if (!object.m_scene || !object.m_scene->IsLive() || !object.ActiveInHierarchy()) return;
    if (m_awakeBatchDepth > 0) {
        m_awakeBatch.emplace_back(&component);
        return;
    }
    Awaken(component);
}

void Engine::Awaken(Component& component) {
    component.m_life.awoken = true;
    Ref<Component> alive(&component);
    component.Awake();
    if (alive && component.IsEnabled() && component.m_object->ActiveInHierarchy()) Enable(component);
}

void Engine::Enable(Component& component) {
    if (component.m_life.enabledCalled || component.m_life.Leaving()) return;
    component.m_life.enabledCalled = true;
    component.OnEnable();
    if (!component.m_life.enabledCalled) return;  // disabled again inside OnEnable
    if (!component.m_life.started) {
        if (component.m_life.startIndex < 0) {
            component.m_life.startIndex = 0;
            m_pendingStart.emplace_back(&component);
        }
    } else {
        AddTicker(component);
    }
}

void Engine::Disable(Component& component) {
    if (!component.m_life.enabledCalled) return;
    component.m_life.enabledCalled = false;
    RemoveTicker(component);
    component.OnDisable();
}

void Engine::AddTicker(Component& component) {
    if (!component.m_ticks || component.m_life.tickIndex >= 0) return;
    component.m_life.tickIndex = static_cast<int>(m_tickers.size());
    m_tickers.push_back(&component);
}

void Engine::RemoveTicker(Component& component) {
    const int index = component.m_life.tickIndex;
    if (index < 0) return;
    m_tickers[index] = nullptr;
    component.m_life.tickIndex = -1;
    ++m_tickerHoles;
}

void Engine::CompactTickers() {
    if (m_tickerHoles == 0) return;
    std::erase(m_tickers, nullptr);
    for (std::size_t i = 0; i < m_tickers.size(); ++i) m_tickers[i]->m_life.tickIndex = static_cast<int>(i);
    m_tickerHoles = 0;
}

void Engine::SetBehaviourEnabled(Component& component, bool enabled) {
    if (!component.m_life.awoken || !component.m_object->ActiveInHierarchy()) return;
    if (enabled) {
        Enable(component);
    } else {
        Disable(component);
    }
}

void Engine::SetObjectActive(SceneObject& object, bool active) {
    if (object.m_activeSelf == active) return;
    object.m_activeSelf = active;
    Transform* parent = object.transform()->parent();
    const bool parentActive = parent == nullptr || parent->GetObject()->ActiveInHierarchy();
    const bool live = object.m_scene && object.m_scene->IsLive();
    RefreshActive(object, parentActive, live);
}

void Engine::RefreshActive(SceneObject& object, bool parentActive, bool runLifecycle) {
    const bool now = parentActive && object.m_activeSelf;
    const bool changed = now != object.m_activeInHierarchy;
    object.m_activeInHierarchy = now;
    if (changed && runLifecycle && !object.m_destroying) {
        // Index loop: a hook may add components.
        for (std::size_t i = 0; i < object.m_components.size(); ++i) {
            Component& c = *object.m_components[i];
            if (now) {
                if (!c.m_life.awoken) {
                    if (m_awakeBatchDepth > 0) {
                        m_awakeBatch.emplace_back(&c);
                    } else {
                        Awaken(c);
                    }
                } else if (c.IsEnabled()) {
                    Enable(c);
                }
            } else {
                Disable(c);
                StopRoutines(c);
            }
        }
    }
    for (Transform* child : object.transform()->Children()) {
        RefreshActive(*child->GetObject(), now, runLifecycle);
    }
}

// ---- objects and scenes ----------------------------------------------------------------------

SceneObject* Engine::CreateObjectIn(Scene& scene, const std::string& name, Transform* parent) {
    auto owned = std::make_unique<SceneObject>(name);
    SceneObject* object = owned.get();
    Scene& target = parent ? *parent->GetObject()->m_scene : scene;
    object->m_scene = &target;
    target.m_objects.push_back(std::move(owned));
    if (parent) {
        object->transform()->SetParent(parent, false);
        object->m_activeInHierarchy = parent->GetObject()->ActiveInHierarchy();
    }
    OnAttached(*object->transform());
    if (parent && parent->GetObject()->m_destroying) DestroyObject(*object);  // made by a dying tree
    return object;
}

void Engine::DestroyObject(SceneObject& object) {
    if (object.m_destroying) return;
    WalkTree(object, [](SceneObject& o) { o.m_destroying = true; });
    m_destroyQueue.emplace_back(&object);
}

void Engine::DestroyComponent(Component& component) {
    if (component.m_life.Leaving()) return;
    if (dynamic_cast<Transform*>(&component)) {
        DestroyObject(*component.m_object);
        return;
    }
    component.m_life.queuedForDestruction = true;
    m_componentDestroyQueue.emplace_back(&component);
}

// Order of destruction: the objects of a tree end children before parents (post-order), the
// components of one object in the order they were added; when every OnDestroy of the tree has
// run, its objects are freed in that same order. A Destroy asked for by an OnDestroy is taken in
// the next round; a component whose object goes too ends with its object, once.
void Engine::ProcessDestruction() {
    while (!m_destroyQueue.empty() || !m_componentDestroyQueue.empty()) {
        EndQueuedComponents();
        std::vector<SceneObject*> roots;
        for (const Ref<SceneObject>& ref : std::exchange(m_destroyQueue, {})) {
            if (SceneObject* root = ref.Get()) roots.push_back(root);
        }
        EndAndFreeTrees(roots);
    }
}

void Engine::EndQueuedComponents() {
    for (const Ref<Component>& ref : std::exchange(m_componentDestroyQueue, {})) {
        Component* c = ref.Get();
        if (c == nullptr || c->m_object->m_destroying) continue;
        EndComponent(*c);
        std::erase_if(c->m_object->m_components, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
    }
}

void Engine::EndAndFreeTrees(const std::vector<SceneObject*>& roots) {
    std::vector<SceneObject*> doomed;
    for (SceneObject* root : roots) {
        if (root->m_ended) continue;  // inside a tree already taken
        const std::size_t first = doomed.size();
        WalkTreePostOrder(*root, [&](SceneObject& o) {
            o.m_destroying = true;
            o.m_ended = true;
            doomed.push_back(&o);
        });
        for (std::size_t i = first; i < doomed.size(); ++i) EndComponents(*doomed[i]);
        root->transform()->SetParent(nullptr, false);
    }
    FreeObjects(doomed);
}

void Engine::FreeObjects(const std::vector<SceneObject*>& doomed) {
    if (doomed.empty()) return;
    std::unordered_map<const SceneObject*, std::size_t> rank;
    for (std::size_t i = 0; i < doomed.size(); ++i) rank.emplace(doomed[i], i);
    std::vector<std::unique_ptr<SceneObject>> owned(doomed.size());
    for (Scene* scene : {m_activeScene.get(), m_survivorScene.get(), m_templateScene.get()}) {
        bool took = false;
        for (std::unique_ptr<SceneObject>& p : scene->m_objects) {
            if (const auto it = rank.find(p.get()); it != rank.end()) {
                owned[it->second] = std::move(p);
                took = true;
            }
        }
        if (took) std::erase(scene->m_objects, nullptr);
    }
    for (std::unique_ptr<SceneObject>& object : owned) object.reset();
}

void Engine::EndComponents(SceneObject& object) {
    // Index loop: an OnDestroy may still add components.
    for (std::size_t i = 0; i < object.m_components.size(); ++i) EndComponent(*object.m_components[i]);
}

void Engine::EndComponent(Component& c) {
    if (c.m_life.ended) return;
    Disable(c);
    StopRoutines(c);
    CancelScheduled(c);
    c.m_life.ended = true;  // before the call, so nothing it does enables it again
    if (c.m_life.awoken) c.OnDestroy();
}

void Engine::TearDownScene(Scene& scene) {
    // An OnDestroy may make objects in the departing scene; a few rounds take those too.
    for (int round = 0; round < 4 && !scene.m_objects.empty(); ++round) {
        std::vector<SceneObject*> roots;
        for (const auto& owned : scene.m_objects) {
            const Transform* parent = owned->transform()->parent();
            if (parent == nullptr || parent->GetObject()->m_scene != &scene) roots.push_back(owned.get());
        }
        EndAndFreeTrees(roots);
    }
    scene.m_objects.clear();
    CompactTickers();
}

void Engine::LoadPendingScene() {
    if (m_pendingScene.empty()) return;
    const std::string name = std::exchange(m_pendingScene, {});
    LoadSceneNow(name);
}

std::vector<SceneObject*> Engine::LiveObjects() const {
    std::vector<SceneObject*> objects;
    for (const Scene* scene : {m_activeScene.get(), m_survivorScene.get()}) {
        for (const auto& owned : scene->m_objects) {
            if (!owned->m_destroying) objects.push_back(owned.get());
        }
    }
    return objects;
}

void Engine::MoveToSurvivors(SceneObject& object) {
    MoveToScene(*object.transform()->root()->GetObject(), *m_survivorScene);
}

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
    });
}

// ---- copies and templates --------------------------------------------------------------------

SceneObject* Engine::Copy(const SceneObject& original, Transform* parent, const std::optional<CopyPose>& pose) {
    std::vector<SceneObject*> sources;
    WalkTree(const_cast<SceneObject&>(original), [&](SceneObject& o) { sources.push_back(&o); });

    detail::CopyContext context;
    for (SceneObject* s : sources) {
        context.Add(s->Handle(), detail::ReserveHandle());
        for (const auto& c : s->m_components) {
            // A component on its way out is not copied, so it gets no slot either.
            if (!c->m_life.Leaving()) context.Add(c->Handle(), detail::ReserveHandle());
        }
    }
    std::vector<std::unique_ptr<SceneObject>> copies;
    {
        detail::CopyScope scope(context);
        for (SceneObject* s : sources) copies.emplace_back(new SceneObject(*s));
        scope.Commit();
    }

    Scene& target = parent ? *parent->GetObject()->m_scene : *m_creationScene;
    SceneObject* root = copies.front().get();
    root->SetName(original.Name() + "(Clone)");
    root->transform()->m_parent.Reset();
    for (auto& copy : copies) {
        copy->m_scene = &target;
        target.m_objects.push_back(std::move(copy));
    }
    if (parent) root->transform()->SetParent(parent, false);
    if (pose) {
        root->transform()->SetPosition(pose->position);
        root->transform()->SetRotation(pose->rotationDeg);
    }
    const bool parentActive = parent == nullptr || parent->GetObject()->ActiveInHierarchy();
    RefreshActive(*root, parentActive, false);
    if (target.IsLive()) {
        AwakeBatch batch;
        WalkTree(*root, [&](SceneObject& o) {
            if (!o.ActiveInHierarchy()) return;
            for (const auto& c : o.m_components) m_awakeBatch.emplace_back(c.get());
        });
    }
    return root;
}

Ref<SceneObject> Engine::LoadTemplate(const std::string& name) {
    if (auto it = m_templates.find(name); it != m_templates.end() && it->second) return it->second;
    Scene* previous = m_creationScene;
    m_creationScene = m_templateScene.get();
    SceneObject* root = nullptr;
    if (!Templates::IsRegistered(name)) {
        Log::Error("# template not found : ", name);
    } else {
        root = detail::BuildRegisteredTemplate(name);
    }
    m_creationScene = previous;
    m_templates[name] = Ref<SceneObject>(root);
    return Ref<SceneObject>(root);
}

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
    const FlagScope loading(m_loadingScene);
    TearDownScene(*m_activeScene);
    m_activeScene = std::make_unique<Scene>(name, true);
    m_creationScene = m_activeScene.get();
    Log::Info("> Scene : ", name);
    {
        AwakeBatch batch;
        detail::RunRegisteredLayout(name);
    }
    return true;
}

Engine::HookId Engine::AddPhysicsHook(std::function<void(float)> hook) {
    m_hooks.push_back({m_nextHook, std::move(hook), nullptr});
    return m_nextHook++;
}

Engine::HookId Engine::AddRenderHook(std::function<void()> hook) {
    m_hooks.push_back({m_nextHook, nullptr, std::move(hook)});
    return m_nextHook++;
}

void Engine::RemoveHook(HookId id) {
    std::erase_if(m_hooks, [id](const Hook& h) { return h.id == id; });
}

}  // namespace engine
