/*
 * Keeps handlers in a list searched by exact name, whether registering, calling or asking.
 */
#include "engine/core/Messages.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace engine {

void MessageTable::Add(std::string name, Handler handler) {
    for (auto& [existing, h] : m_handlers) {
        if (existing == name) {
            // Registering a name again replaces its handler in place, so each name occurs once and
            // the first match in Call is the only one.
            h = std::move(handler);
            return;
        }
    }
    m_handlers.emplace_back(std::move(name), std::move(handler));
}

bool MessageTable::Call(Component& self, const std::string& name, const std::any& value) const {
    for (const auto& [existing, handler] : m_handlers) {
        if (existing == name) {
            handler(self, value);
            // True means a handler was found, even when a typed one refused the value and only
            // logged a warning.
            return true;
        }
    }
    return false;
}

bool MessageTable::Has(const std::string& name) const {
    for (const auto& entry : m_handlers) {
        if (entry.first == name) return true;
    }
    return false;
}

bool HasHandler(const SceneObject& target, const std::string& name) {
    const auto& components = target.components();
    // Compares names only, so a value of the wrong type may still go undelivered.
    return std::any_of(components.begin(), components.end(),
                       [&name](const auto& c) { return c->messages().Has(name); });
}

void MessageTable::ReportBadArgument(const std::string& name) {
    Log::Warning("message ", name, ": argument of the wrong type, not delivered");
}

}  // namespace engine
