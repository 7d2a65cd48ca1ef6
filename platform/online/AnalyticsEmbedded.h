#pragma once
// Analytics written to analytics.jsonl in the data folder: one JSON object a line, flushed as it
// is written so that a crash loses nothing already logged.
#include <fstream>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/online/Analytics.h"

namespace platform {

class AnalyticsEmbedded final : public Analytics {
public:
    /// Appends to <dataFolder>/analytics.jsonl; a file that cannot be opened is logged once and
    /// every record is then dropped.
    explicit AnalyticsEmbedded(const std::string& dataFolder);

    void LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters) override;
    void SetCollectionEnabled(bool enabled) override;
    void SetUserId(std::string_view id) override;
    void SetUserProperty(std::string_view name, std::string_view value) override;
    void SetSessionTimeout(std::int64_t milliseconds) override;
    void SetMinimumSessionDuration(std::int64_t milliseconds) override;

    [[nodiscard]] const std::string& Path() const { return m_path; }

private:
    /// Ordered, so an event's parameters stay in the order they were given.
    void Write(nlohmann::ordered_json record);

    std::string m_path;
    std::ofstream m_out;
    bool m_collecting = true;
};

}  // namespace platform
