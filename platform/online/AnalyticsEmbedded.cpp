/*
 * Turns analytics calls into JSON records and appends them to one file. Each public call builds a
 * record with a "kind" field and passes it to Write, which adds the time and flushes the line. The
 * collection switch holds back events only.
 */
#include "platform/online/AnalyticsEmbedded.h"

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace platform {

namespace {

// Wall-clock time since the Unix epoch, so it can step back when the system clock is changed.
std::int64_t NowMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

AnalyticsEmbedded::AnalyticsEmbedded(const std::string& dataFolder)
    : m_path((std::filesystem::path(dataFolder) / "analytics.jsonl").string()),
      m_out(m_path, std::ios::app | std::ios::binary) {
    if (!m_out) {
        engine::Log::Error("# analytics file not opened, analytics dropped : ", m_path);
    }
}

void AnalyticsEmbedded::LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters) {
    if (!m_collecting) {
        return;
    }
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    for (const auto& parameter : parameters) {
        // visit hands over the type actually stored, so numbers stay JSON numbers. A repeated name
        // overwrites the earlier value.
        std::visit([&](const auto& value) { params[parameter.name] = value; }, parameter.value);
    }
    Write({{"kind", "event"}, {"name", name}, {"params", std::move(params)}});
}

void AnalyticsEmbedded::SetCollectionEnabled(bool enabled) {
    m_collecting = enabled;
    // Written for both states, so the file shows where a gap in the events begins and ends.
    Write({{"kind", "collection"}, {"enabled", enabled}});
}

void AnalyticsEmbedded::SetUserId(std::string_view id) { Write({{"kind", "user_id"}, {"value", id}}); }

void AnalyticsEmbedded::SetUserProperty(std::string_view name, std::string_view value) {
    Write({{"kind", "user_property"}, {"name", name}, {"value", value}});
}

void AnalyticsEmbedded::SetSessionTimeout(std::int64_t milliseconds) {
    Write({{"kind", "session_timeout"}, {"ms", milliseconds}});
}

void AnalyticsEmbedded::SetMinimumSessionDuration(std::int64_t milliseconds) {
    Write({{"kind", "minimum_session_duration"}, {"ms", milliseconds}});
}

void AnalyticsEmbedded::Write(nlohmann::ordered_json record) {
    if (!m_out) {
        return;
    }
    // Added last, so it follows the caller's fields in the ordered record.
    record["time"] = NowMilliseconds();
    // Replacing bad UTF-8 keeps one odd caller text from stopping the program.
    m_out << record.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
    m_out.flush();
}

}  // namespace platform
