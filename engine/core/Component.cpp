/*
 * Connects a component to its scene object and to the running engine. Questions about the object
 * are passed on to it, with neutral answers while the component is unattached; routines and
 * delayed calls go to the current engine with the component as their host. Messages are delivered
 * to a target's components through their message tables.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"

namespace engine {

// m_life is left out of the list and so starts at its defaults; copied slot numbers would point at
// the original's entries in the engine's lists.
Component::Component(const Component& other)
    : Object(other), m_object(nullptr), m_ticks(other.m_ticks), m_messages(other.m_messages) {}

Component::~Component() = default;

Transform* Component::transform() const { return m_object ? m_object->transform() : nullptr; }

const std::string& Component::name() const {
    // Static because the function returns a reference, which must outlive the call.
    static const std::string none;
    return m_object ? m_object->name() : none;
}

const std::string& Component::tag() const {
    static const std::string none;
    return m_object ? m_object->tag() : none;
}

bool Component::CompareTag(std::string_view tag) const { return m_object && m_object->CompareTag(tag); }

bool Component::IsActiveAndEnabled() const { return m_object && m_object->activeInHierarchy() && enabled(); }

RoutineId Component::StartRoutine(Routine routine) { return Engine::Current().StartRoutine(*this, std::move(routine)); }
void Component::StopRoutine(RoutineId id) { Engine::Current().StopRoutine(id); }
void Component::StopAllRoutines() { Engine::Current().StopRoutines(*this); }
void Component::Schedule(float delay, std::function<void()> fn) {
    Engine::Current().Schedule(*this, delay, std::move(fn));
}
void Component::CancelScheduled() { Engine::Current().CancelScheduled(*this); }

void Behaviour::SetEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    // The flag is already changed when the engine is told, and without an engine the flag alone
    // changes.
    if (Engine::HasCurrent()) Engine::Current().SetBehaviourEnabled(*this, enabled);
}

void SendMessage(SceneObject* target, const std::string& name, const std::any& value) {
    if (!target) return;
    // Handlers may add or remove components: walk a snapshot of live references.
    std::vector<Ref<Component>> components;
    for (const auto& c : target->components()) components.emplace_back(c.get());
    // A component removed by an earlier handler reads null and is skipped; one added meanwhile
    // does not get this message.
    for (const Ref<Component>& ref : components) {
        if (Component* c = ref.Get()) c->messages().Call(*c, name, value);
    }
}

}  // namespace engine
