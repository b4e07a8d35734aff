#pragma once
// The engine's log.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string text;
};

// The engine's log. Every entry goes to stderr (unless muted) and to any open log file;
// tests read the capture.
class Log {
public:
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    static void Write(LogLevel level, std::string_view text);

    static bool OpenFile(const std::string& path);
    static void SetStderr(bool on);

    // Capture for tests: every entry since the last Clear.
    static const std::vector<LogEntry>& Captured();
    static void ClearCapture();
    static int Count(LogLevel level);
    static int CountContaining(std::string_view part, LogLevel level);
    static const char* LevelName(LogLevel level);
};

}  // namespace platform
