#pragma once
// Custom events and the analytics identity. Only what the caller passes is recorded: the service
// adds no player id or secret of its own.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

struct AnalyticsParameter {
    std::string name;
    std::variant<std::string, std::int64_t, double> value;
};

class Analytics {
public:
    virtual ~Analytics() = default;

    virtual void LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters) = 0;
    /// While off, events are dropped; the identity calls are still recorded.
    virtual void SetCollectionEnabled(bool enabled) = 0;
    virtual void SetUserId(std::string_view id) = 0;
    virtual void SetUserProperty(std::string_view name, std::string_view value) = 0;
    /// Inactivity after which a new session starts.
    virtual void SetSessionTimeout(std::int64_t milliseconds) = 0;
    /// Engagement shorter than this is not counted as a session.
    virtual void SetMinimumSessionDuration(std::int64_t milliseconds) = 0;
};

}  // namespace platform
