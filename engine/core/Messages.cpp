/*
 * Keeps handlers in a list searched front to back by exact name. Adding under a name already
 * present replaces its handler, so names stay unique and the first match is the only one.
 */
#include "engine/core/Messages.h"

#include "engine/core/Log.h"

namespace engine {

void MessageTable::Add(std::string name, Handler handler) {
    for (auto& [existing, h] : m_handlers) {
        if (existing == name) {
            h = std::move(handler);
            return;
        }
    }
    m_handlers.emplace_back(std::move(name), std::move(handler));
}

// True means a handler was found, not that the component's method ran: a typed handler given the
// wrong type only logs, and the result is still true.
bool MessageTable::Call(Component& self, const std::string& name, const std::any& value) const {
    for (const auto& [existing, handler] : m_handlers) {
        if (existing == name) {
            handler(self, value);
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

void MessageTable::ReportBadArgument(const std::string& name) {
    Log::Warning("message ", name, ": argument of the wrong type, not delivered");
}

}  // namespace engine
