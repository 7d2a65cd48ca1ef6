#pragma once
// The frame loop. One Engine is current at a time (the program's, or a test's); the static
// facades (Time, Input, SceneManager, Templates) talk to it.
//
// One frame:
//  1. posted main-thread work, input sampling, input hooks (the UI takes its taps);
//  2. Start of new components;
//  3. fixed steps due (FixedUpdate, physics step, contact callbacks);   4. Update;
//  5. routines and delayed calls that are due;   6. LateUpdate;   7. render hooks;
//  8. deferred destruction, then a requested scene load.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {

class Component;
class SceneObject;
class Scene;
class Transform;
class MainThreadQueue;
struct RoutineState;

struct EngineConfig {
    /// Fixed length of every frame in seconds (headless runs and tests); 0 measures real time.
    double fixedFrameLength = 0;
    float fixedDeltaTime = 0.02f;
    /// Real frames longer than this are cut, so a stall does not run dozens of physics steps.
    float maximumDeltaTime = 0.1f;
    int screenWidth = 360;
    int screenHeight = 640;
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static bool HasCurrent();

    void RunFrame();
    void RunFrames(int count);
    /// Asks the program's loop to stop; components get OnApplicationQuit when the engine goes.
    void RequestQuit() { m_quitRequested = true; }
    bool QuitRequested() const { return m_quitRequested; }
    const EngineConfig& Config() const { return m_config; }

    using HookId = int;
    /// Runs after FixedUpdate on every fixed step (the physics step and its callbacks).
    HookId AddPhysicsHook(std::function<void(float dt)> hook);
    /// Runs at step 7 of every frame.
    HookId AddRenderHook(std::function<void()> hook);
    /// Runs right after input sampling, before any component sees the input (the UI consumes the
    /// pointer there).
    HookId AddInputHook(std::function<void()> hook);
    void RemoveHook(HookId id);

    /// Closures posted from other threads for this engine; dropped, unrun, when it ends.
    MainThreadQueue& MainThread() { return *m_mainThreadQueue; }
    Scene& ActiveScene() { return *m_activeScene; }
    Scene& SurvivorScene() { return *m_survivorScene; }
    Scene& TemplateScene() { return *m_templateScene; }
    std::vector<SceneObject*> LiveObjects() const;

    /// While alive, Awake of newly made objects waits until it ends (layouts, tree copies).
    class AwakeBatch {
    public:
        AwakeBatch();
        ~AwakeBatch();
        AwakeBatch(const AwakeBatch&) = delete;
        AwakeBatch& operator=(const AwakeBatch&) = delete;
    };

    // Used by the core's own classes.
    SceneObject* CreateObjectIn(Scene& scene, const std::string& name, Transform* parent);
    Scene& CreationScene() { return *m_creationScene; }
    void OnAttached(Component& component);
    void SetObjectActive(SceneObject& object, bool active);
    void SetBehaviourEnabled(Component& component, bool enabled);
    void DestroyObject(SceneObject& object);
    void DestroyComponent(Component& component);
    void RequestSceneLoad(const std::string& name) { m_pendingScene = name; }
    /// Outside a frame it loads at once; inside one (a hook, a routine, a layout) it waits for the
    /// frame end like RequestSceneLoad, since the caller may belong to the scene a load frees.
    bool LoadSceneNow(const std::string& name);
    void MoveToSurvivors(SceneObject& object);
    /// Rises whenever an object moves to another scene (the physics re-homes its bodies then).
    static std::uint64_t SceneMoves();
    /// Moves the object and its children (not its parents) into that scene.
    void MoveToScene(SceneObject& object, Scene& to);
    /// World pose given to a copy before any of its hooks run.
    struct CopyPose {
        Vec3 position;
        float rotationDeg = 0;
    };
    SceneObject* Copy(const SceneObject& original, Transform* parent, const std::optional<CopyPose>& pose = {});
    Ref<SceneObject> LoadTemplate(const std::string& name);

    RoutineId StartRoutine(Component& host, Routine routine);
    void StopRoutine(RoutineId id);
    void StopRoutines(const Component& host);
    void Schedule(Component& host, float delay, std::function<void()> fn);
    void CancelScheduled(const Component& host);

