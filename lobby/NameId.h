#pragma once
// Ids carried in scene object names: the decimal number after the first "_" ("LevelSlot_12" is 12).
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class SceneObject;
}  // namespace engine

/// The id in the name, or none when the text after the first "_" is not a whole decimal number.
std::optional<int> NameId(std::string_view name);
/// NameId of the object's name; a missing object or id is logged under `handler` and answered none.
std::optional<int> NameId(const engine::SceneObject* object, std::string_view handler);
