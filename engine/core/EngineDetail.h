#pragma once
// Helpers shared by the files that implement Engine (one file per duty); engine internal.
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/RoutineState.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace engine {

struct Engine::RoutineScheduler {
    std::vector<std::unique_ptr<RoutineState>> states;
    RoutineId nextId = 1;
};

namespace detail {

/// Seconds on the steady clock.
double RealSeconds();

// Pre-order walk of an object tree.
template <class F>
void WalkTree(SceneObject& root, F&& fn) {
    fn(root);
    root.transform()->ForEachChild([&](Transform& child) { WalkTree(*child.GetObject(), fn); });
}

// Post-order walk: children before their parent.
template <class F>
void WalkTreePostOrder(SceneObject& root, F&& fn) {
    root.transform()->ForEachChild([&](Transform& child) { WalkTreePostOrder(*child.GetObject(), fn); });
    fn(root);
}

// Sets a flag for one scope, cleared whichever way the scope is left (a hook may throw).
class FlagScope {
public:
    explicit FlagScope(bool& flag) : m_flag(flag) { m_flag = true; }
    ~FlagScope() { m_flag = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& m_flag;
};

}  // namespace detail
}  // namespace engine