    // Time and input state behind the facades.
    struct Clock {
        float deltaTime = 0, unscaledDeltaTime = 0, timeScale = 1;
        double gameTime = 0, realTime = 0, fixedAccumulator = 0;
        double uncutRealTime = 0;  // realTime with long frames counted in full
        std::int64_t frameCount = 0;
        bool inFixedStep = false;
    };
    Clock& TimeState() { return m_time; }
    InputState& InputNow() { return m_input; }
    void QueueInput(std::function<void(InputState&)> event) { m_inputQueue.push_back(std::move(event)); }
    int& ScreenWidth() { return m_config.screenWidth; }
    int& ScreenHeight() { return m_config.screenHeight; }

private:
    struct RoutineScheduler;
    struct ScheduledCall {
        HandleId host;
        double due;
        std::function<void()> fn;
    };
    /// A vector's storage kept between frames: Take hands it out empty, Give puts it back. A nested
    /// use while it is out gets a fresh vector, so re-entry is safe.
    template <class T>
    class Spare {
    public:
        std::vector<T> Take() { return std::exchange(m_spare, {}); }
        void Give(std::vector<T>&& used) {
            used.clear();
            if (used.capacity() > m_spare.capacity()) m_spare = std::move(used);
        }

    private:
        std::vector<T> m_spare;
    };
    struct Hook {
        HookId id;
        std::function<void(float)> physics;
        std::function<void()> render;
        std::function<void()> input;
    };

    void RunFrameSteps();
    void AdvanceClock();
    void SampleInput();
    void RunPendingStarts();
    template <class F>
    void ForEachTicker(F&& fn);
    void RunFixedSteps();
    void RunScheduled();
    /// Resumes a routine's innermost frame; one that throws is logged and ended.
    void ResumeRoutine(RoutineState& state);
    void ProcessDestruction();
    void EndQueuedComponents();
    /// Ends every tree under the roots, then frees them (order stated at ProcessDestruction).
    void EndAndFreeTrees(const std::vector<SceneObject*>& roots);
    void FreeObjects(const std::vector<SceneObject*>& doomed);
    void CompactTickers();
    void LoadPendingScene();

    void Awaken(Component& component);
    void Enable(Component& component);
    void Disable(Component& component);
    void AddTicker(Component& component);
    void RemoveTicker(Component& component);
    void RemoveFromPendingStart(Component& component);
    void RefreshActive(SceneObject& object, bool parentActive, bool runLifecycle);
    /// Sets activeInHierarchy over the subtree; the objects whose state changed, in pre-order.
    void MarkActive(SceneObject& object, bool parentActive, std::vector<Ref<SceneObject>>& changed);
    void RunActivationHooks(SceneObject& object, bool active);
    void TearDownScene(Scene& scene);
    /// Disable, stop and OnDestroy every component of a departing object.
    void EndComponents(SceneObject& object);
    void EndComponent(Component& component);
    void EndAwakeBatch();

    EngineConfig m_config;
    std::unique_ptr<MainThreadQueue> m_mainThreadQueue;
    Clock m_time;
    InputState m_input;
    std::vector<std::function<void(InputState&)>> m_inputQueue;
    double m_lastRealStamp = 0;

    std::unique_ptr<Scene> m_survivorScene, m_templateScene, m_activeScene;
    Scene* m_creationScene = nullptr;
    std::unordered_map<std::string, Ref<SceneObject>> m_templates;

    std::vector<Component*> m_tickers;
    int m_tickerHoles = 0;
    std::vector<Ref<Component>> m_pendingStart;
    int m_awakeBatchDepth = 0;
    std::vector<Ref<Component>> m_awakeBatch;
    // Refs, so an entry whose target went some other way reads empty.
    std::vector<Ref<SceneObject>> m_destroyQueue;
    std::vector<Ref<Component>> m_componentDestroyQueue;
    // Destruction's working lists, reused so that removing an object allocates nothing once warm.
    Spare<Ref<SceneObject>> m_spareDestroyBatch;
    Spare<Ref<Component>> m_spareComponentBatch;
    Spare<SceneObject*> m_spareRoots, m_spareDoomed;
    Spare<Ref<SceneObject>> m_spareChanged;
    Spare<std::unique_ptr<SceneObject>> m_spareFreeing;
    std::unique_ptr<RoutineScheduler> m_routines;
    std::vector<ScheduledCall> m_scheduled;
    std::vector<Hook> m_hooks;
    HookId m_nextHook = 1;

    std::string m_pendingScene;
    bool m_inFrame = false;  // between the start of a frame and its scene load
    bool m_loadingScene = false;
    bool m_quitRequested = false;
    Engine* m_previous = nullptr;
};

}  // namespace engine
