#pragma once
// Templates: object trees built once by a function and registered by name, then copied with
// Instantiate. References inside a copied tree point into the copy; others are kept.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class SceneObject;
class Transform;

class Templates {
public:
    /// The builder creates the tree with CreateObject and returns its root.
    using Builder = std::function<SceneObject*()>;
    static void Register(const std::string& name, Builder builder);
    static bool IsRegistered(const std::string& name);
    /// The registered names, sorted.
    static std::vector<std::string> Names();
    static void Unregister(const std::string& name);
    /// The template tree, built on first use; empty (and logged) for an unknown name.
    static Ref<SceneObject> Load(const std::string& name);
};

/// Deep copy of an object tree, named original + "(Clone)", in the parent's scene (or the
/// current one). Lifecycle hooks of the copy run as for a new object, once it is parented and
/// (with a position) placed at that world pose, so a body made in Awake starts where it belongs.
SceneObject* Instantiate(const SceneObject* original, Transform* parent = nullptr);
SceneObject* Instantiate(const SceneObject* original, Vec3 position, float rotationDeg, Transform* parent = nullptr);

}  // namespace engine
