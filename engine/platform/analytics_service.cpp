/*
 * Turns analytics events into lines of JSON appended to a file, or keeps them in memory for tests.
 * logEvent() filters and catches exceptions, then hands over to the subclass's record().
 * FileAnalytics builds the line first, then under its mutex opens the file if needed and writes; a
 * failure closes the descriptor, so the next event starts again from ensureOpen(). The file is not
 * opened before the first event.
 */
#include "engine/platform/analytics_service.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/storage/json.h"

namespace engine {

void AnalyticsService::logEvent(std::string_view name, const AnalyticsParams& params) {
    if (!enabled_) return;
    try {
        record(name, params);
    } catch (const std::exception& e) {
        log::warn("analytics: event '", name, "' lost: ", e.what());
    } catch (...) {
        log::warn("analytics: event '", name, "' lost");
    }
}

std::string formatUtcTimestamp(std::chrono::system_clock::time_point t) {
    using namespace std::chrono;
    // Nearest, not truncated: a moved wall clock carries sub-microsecond noise.
    const auto ms = round<milliseconds>(t.time_since_epoch()).count();
    std::time_t secs = static_cast<std::time_t>(ms / 1000);
    // The remainder has the sign of the dividend, so times before 1970 need a borrow: -1 ms gives
    // 0 s and -1 ms, which becomes -1 s and 999 ms, or 1969-12-31T23:59:59.999Z.
    long millis = static_cast<long>(ms % 1000);
    if (millis < 0) {
        millis += 1000;
        secs -= 1;
    }
    std::tm tm{};
    gmtime_r(&secs, &tm);
    char buf[40];
    std::size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
    char out[64];
    std::snprintf(out, sizeof out, "%.*s.%03ldZ", static_cast<int>(n), buf, millis);
    return out;
}

// ---------------------------------------------------------------- file

FileAnalytics::FileAnalytics(std::filesystem::path file, const WallClock* clock)
    : file_(std::move(file)), clock_(clock) {}

FileAnalytics::~FileAnalytics() {
    if (fd_ >= 0) ::close(fd_);
}

void FileAnalytics::reportOnce(const std::string& why) {
    // record() clears the flag after a successful write, so each outage gets one warning, not one
    // per event.
    if (reported_) return;
    reported_ = true;
    log::warn("analytics: ", why, "; events are dropped until it can be written");
}

bool FileAnalytics::ensureOpen() {
    if (fd_ >= 0) return true;
    int fd = ::open(file_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        reportOnce(str("cannot open ", file_.string(), " (", std::strerror(errno), ")"));
        return false;
    }
    // A write cut short by a crash leaves a partial last line; start ours on a fresh one.
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > 0) {
        char last = '\n';
        // The main descriptor is write-only, so reading the last byte takes a second one. If that
        // fails, last stays a line break and nothing is added.
        int rd = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC);
        if (rd >= 0) {
            if (::pread(rd, &last, 1, st.st_size - 1) != 1) last = '\n';
            ::close(rd);
        }
        if (last != '\n') {
            log::warn("analytics: ", file_.string(), " ended mid-line; continuing on a new line");
            // writeAll() writes to fd_, so it has to be set before the line break goes out.
            fd_ = fd;
            if (!writeAll("\n")) {
                ::close(fd);
                // Without this reset, record() would close the same descriptor a second time.
                fd_ = -1;
                return false;
            }
        }
    }
    fd_ = fd;
    return true;
}

bool FileAnalytics::writeAll(const std::string& line) {
    std::size_t done = 0;
    while (done < line.size()) {
        // write() may take only part of the data: if 60 of 100 bytes go out, the next round starts
        // at offset 60. A failure after that leaves a partial line, which ensureOpen() ends with a
        // line break on reopening.
        ssize_t n = ::write(fd_, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            reportOnce(str("cannot write ", file_.string(), " (", std::strerror(errno), ")"));
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

void FileAnalytics::record(std::string_view name, const AnalyticsParams& params) {
    nlohmann::json event = nlohmann::json::object();
    event["timestamp"] =
        formatUtcTimestamp(clock_ ? clock_->now() : std::chrono::system_clock::now());
    event["name"] = std::string(name);
    nlohmann::json p = nlohmann::json::object();
    // A parameter name given twice keeps its last value.
    for (auto& [k, v] : params) p[k] = v;
    event["params"] = std::move(p);
    if (!userId().empty()) event["user"] = userId();
    std::string line = dumpJson(event);
    if (line.empty()) {
        ++dropped_;
        return;
    }
    line += '\n';

    // Held across opening, writing and closing, so lines from two threads cannot mix even when a
    // write is split.
    std::lock_guard lock(mutex_);
    if (!ensureOpen() || !writeAll(line)) {
        ++dropped_;
        // Reopen next time: the file may have been replaced or the disk freed.
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        return;
    }
    if (reported_) {
        log::info("analytics: writing ", file_.string(), " again");
        reported_ = false;
    }
}

// ---------------------------------------------------------------- recording

std::vector<RecordingAnalytics::Event> RecordingAnalytics::eventsNamed(
    std::string_view name) const {
    // Returns copies, so the result stays valid after clear().
    std::vector<Event> out;
    for (auto& e : events_)
        if (e.name == name) out.push_back(e);
    return out;
}

}  // namespace engine
