#pragma once
// Components: the behaviour of scene objects. The frame loop calls the lifecycle hooks, which
// deriving classes override privately (they are called only by the engine).
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Messages.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {

class SceneObject;
class Transform;
class Engine;
class Collider2D;
struct Collision2D;

namespace detail {
/// Run-time lifecycle bookkeeping; a copy of a component starts fresh.
struct LifecycleState {
    bool awoken = false;
    bool enabledCalled = false;  // OnEnable ran and OnDisable has not yet
    bool started = false;
    bool queuedForDestruction = false;  // Destroy was asked for; it goes at the frame end
    bool ended = false;                 // OnDestroy has run (or would have, had it woken)
    int tickIndex = -1;   // slot in the engine's per-frame list
    int startIndex = -1;  // slot in the list waiting for Start
    LifecycleState() = default;
    LifecycleState(const LifecycleState&) {}
    LifecycleState& operator=(const LifecycleState&) { return *this; }
    bool Leaving() const { return queuedForDestruction || ended; }
};
}  // namespace detail

class Component : public Object {
public:
    Component() = default;
    Component(const Component& other);
    /// Copied only by Clone into a fresh component; assigning one over a live one would mix two
    /// components' engine state.
    Component& operator=(const Component&) = delete;
    ~Component() override;

    /// Deep copy of the component (the CRTP base ComponentOf provides it).
    virtual std::unique_ptr<Component> Clone() const = 0;

    SceneObject* GetObject() const { return m_object; }
    Transform* transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    /// Components without an enabled flag are always enabled.
    virtual bool enabled() const { return true; }
    /// Enabled, and the object is active in the hierarchy.
    bool IsActiveAndEnabled() const;

    // Routines and delayed calls owned by this component.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();
    /// Calls fn after `delay` seconds of game time, unless cancelled or destroyed first.
    void Schedule(float delay, std::function<void()> fn);
    void CancelScheduled();

    MessageTable& messages() { return m_messages; }
    const MessageTable& messages() const { return m_messages; }

    /// Whether this component's class overrides a physics callback; the others are skipped
    /// when contacts are delivered (a stack of tiles has many contacts every step).
    virtual bool HandlesContacts() const { return true; }

    // Physics callbacks, delivered after the physics step.
    virtual void OnCollisionEnter2D(const Collision2D&) {}
    virtual void OnCollisionStay2D(const Collision2D&) {}
    virtual void OnCollisionExit2D(const Collision2D&) {}
    virtual void OnTriggerEnter2D(Collider2D&) {}
    virtual void OnTriggerStay2D(Collider2D&) {}
    virtual void OnTriggerExit2D(Collider2D&) {}

protected:
    // Which per-frame hooks this component wants; engine parts that never tick clear it.
    void SetTicking(bool ticks) { m_ticks = ticks; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}

private:
    friend class Engine;
    friend class SceneObject;
    SceneObject* m_object = nullptr;
    bool m_ticks = true;
    detail::LifecycleState m_life;
    MessageTable m_messages;
};

/// A component with an enabled flag.
class Behaviour : public Component {
public:
    bool enabled() const override { return m_enabled; }
    void SetEnabled(bool enabled);

private:
    bool m_enabled = true;
};

namespace detail {
// True unless the class is known to inherit Component's own (empty) callback. An override the
// check cannot see (a private one) counts as handling.
template <class D>
constexpr bool OverridesContacts() {
    using Collision = void (Component::*)(const Collision2D&);
    using Trigger = void (Component::*)(Collider2D&);
    if constexpr (requires {
                      &D::OnCollisionEnter2D;
                      &D::OnCollisionStay2D;
                      &D::OnCollisionExit2D;
                      &D::OnTriggerEnter2D;
                      &D::OnTriggerStay2D;
                      &D::OnTriggerExit2D;
                  }) {
        return !(std::is_same_v<decltype(&D::OnCollisionEnter2D), Collision> &&
                 std::is_same_v<decltype(&D::OnCollisionStay2D), Collision> &&
                 std::is_same_v<decltype(&D::OnCollisionExit2D), Collision> &&
                 std::is_same_v<decltype(&D::OnTriggerEnter2D), Trigger> &&
                 std::is_same_v<decltype(&D::OnTriggerStay2D), Trigger> &&
                 std::is_same_v<decltype(&D::OnTriggerExit2D), Trigger>);
    } else {
        return true;
    }
}
}  // namespace detail

/// CRTP base giving Clone(): class Tile : public ComponentOf<Tile> { ... };
template <class Derived, class Base = Behaviour>
class ComponentOf : public Base {
public:
    using Base::Base;
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
    bool HandlesContacts() const override { return detail::OverridesContacts<Derived>(); }
};

/// Calls the named handler on every component of the target that has it; none is no error.
void SendMessage(SceneObject* target, const std::string& name, const std::any& value = {});

}  // namespace engine

#include "engine/core/SceneObject.h"

namespace engine {

template <class T>
T* Component::GetComponent() const {
    return m_object ? m_object->GetComponent<T>() : nullptr;
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return m_object ? m_object->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return m_object ? m_object->GetComponentsInChildren<T>(includeInactive) : std::vector<T*>{};
}

}  // namespace engine
