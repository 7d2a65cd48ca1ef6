/*
 * Builds, copies and tears down an object with the components it owns, and leaves activation and
 * lifecycle work to the Engine. The constructor puts the Transform in slot 0, and transform()
 * reads that slot with an unchecked cast, so the order of m_components matters.
 */
#include "engine/core/SceneObject.h"

#include "engine/core/Engine.h"

namespace engine {

SceneObject::SceneObject(std::string name) : m_name(std::move(name)) {
    auto transform = std::make_unique<Transform>();
    transform->m_object = this;
    m_components.push_back(std::move(transform));
}

// The scene pointer and the destroy flags are not copied: the copy starts in no scene and not
// destroying.
SceneObject::SceneObject(const SceneObject& other)
    : Object(other),
      m_name(other.m_name),
      m_tag(other.m_tag),
      m_layer(other.m_layer),
      m_activeSelf(other.m_activeSelf),
      m_activeInHierarchy(other.m_activeInHierarchy) {
    m_components.reserve(other.m_components.size());
    for (const auto& component : other.m_components) {
        if (component->m_life.Leaving()) continue;
        auto copy = component->Clone();
        copy->m_object = this;
        if (copy->HandlesContacts()) ++m_contactListeners;
        m_components.push_back(std::move(copy));
    }
}

SceneObject::~SceneObject() {
    // Last added goes first; the transform goes last.
    while (!m_components.empty()) m_components.pop_back();
}

void SceneObject::SetActive(bool active) { Engine::Current().SetObjectActive(*this, active); }

Transform* SceneObject::transform() const { return static_cast<Transform*>(m_components.front().get()); }

Component* SceneObject::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->m_object = this;
    if (raw->HandlesContacts()) ++m_contactListeners;
    m_components.push_back(std::move(component));
    // Without a current engine the component is still owned and counted, but no OnAttached
    // follows.
    if (Engine::HasCurrent()) Engine::Current().OnAttached(*raw);
    return raw;
}

void SceneObject::Visit(bool includeInactive, const std::function<void(SceneObject&)>& fn) {
    // An inactive object ends the walk for its whole branch. Parents come before children, so a
    // search meets the nearest owner on a branch first.
    if (!includeInactive && !m_activeInHierarchy) return;
    fn(*this);
    for (Transform* child : transform()->children()) child->GetObject()->Visit(includeInactive, fn);
}

}  // namespace engine
