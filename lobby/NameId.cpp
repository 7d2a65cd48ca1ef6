/*
 * Reads the number out of an object's name; the object overload adds the null check and the
 * logging, then relies on the text overload.
 */
#include "lobby/NameId.h"

#include <charconv>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

std::optional<int> NameId(std::string_view name) {
    const std::size_t underscore = name.find('_');
    if (underscore == std::string_view::npos) return std::nullopt;
    const std::string_view digits = name.substr(underscore + 1);
    // from_chars would accept a minus sign, so the first character must be a digit.
    if (digits.empty() || digits.front() < '0' || digits.front() > '9') return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Rejects numbers too large for int and trailing text: "Slot_12_3" stops at the second
    // underscore and gives none.
    if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

std::optional<int> NameId(const engine::SceneObject* object, std::string_view handler) {
    if (!object) {
        engine::Log::Warning("# ", handler, " : no scene object given");
        return std::nullopt;
    }
    const std::optional<int> id = NameId(object->name());
    if (!id) engine::Log::Warning("# ", handler, " : no number after the first _ in '", object->name(), "'");
    return id;
}
