#pragma once
// Ref<T>: a weak handle to an object or component. It reads empty once the target is destroyed,
// so `if (m_objTutorial)` is the test for "still there". Raw pointers only within one call.
#include <cstddef>
#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : m_id(target ? static_cast<const Object*>(target)->Handle() : HandleId{}) {}
    Ref(const Ref& other) : m_id(detail::Redirect(other.m_id)) {}
    Ref& operator=(const Ref& other) {
        m_id = detail::Redirect(other.m_id);
        return *this;
    }
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : m_id(detail::Redirect(other.Handle())) {}

    T* Get() const { return static_cast<T*>(detail::Resolve(m_id)); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() { m_id = {}; }

    /// Same target (two empty references are equal).
    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }
    HandleId Handle() const { return m_id; }

private:
    HandleId m_id;
};

/// Checked down-cast of a reference; empty when the target is not a U.
template <class U, class T>
Ref<U> RefCast(const Ref<T>& ref) {
    return Ref<U>(dynamic_cast<U*>(ref.Get()));
}

}  // namespace engine
