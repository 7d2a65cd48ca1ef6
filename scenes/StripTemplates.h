#pragma once
// Strip templates are data: resources/Strips/Block_NN.xml, each tile an outline and its number in
// the strip. Each file becomes a template named after it.
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

class StripTemplates {
public:
    /// Registers a template per strip file; returns their names in strip order.
    static std::vector<std::string> RegisterAll();
    /// Builds one strip from its file text (the template builder; tests use it directly).
    static engine::SceneObject* Build(const std::string& name, const std::string& xml);
    /// A tile object with body, collider, mesh, outline and Tile, under the parent.
    static engine::SceneObject* MakeTile(const std::string& name, int no, std::vector<engine::Vec2> outline,
                                         int stripNumber, engine::Transform* parent);
};
