#include "engine/core/Object.h"

#include <cassert>
#include <vector>

namespace engine::detail {
namespace {

struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
    bool inUse = false;
};

// Main thread only, like everything that touches scene objects.
struct HandleTable {
    std::vector<Slot> slots = std::vector<Slot>(1);  // slot 0 stays the null handle
    std::vector<std::uint32_t> freeList;
};

HandleTable& Table() {
    static HandleTable table;
    return table;
}

CopyContext* g_copyContext = nullptr;

}  // namespace

HandleId ReserveHandle() {
    HandleTable& table = Table();
    std::uint32_t index;
    if (!table.freeList.empty()) {
        index = table.freeList.back();
        table.freeList.pop_back();
    } else {
        index = static_cast<std::uint32_t>(table.slots.size());
        table.slots.emplace_back();
    }
    Slot& slot = table.slots[index];
    slot.inUse = true;
    slot.object = nullptr;
    return {index, slot.generation};
}

void ReleaseHandle(HandleId id) {
    HandleTable& table = Table();
    if (id.index == 0 || id.index >= table.slots.size()) return;
    Slot& slot = table.slots[id.index];
    if (!slot.inUse || slot.generation != id.generation) return;
    slot.object = nullptr;
    slot.inUse = false;
    ++slot.generation;
    table.freeList.push_back(id.index);
}

static void Bind(HandleId id, Object* object) {
    Slot& slot = Table().slots[id.index];
    assert(slot.inUse && slot.generation == id.generation);
    slot.object = object;
}

Object* Resolve(HandleId id) {
    const HandleTable& table = Table();
    if (id.index == 0 || id.index >= table.slots.size()) return nullptr;
    const Slot& slot = table.slots[id.index];
    return slot.generation == id.generation ? slot.object : nullptr;
}

CopyContext* CurrentCopyContext() { return g_copyContext; }
void SetCopyContext(CopyContext* context) { g_copyContext = context; }

}  // namespace engine::detail

namespace engine {

Object::Object() : m_handle(detail::ReserveHandle()) { detail::Bind(m_handle, this); }

Object::Object(const Object& other) {
    const HandleId redirected = detail::Redirect(other.m_handle);
    m_handle = redirected == other.m_handle ? detail::ReserveHandle() : redirected;
    detail::Bind(m_handle, this);
}

Object::~Object() { detail::ReleaseHandle(m_handle); }

}  // namespace engine
