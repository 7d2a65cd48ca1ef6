#pragma once
// What controls receive from the UI's input phase, and the click lists they deliver. A click
// list entry names its target object, a message and an argument, and is sent by name
// (SendMessage), so the buttons of a copied panel call the copy: the Ref is redirected when the
// tree is copied.
#include <any>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace engine::ui {

struct ClickTarget {
    Ref<SceneObject> target;
    std::string method;
    std::any argument;

    ClickTarget() = default;
    ClickTarget(SceneObject* object, std::string name, std::any value = {})
        : target(object), method(std::move(name)), argument(std::move(value)) {}
    /// A component or an object reference: the message goes to that object.
    template <class T>
    ClickTarget(const Ref<T>& ref, std::string name, std::any value = {})
        : method(std::move(name)), argument(std::move(value)) {
        if constexpr (std::is_base_of_v<SceneObject, T>) {
            target = ref;
        } else {
            target = ref ? ref->GetObject() : nullptr;
        }
    }
    template <class T>
        requires std::is_base_of_v<Component, T>
    ClickTarget(T* component, std::string name, std::any value = {})
        : target(component ? component->GetObject() : nullptr), method(std::move(name)), argument(std::move(value)) {}

    /// The object the entry goes to: its target, or `fallback` for an entry made without one;
    /// null once the target is gone.
    SceneObject* Destination(SceneObject* fallback) const {
        if (target.Handle() == HandleId{}) return fallback;
        return target.Get();
    }
};

using ClickList = std::vector<ClickTarget>;

/// Told of an entry whose target publishes no handler of its name, just before it is sent.
using UnhandledClick = std::function<void(const ClickTarget& entry, const SceneObject& target)>;

/// Sends each entry's message; an entry whose target is gone is skipped. `fallback` is sent the
/// entries without a target (a button's own object). An entry without an argument gets
/// `value`.
void Deliver(const ClickList& list, SceneObject* fallback, const std::any& value = {},
             const UnhandledClick& unhandled = {});

/// Implemented by components on a widget's object that react to the pointer.
class UIPointerHandler {
public:
    virtual ~UIPointerHandler() = default;
    virtual void OnUIPress(bool /*down*/) {}
    virtual void OnUIClick() {}
    /// Whether this handler scrolls: drags go to the nearest one at or above the pressed object.
    virtual bool WantsDrag() const { return false; }
    virtual void OnUIDrag(Vec2 /*canvasDelta*/) {}
    virtual void OnUIDragEnd() {}
};

}  // namespace engine::ui
