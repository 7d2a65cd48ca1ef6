// Lifecycle hooks (Awake, OnEnable, Start, OnDisable) and the deferred destruction.
#include <algorithm>
#include <unordered_map>
#include <utility>

#include "engine/core/EngineDetail.h"
#include "engine/core/Scene.h"

namespace engine {

using detail::WalkTree;
using detail::WalkTreePostOrder;

// Batches nest by depth. Only the end of the outermost one awakens what was collected.
Engine::AwakeBatch::AwakeBatch() { ++Engine::Current().m_awakeBatchDepth; }
Engine::AwakeBatch::~AwakeBatch() { Engine::Current().EndAwakeBatch(); }

// The list is moved out first, since an Awake may open and close a batch of its own. Each entry is
// checked again: it may be gone, inactive by now, or listed twice, and the awoken flag keeps Awake
// to one call.
void Engine::EndAwakeBatch() {
    if (--m_awakeBatchDepth > 0) return;
    auto batch = std::move(m_awakeBatch);
    m_awakeBatch.clear();
    for (const Ref<Component>& ref : batch) {
        Component* c = ref.Get();
        if (c && !c->m_life.awoken && c->m_object->activeInHierarchy()) Awaken(*c);
    }
}

// A component on an inactive object is left alone here; RefreshActive awakens it when the object
// first becomes active.
void Engine::OnAttached(Component& component) {
    SceneObject& object = *component.m_object;
    if (!object.m_scene || !object.m_scene->IsLive() || !object.activeInHierarchy()) return;
    if (m_awakeBatchDepth > 0) {
        m_awakeBatch.emplace_back(&component);
        return;
    }
    Awaken(component);
}

// Awake runs even for a disabled component; only OnEnable depends on enabled(). The Ref shows
// whether the component survived its own Awake.
void Engine::Awaken(Component& component) {
    component.m_life.awoken = true;
    Ref<Component> alive(&component);
    component.Awake();
    if (alive && component.enabled() && component.m_object->activeInHierarchy()) Enable(component);
}

// The flag is set before OnEnable so that a Disable made inside it takes effect and calls
// OnDisable. A component that has not started goes to the start queue and joins the tickers only
// after Start; one that has started rejoins them directly.
void Engine::Enable(Component& component) {
    if (component.m_life.enabledCalled || component.m_life.Leaving()) return;
    component.m_life.enabledCalled = true;
    component.OnEnable();
    if (!component.m_life.enabledCalled) return;  // disabled again inside OnEnable
    if (!component.m_life.started) {
        // Here startIndex only marks membership: -1 is not queued, 0 is queued. Disabling and
        // enabling again before Start therefore adds no second entry.
        if (component.m_life.startIndex < 0) {
            component.m_life.startIndex = 0;
            m_pendingStart.emplace_back(&component);
        }
    } else {
        AddTicker(component);
    }
}

// Does nothing unless OnEnable was called, so the two hooks stay paired and EndComponent can call
// this without checking.
void Engine::Disable(Component& component) {
    if (!component.m_life.enabledCalled) return;
    component.m_life.enabledCalled = false;
    RemoveTicker(component);
    component.OnDisable();
}

// A tickIndex of 0 or more means already listed, which keeps a component from ticking twice per
// pass.
void Engine::AddTicker(Component& component) {
    if (!component.m_ticks || component.m_life.tickIndex >= 0) return;
    component.m_life.tickIndex = static_cast<int>(m_tickers.size());
    m_tickers.push_back(&component);
}

// The slot is nulled rather than erased, so a ForEachTicker pass under way keeps its place and the
// other tickIndex values stay right.
void Engine::RemoveTicker(Component& component) {
    const int index = component.m_life.tickIndex;
    if (index < 0) return;
    m_tickers[index] = nullptr;
    component.m_life.tickIndex = -1;
    ++m_tickerHoles;
}

// Restores the rule that tickIndex equals the position in the list: [A, null, B] becomes [A, B]
// and B goes from 2 to 1. Must not run during a ForEachTicker pass, whose count and indices it
// would upset.
void Engine::CompactTickers() {
    if (m_tickerHoles == 0) return;
    std::erase(m_tickers, nullptr);
    for (std::size_t i = 0; i < m_tickers.size(); ++i) m_tickers[i]->m_life.tickIndex = static_cast<int>(i);
    m_tickerHoles = 0;
}

// Before Awake, or on an inactive object, no hook runs now; Awaken and RefreshActive read
// enabled() when their time comes.
void Engine::SetBehaviourEnabled(Component& component, bool enabled) {
    if (!component.m_life.awoken || !component.m_object->activeInHierarchy()) return;
    if (enabled) {
        Enable(component);
    } else {
        Disable(component);
    }
}

// Changes only the object's own switch; whether it is active in the hierarchy also depends on its
// ancestors. An object without a parent is treated as having an active one.
void Engine::SetObjectActive(SceneObject& object, bool active) {
    if (object.m_activeSelf == active) return;
    object.m_activeSelf = active;
    Transform* parent = object.transform()->parent();
    const bool parentActive = parent == nullptr || parent->GetObject()->activeInHierarchy();
    const bool live = object.m_scene && object.m_scene->IsLive();
    RefreshActive(object, parentActive, live);
}

// The whole subtree takes its new state before any hook of it runs, so a parent's OnEnable finds
// its children active (it may start a routine on one) and an OnDisable finds them inactive.
void Engine::RefreshActive(SceneObject& object, bool parentActive, bool runLifecycle) {
    std::vector<Ref<SceneObject>> changed = m_spareChanged.Take();
    MarkActive(object, parentActive, changed);
    const bool now = object.m_activeInHierarchy;
    if (runLifecycle) {
        // A hook may change the tree: each object is taken only while it still stands as marked.
        for (const Ref<SceneObject>& ref : changed) {
            SceneObject* o = ref.Get();
            if (o && !o->m_destroying && o->m_activeInHierarchy == now) RunActivationHooks(*o, now);
        }
    }
    m_spareChanged.Give(std::move(changed));
}

void Engine::MarkActive(SceneObject& object, bool parentActive, std::vector<Ref<SceneObject>>& changed) {
    const bool now = parentActive && object.m_activeSelf;
    if (now != object.m_activeInHierarchy) changed.emplace_back(&object);
    object.m_activeInHierarchy = now;
    for (Transform* child : object.transform()->children()) MarkActive(*child->GetObject(), now, changed);
}

void Engine::RunActivationHooks(SceneObject& object, bool active) {
    // Index loop: a hook may add components.
    for (std::size_t i = 0; i < object.m_components.size(); ++i) {
        Component& c = *object.m_components[i];
        if (!active) {
            Disable(c);
            StopRoutines(c);
        } else if (!c.m_life.awoken) {
            if (m_awakeBatchDepth > 0) {
                m_awakeBatch.emplace_back(&c);
            } else {
                Awaken(c);
            }
        } else if (c.enabled()) {
            Enable(c);
        }
    }
}

// A parent's scene takes precedence over the one passed in. Scene, parent and active flag are all
// set before OnAttached, which reads them to decide on Awake. The scene owns the object; the
// returned pointer does not.
SceneObject* Engine::CreateObjectIn(Scene& scene, const std::string& name, Transform* parent) {
    auto owned = std::make_unique<SceneObject>(name);
    SceneObject* object = owned.get();
    Scene& target = parent ? *parent->GetObject()->m_scene : scene;
    object->m_scene = &target;
    target.m_objects.push_back(std::move(owned));
    if (parent) {
        object->transform()->SetParent(parent, false);
        object->m_activeInHierarchy = parent->GetObject()->activeInHierarchy();
    }
    OnAttached(*object->transform());
    if (parent && parent->GetObject()->m_destroying) DestroyObject(*object);  // made by a dying tree
    return object;
}

// Marks the whole tree now, so ticks, starts and routines skip it for the rest of the frame, and
// leaves the ending and freeing to ProcessDestruction.
void Engine::DestroyObject(SceneObject& object) {
    if (object.m_destroying) return;
    WalkTree(object, [](SceneObject& o) { o.m_destroying = true; });
    m_destroyQueue.emplace_back(&object);
}

void Engine::DestroyComponent(Component& component) {
    if (component.m_life.Leaving()) return;
    // An object cannot do without its Transform, so destroying that destroys the object.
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
        std::vector<Ref<SceneObject>> batch = m_spareDestroyBatch.Take();
        batch.swap(m_destroyQueue);
        std::vector<SceneObject*> roots = m_spareRoots.Take();
        for (const Ref<SceneObject>& ref : batch) {
            if (SceneObject* root = ref.Get()) roots.push_back(root);
        }
        m_spareDestroyBatch.Give(std::move(batch));
        EndAndFreeTrees(roots);
        m_spareRoots.Give(std::move(roots));
    }
}

