#pragma once
// Levelled log to stderr and, once a data folder is known, to a file inside it.
// Safe to call from any thread; lines are written whole.
//
//   engine::log::warn("prefs: ", path, " is damaged, moved aside to ", aside);
//
// Arguments are streamed with operator<< (the toolchain has no std::format).
#include <cstddef>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

// Streams every argument into one string.
template <typename... Args>
std::string str(Args&&... args) {
    std::ostringstream out;
    (out << ... << std::forward<Args>(args));
    return out.str();
}

namespace log {

void setLevel(LogLevel level);
LogLevel level();
// "debug", "info", "warning" or "error" (as the lines are marked) to the level; anything else
// is none.
std::optional<LogLevel> parseLevel(std::string_view name);
const char* levelName(LogLevel level);
// Also appends every line to `file` (created if missing). An empty path stops the file copy.
void setFile(const std::filesystem::path& file);
// Keeps stderr quiet below `level`; the file and the recent-lines buffer still get every line.
void setStderrLevel(LogLevel level);
void write(LogLevel level, std::string_view message);

// Test hook: the last lines written at or above the main level, oldest first, one per line.
std::string recent(std::size_t maxLines = 50);
void clearRecent();

template <typename... Args>
void debug(Args&&... args) {
    if (level() <= LogLevel::Debug) write(LogLevel::Debug, str(std::forward<Args>(args)...));
}
template <typename... Args>
void info(Args&&... args) {
    if (level() <= LogLevel::Info) write(LogLevel::Info, str(std::forward<Args>(args)...));
}
template <typename... Args>
void warn(Args&&... args) {
    write(LogLevel::Warning, str(std::forward<Args>(args)...));
}
template <typename... Args>
void error(Args&&... args) {
    write(LogLevel::Error, str(std::forward<Args>(args)...));
}

}  // namespace log
}  // namespace engine
