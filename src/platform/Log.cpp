// The engine's log: stderr, the log file and the tests' capture.
#include "platform/Log.h"

#include <cstdio>
#include <fstream>
#include <mutex>

namespace platform {
namespace {
// The mutex guards the other fields, as threads other than the main one may log.
struct LogState {
    std::mutex mutex;
    std::vector<LogEntry> captured;
    std::ofstream file;
    bool toStderr = true;
};
// Built on first use, so logging works even from the constructors of other static objects.
LogState& State() {
    static LogState s;
    return s;
}
}  // namespace

const char* Log::LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "INFO";
        case LogLevel::Warning: return "WARNING";
        case LogLevel::Error: return "ERROR";
    }
    // Reached only by a value outside the enum.
    return "?";
}

void Log::Write(LogLevel level, std::string_view text) {
    auto& s = State();
    // Held across all the outputs, so entries from several threads keep one order and their lines
    // do not mix. The mutex is not recursive: nothing called below may log.
    std::lock_guard lock(s.mutex);
    // The capture is bounded so that a runaway message cannot eat memory in a long run.
    if (s.captured.size() > 100000) s.captured.erase(s.captured.begin(), s.captured.begin() + 50000);
    // Trimming starts at 100001 entries and drops the oldest 50000, so in a long run the counts
    // below cover only the later entries.
    s.captured.push_back({level, std::string(text)});
    // The length is passed explicitly because a string_view need not end in a null character.
    if (s.toStderr) std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), int(text.size()), text.data());
    if (s.file.is_open()) {
        s.file << '[' << LevelName(level) << "] " << text << '\n';
        // Flushed per entry so that the last lines reach the file even if the program then
        // crashes.
        s.file.flush();
    }
}

bool Log::OpenFile(const std::string& path) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // An earlier log at this path is emptied.
    s.file.open(path, std::ios::out | std::ios::trunc);
    return s.file.is_open();
}

void Log::SetStderr(bool on) {
    std::lock_guard lock(State().mutex);
    State().toStderr = on;
}

const std::vector<LogEntry>& Log::Captured() { return State().captured; }

void Log::ClearCapture() {
    std::lock_guard lock(State().mutex);
    State().captured.clear();
}

int Log::Count(LogLevel level) {
    std::lock_guard lock(State().mutex);
    int n = 0;
    for (auto& e : State().captured) n += e.level == level;
    return n;
}

// Matches case-sensitively, and an entry counts once however often it contains part.
int Log::CountContaining(std::string_view part, LogLevel level) {
    std::lock_guard lock(State().mutex);
    int n = 0;
    for (auto& e : State().captured) n += e.level == level && e.text.find(part) != std::string::npos;
    return n;
}

}  // namespace platform