void Engine::EndQueuedComponents() {
    std::vector<Ref<Component>> batch = m_spareComponentBatch.Take();
    batch.swap(m_componentDestroyQueue);
    for (const Ref<Component>& ref : batch) {
        Component* c = ref.Get();
        // The object's own ending in EndAndFreeTrees takes care of this component.
        if (c == nullptr || c->m_object->m_destroying) continue;
        EndComponent(*c);
        // The listener count has to drop before the erase below, which frees c.
        if (c->HandlesContacts()) --c->m_object->m_contactListeners;
        std::erase_if(c->m_object->m_components, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
    }
    m_spareComponentBatch.Give(std::move(batch));
}

// Each tree is listed in full before its first OnDestroy runs, and nothing is freed until all the
// trees have ended, so the raw pointers in both lists stay valid throughout.
void Engine::EndAndFreeTrees(const std::vector<SceneObject*>& roots) {
    std::vector<SceneObject*> doomed = m_spareDoomed.Take();
    for (SceneObject* root : roots) {
        if (root->m_ended) continue;  // inside a tree already taken
        const std::size_t first = doomed.size();
        WalkTreePostOrder(*root, [&](SceneObject& o) {
            // Roots that come from TearDownScene have not been through DestroyObject, so the mark
            // is set here too.
            o.m_destroying = true;
            o.m_ended = true;
            doomed.push_back(&o);
        });
        for (std::size_t i = first; i < doomed.size(); ++i) EndComponents(*doomed[i]);
        // Detaching keeps an ended tree out of later walks. If a child was queued before its
        // parent, the parent's walk would otherwise list the child a second time.
        root->transform()->SetParent(nullptr, false);
    }
    FreeObjects(doomed);
    m_spareDoomed.Give(std::move(doomed));
}

// The rank gives each object its slot in owned, so one pass over each scene collects them whatever
// their order there. With [child, parent] doomed, child lands in slot 0 and is freed first.
void Engine::FreeObjects(const std::vector<SceneObject*>& doomed) {
    if (doomed.empty()) return;
    // Each doomed object keeps its place in the list, so they are freed in that order.
    for (std::size_t i = 0; i < doomed.size(); ++i) doomed[i]->m_freeRank = i;
    std::vector<std::unique_ptr<SceneObject>> owned = m_spareFreeing.Take();
    owned.resize(doomed.size());
    for (Scene* scene : {m_activeScene.get(), m_survivorScene.get(), m_templateScene.get()}) {
        bool took = false;
        for (std::unique_ptr<SceneObject>& p : scene->m_objects) {
            const std::size_t rank = p->m_freeRank;
            // Comparing the pointer at that rank confirms the object is in this list and not
            // carrying a rank from elsewhere.
            if (p->m_ended && rank < doomed.size() && doomed[rank] == p.get()) {
                owned[rank] = std::move(p);
                took = true;
            }
        }
        if (took) std::erase(scene->m_objects, nullptr);
    }
    for (std::unique_ptr<SceneObject>& object : owned) object.reset();
    m_spareFreeing.Give(std::move(owned));
}

void Engine::EndComponents(SceneObject& object) {
    // Index loop: an OnDestroy may still add components.
    for (std::size_t i = 0; i < object.m_components.size(); ++i) EndComponent(*object.m_components[i]);
}

// Runs once per component: OnDisable first if it was enabled, then its routines and delayed calls
// are dropped, then OnDestroy, but only if Awake ever ran.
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
            // A parent in another scene is not being torn down, so its child counts as a root
            // here.
            if (parent == nullptr || parent->GetObject()->m_scene != &scene) roots.push_back(owned.get());
        }
        EndAndFreeTrees(roots);
    }
    scene.m_objects.clear();
    CompactTickers();
}

}  // namespace engine
