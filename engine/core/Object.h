#pragma once
// Every scene object and component is an Object: it owns one slot in the handle table, so weak
// Ref<T> handles to it read empty once it is gone.
#include <cstdint>
#include <unordered_map>

namespace engine {

struct HandleId {
    std::uint32_t index = 0;  // 0 is the null handle
    std::uint32_t generation = 0;
    constexpr bool operator==(const HandleId&) const = default;
};

class Object {
public:
    Object();
    /// A copy gets a slot of its own; while a tree is being copied it takes the slot reserved
    /// for it, so references inside the copied tree can be pointed at the copy.
    Object(const Object& other);
    Object& operator=(const Object&) { return *this; }
    virtual ~Object();

    HandleId Handle() const { return m_handle; }

private:
    HandleId m_handle;
};

namespace detail {

Object* Resolve(HandleId id);

/// Active while Instantiate copies a tree: old slot index -> reserved new handle.
struct CopyContext {
    std::unordered_map<std::uint32_t, HandleId> map;
};

/// Reserves a slot that reads empty until an Object takes it.
HandleId ReserveHandle();
void ReleaseHandle(HandleId id);
CopyContext* CurrentCopyContext();
void SetCopyContext(CopyContext* context);

/// The handle a reference copied now should hold: redirected inside a tree copy.
inline HandleId Redirect(HandleId id) {
    CopyContext* context = CurrentCopyContext();
    if (context == nullptr || id.index == 0) return id;
    const auto it = context->map.find(id.index);
    return it == context->map.end() ? id : it->second;
}

}  // namespace detail
}  // namespace engine
