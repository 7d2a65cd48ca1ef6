/*
 * Sends each log line to stderr, to an optional file and to all live captures. One mutex in a
 * shared state guards the sinks and the captured lines, so writing, reconfiguring and reading back
 * may happen on different threads. Captures register themselves on construction and leave on
 * destruction.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::ofstream file;
    bool quiet = false;
    std::vector<LogCapture*> captures;
};

// Built on first use, so logging already works during static initialisation.
LogState& State() {
    static LogState state;
    return state;
}

const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Warning: return "warning: ";
        case LogLevel::Error: return "error: ";
        default: return "";
    }
}

}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    if (!state.quiet) {
        std::cerr << Prefix(level) << text << '\n';
    }
    if (state.file.is_open()) {
        state.file << Prefix(level) << text << '\n';
        // Flushed per line, so the lines written so far reach the file even if the program then
        // dies.
        state.file.flush();
    }
    for (LogCapture* capture : state.captures) capture->Add(level, text);
}

// The old file is closed before anything else, so a failed open leaves no file sink. Given
// "run.log", an existing file moves to "run.log.1"; the error code keeps a failed rename from
// throwing.
bool Log::SetFile(const std::string& path) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    if (state.file.is_open()) state.file.close();
    if (path.empty()) return true;
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) std::filesystem::rename(path, path + ".1", ec);
    // One run per file; a failed rename still leaves this run a file of its own.
    state.file.open(path, std::ios::trunc);
    return state.file.is_open();
}

void Log::SetQuiet(bool quiet) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.quiet = quiet;
}

bool Log::IsQuiet() {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    return state.quiet;
}

LogCapture::LogCapture() {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.captures.push_back(this);
}

LogCapture::~LogCapture() {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    std::erase(state.captures, this);
}

// Takes no lock: Write calls this with the mutex held, and locking it again would deadlock.
void LogCapture::Add(LogLevel level, std::string_view text) { m_lines.push_back({level, std::string(text)}); }

std::vector<LogLine> LogCapture::Lines() const {
    std::lock_guard lock(State().mutex);
    return m_lines;
}

// Count does the locking, so this must not.
bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

int LogCapture::Count(std::string_view text) const {
    std::lock_guard lock(State().mutex);
    return static_cast<int>(std::count_if(m_lines.begin(), m_lines.end(), [&](const LogLine& line) {
        return line.text.find(text) != std::string::npos;
    }));
}

void LogCapture::Clear() {
    std::lock_guard lock(State().mutex);
    m_lines.clear();
}

}  // namespace engine
