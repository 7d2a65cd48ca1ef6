#pragma once
// Log lines of the whole program: stderr, an optional file in the data folder, and captures that
// tests read back. Thread-safe: worker threads may log too.
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    /// Each argument is streamed in turn: Log::Error("Load Fail : ", name).
    template <class... Args>
    static void Info(const Args&... args) { Write(LogLevel::Info, Join(args...)); }
    template <class... Args>
    static void Warning(const Args&... args) { Write(LogLevel::Warning, Join(args...)); }
    template <class... Args>
    static void Error(const Args&... args) { Write(LogLevel::Error, Join(args...)); }

    static void Write(LogLevel level, std::string_view text);

    /// Writes every line to this file from now on. A file already there (the previous run's) is kept
    /// as <path>.1, replacing the one before it. An empty path closes the file sink.
    [[nodiscard]] static bool SetFile(const std::string& path);
    /// Quiet stops the stderr sink (benchmarks); files and captures still receive lines.
    static void SetQuiet(bool quiet);
    static bool IsQuiet();

    template <class... Args>
    static std::string Join(const Args&... args) {
        std::ostringstream out;
        (out << ... << args);
        return out.str();
    }
};

/// Collects every line logged while it lives (nested captures each see all lines).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> Lines() const;
    /// True when some captured line contains the text.
    bool Contains(std::string_view text) const;
    int Count(std::string_view text) const;
    void Clear();

private:
    friend class Log;
    void Add(LogLevel level, std::string_view text);
    std::vector<LogLine> m_lines;
};

}  // namespace engine
