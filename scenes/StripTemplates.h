#pragma once
// Strip templates are data: resources/Strips/Block_NN.xml, each tile an outline and its number in
// the strip. Each file becomes a template named after it.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

/// One tile as a strip file gives it: its number in the strip and its outline.
struct StripTile {
    int no = 0;
    std::vector<engine::Vec2> outline;
};

class StripTemplates {
public:
    /// The tiles of a strip file that the play field can take; every other tile is logged with the
    /// file (`source`) and its number, and left out. None when the text is not XML.
    static std::optional<std::vector<StripTile>> ReadTiles(const std::string& source, const std::string& xml);
    /// Registers a template per strip file; returns their names in strip order.
    static std::vector<std::string> RegisterAll();
    /// Builds one strip from its file text (the template builder; tests use it directly). `source`
    /// names the file in log lines; by default "Strips/<name>.xml".
    static engine::SceneObject* Build(const std::string& name, const std::string& xml,
                                      std::string source = {});
    /// A tile object with body, collider, mesh, outline and Tile, under the parent.
    static engine::SceneObject* MakeTile(const std::string& name, int no, std::vector<engine::Vec2> outline,
                                         int stripNumber, engine::Transform* parent);
};
