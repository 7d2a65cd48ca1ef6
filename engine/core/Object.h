#pragma once
// Every scene object and component is an Object: it owns one slot in the handle table, so weak
// Ref<T> handles to it read empty once it is gone.
#include <cstdint>
#include <unordered_map>
#include <vector>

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

struct HandleSlot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
    bool inUse = false;
};
/// The handle table: main thread only, like everything that touches scene objects.
extern std::vector<HandleSlot> g_handleSlots;

/// Every Ref::Get comes here, so it stays inline.
inline Object* Resolve(HandleId id) {
    if (id.index == 0 || id.index >= g_handleSlots.size()) return nullptr;
    const HandleSlot& slot = g_handleSlots[id.index];
    return slot.generation == id.generation ? slot.object : nullptr;
}

/// Active while Instantiate copies a tree: old handle -> reserved new handle. Keyed on the whole
/// handle, so a dead reference whose slot the tree reuses is not taken for a tree member. Current
/// on the copying thread only: references copied on other threads at the time keep their target.
struct CopyContext {
    static std::uint64_t Key(HandleId id) { return (std::uint64_t{id.index} << 32) | id.generation; }
    void Add(HandleId from, HandleId to) { map.emplace(Key(from), to); }
    std::unordered_map<std::uint64_t, HandleId> map;
};

/// Reserves a slot that reads empty until an Object takes it.
HandleId ReserveHandle();
void ReleaseHandle(HandleId id);
CopyContext* CurrentCopyContext();

/// Makes a copy context current for its lifetime. Left without Commit (a Clone threw), it also
/// gives back the handles reserved for the copies.
class CopyScope {
public:
    explicit CopyScope(CopyContext& context);
    ~CopyScope();
    CopyScope(const CopyScope&) = delete;
    CopyScope& operator=(const CopyScope&) = delete;
    void Commit() { m_committed = true; }

private:
    CopyContext& m_context;
    CopyContext* m_previous;
    bool m_committed = false;
};

/// The handle a reference copied now should hold: redirected inside a tree copy.
inline HandleId Redirect(HandleId id) {
    CopyContext* context = CurrentCopyContext();
    if (context == nullptr || id.index == 0) return id;
    const auto it = context->map.find(CopyContext::Key(id));
    return it == context->map.end() ? id : it->second;
}

}  // namespace detail
}  // namespace engine
