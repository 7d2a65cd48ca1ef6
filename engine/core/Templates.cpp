/*
 * Keeps builder functions in one process-wide table by name and passes loading and copying to the
 * current Engine. BuildRegisteredTemplate runs a builder when called, and Instantiate copies
 * whatever object it is given, whether or not it came from a template.
 */
#include "engine/core/Templates.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {
std::unordered_map<std::string, Templates::Builder>& Builders() {
    static std::unordered_map<std::string, Templates::Builder> builders;
    return builders;
}
}  // namespace

namespace detail {
SceneObject* BuildRegisteredTemplate(const std::string& name) {
    const auto it = Builders().find(name);
    // An unknown name and an empty builder both give null; calling an empty std::function would
    // throw.
    return it != Builders().end() && it->second ? it->second() : nullptr;
}
}  // namespace detail

void Templates::Register(const std::string& name, Builder builder) { Builders()[name] = std::move(builder); }
bool Templates::IsRegistered(const std::string& name) { return Builders().contains(name); }
void Templates::Unregister(const std::string& name) { Builders().erase(name); }

std::vector<std::string> Templates::Names() {
    std::vector<std::string> names;
    for (const auto& [name, builder] : Builders()) names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
}
Ref<SceneObject> Templates::Load(const std::string& name) { return Engine::Current().LoadTemplate(name); }

SceneObject* Instantiate(const SceneObject* original, Transform* parent) {
    // A null original gives null without needing an engine.
    return original ? Engine::Current().Copy(*original, parent) : nullptr;
}

SceneObject* Instantiate(const SceneObject* original, Vec3 position, float rotationDeg, Transform* parent) {
    // The pose travels with the copy request, since setting it after Copy returns would be too
    // late for hooks that run inside.
    return original ? Engine::Current().Copy(*original, parent, Engine::CopyPose{position, rotationDeg}) : nullptr;
}

}  // namespace engine
