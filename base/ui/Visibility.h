#pragma once
// Showing and hiding by reference: a missing target (never set, or destroyed) is left alone.
#include <type_traits>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace visibility {

/// Sets the object active or not; for a component, the object it is on.
template <class T>
void Show(const engine::Ref<T>& target, bool shown) {
    if (!target) return;
    if constexpr (std::is_base_of_v<engine::Component, T>) {
        target->GetObject()->SetActive(shown);
    } else {
        target->SetActive(shown);
    }
}

}  // namespace visibility
