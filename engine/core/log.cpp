/*
 * Filters each message by level, then copies it to stderr, an optional file and a bounded buffer
 * of recent lines. One shared state holds the levels, the open file and the buffer. A single mutex
 * covers all three outputs, so lines from different threads keep the same order in each.
 */
#include "engine/core/log.h"

#include <chrono>
#include <cstdio>
#include <deque>
#include <fstream>
#include <mutex>

namespace engine::log {
namespace {

struct LogState {
    std::mutex mutex;
    LogLevel level = LogLevel::Info;
    LogLevel stderrLevel = LogLevel::Debug;
    std::ofstream file;
    std::deque<std::string> recent;
};

// Built on first use, so logging already works from another file's static initialisers.
LogState& state() {
    static LogState s;
    return s;
}

constexpr std::size_t kRecentLines = 200;

}  // namespace

const char* levelName(LogLevel l) {
    switch (l) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

// Matches exactly and by case: "warning" is found, "Warning" and "warn" are not.
std::optional<LogLevel> parseLevel(std::string_view name) {
    for (LogLevel l : {LogLevel::Debug, LogLevel::Info, LogLevel::Warning, LogLevel::Error})
        if (name == levelName(l)) return l;
    return std::nullopt;
}

void setLevel(LogLevel l) {
    std::lock_guard lock(state().mutex);
    state().level = l;
}

LogLevel level() {
    return state().level;
}

void setStderrLevel(LogLevel l) {
    std::lock_guard lock(state().mutex);
    state().stderrLevel = l;
}

void setFile(const std::filesystem::path& file) {
    std::lock_guard lock(state().mutex);
    auto& s = state();
    if (s.file.is_open()) s.file.close();
    if (file.empty()) return;
    s.file.open(file, std::ios::app);
    // Printed directly because write() would lock the mutex already held here, and it is not
    // recursive.
    if (!s.file) std::fprintf(stderr, "[warning] log: cannot open %s\n", file.string().c_str());
}

void write(LogLevel l, std::string_view message) {
    auto& s = state();
    if (l < s.level) return;
    std::string line = std::string("[") + levelName(l) + "] " + std::string(message);
    std::lock_guard lock(s.mutex);
    // A second filter on top of the main level: a line must pass both to reach stderr.
    if (l >= s.stderrLevel) {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
    if (s.file.is_open()) {
        s.file << line << '\n';
        // Flushed per line so the last messages are not left in the stream's buffer if the process
        // crashes.
        s.file.flush();
    }
    s.recent.push_back(std::move(line));
    while (s.recent.size() > kRecentLines) s.recent.pop_front();
}

std::string recent(std::size_t maxLines) {
    std::lock_guard lock(state().mutex);
    auto& r = state().recent;
    std::string out;
    // The comparison keeps the unsigned subtraction from wrapping: 200 lines with maxLines 50
    // start at 150, 30 lines start at 0.
    std::size_t start = r.size() > maxLines ? r.size() - maxLines : 0;
    for (std::size_t i = start; i < r.size(); ++i) {
        out += r[i];
        out += '\n';
    }
    return out;
}

void clearRecent() {
    std::lock_guard lock(state().mutex);
    state().recent.clear();
}

}  // namespace engine::log
