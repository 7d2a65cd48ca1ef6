#include "engine/core/Object.h"

#include <cassert>
#include <utility>
#include <vector>

namespace engine::detail {

std::vector<HandleSlot> g_handleSlots;

namespace {
std::vector<std::uint32_t> g_freeList;
// One per thread: a tree copy runs on the main thread, and a worker copying a reference at that
// moment (a callback it queues back) must neither see the copy's map nor race on it.
thread_local CopyContext* t_copyContext = nullptr;
}  // namespace

HandleId ReserveHandle() {
    if (g_handleSlots.empty()) g_handleSlots.emplace_back();  // slot 0 stays the null handle
    std::uint32_t index;
    if (!g_freeList.empty()) {
        index = g_freeList.back();
        g_freeList.pop_back();
    } else {
        index = static_cast<std::uint32_t>(g_handleSlots.size());
        g_handleSlots.emplace_back();
    }
    // Taken only after the table has grown, since emplace_back may move the slots.
    HandleSlot& slot = g_handleSlots[index];
    slot.inUse = true;
    slot.object = nullptr;
    return {index, slot.generation};
}

void ReleaseHandle(HandleId id) {
    if (id.index == 0 || id.index >= g_handleSlots.size()) return;
    HandleSlot& slot = g_handleSlots[id.index];
    // A stale or repeated release stops here, which keeps an index from entering the free list
    // twice.
    if (!slot.inUse || slot.generation != id.generation) return;
    slot.object = nullptr;
    slot.inUse = false;
    // Makes old handles stale: after slot 5 at generation 1 is released, its next owner gets
    // generation 2 and the old handle resolves to null.
    ++slot.generation;
    g_freeList.push_back(id.index);
}

static void Bind(HandleId id, Object* object) {
    HandleSlot& slot = g_handleSlots[id.index];
    assert(slot.inUse && slot.generation == id.generation);
    slot.object = object;
}

CopyContext* CurrentCopyContext() { return t_copyContext; }

CopyScope::CopyScope(CopyContext& context) : m_context(context), m_previous(std::exchange(t_copyContext, &context)) {}

CopyScope::~CopyScope() {
    t_copyContext = m_previous;
    if (m_committed) return;
    // Handles already taken by copies are released again when those copies go: a no-op then.
    for (const auto& [from, reserved] : m_context.map) ReleaseHandle(reserved);
}

}  // namespace engine::detail

namespace engine {

Object::Object() : m_handle(detail::ReserveHandle()) { detail::Bind(m_handle, this); }

Object::Object(const Object& other) {
    const HandleId redirected = detail::Redirect(other.m_handle);
    // An unchanged handle means no copy is under way or the source is outside the copied tree, so
    // a fresh slot is needed.
    m_handle = redirected == other.m_handle ? detail::ReserveHandle() : redirected;
    detail::Bind(m_handle, this);
}

Object::~Object() { detail::ReleaseHandle(m_handle); }

}  // namespace engine
