#pragma once
// Analytics events: a name and string parameters.
//
//   platform.analytics().logEvent("OC", {{"OC_", "3"}});
//
// FileAnalytics (desktop) appends one JSON object per line to a file (analytics.jsonl in the
// data folder):  {"timestamp":"2026-12-23T13:40:00.125Z","name":"OC","params":{"OC_":"3"}}
// plus "user" once a user id is set. The timestamp is the wall clock's time (so a moved clock
// shows), in UTC. logEvent never throws and never stops the game: a file that cannot be written
// is reported in the log once, and its events are dropped until writing works again. A file that
// ends in the middle of a line (a crash during a write) gets a line break first, so every
// complete line stays valid JSON.
//
// Timing: each event is one write() of one whole line, on the calling thread (microseconds).
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class WallClock;

using AnalyticsParams = std::vector<std::pair<std::string, std::string>>;

// The service's standard events and parameter, for the level start and end.
namespace analytics_names {
inline constexpr const char* kLevelStart = "level_start";
inline constexpr const char* kLevelEnd = "level_end";
inline constexpr const char* kLevel = "level";
}  // namespace analytics_names

class AnalyticsService {
  public:
    virtual ~AnalyticsService() = default;

    // Dropped while collection is off.
    void logEvent(std::string_view name, const AnalyticsParams& params = {});

    void setCollectionEnabled(bool on) { enabled_ = on; }
    bool collectionEnabled() const { return enabled_; }
    void setUserId(std::string id) { userId_ = std::move(id); }
    const std::string& userId() const { return userId_; }
    // Idle time after which the service counts a new visit.
    void setSessionTimeout(double seconds) { sessionTimeout_ = seconds; }
    double sessionTimeout() const { return sessionTimeout_; }

  protected:
    virtual void record(std::string_view name, const AnalyticsParams& params) = 0;

  private:
    bool enabled_ = true;
    std::string userId_;
    double sessionTimeout_ = 1800.0;
};

class FileAnalytics : public AnalyticsService {
  public:
    // `clock` may be null (the system clock is used) and must outlive this service.
    FileAnalytics(std::filesystem::path file, const WallClock* clock);
    ~FileAnalytics() override;
    FileAnalytics(const FileAnalytics&) = delete;
    FileAnalytics& operator=(const FileAnalytics&) = delete;

    const std::filesystem::path& file() const { return file_; }
    // Events that could not be written.
    std::size_t dropped() const { return dropped_; }

  protected:
    void record(std::string_view name, const AnalyticsParams& params) override;

  private:
    bool ensureOpen();
    bool writeAll(const std::string& line);
    void reportOnce(const std::string& why);

    std::filesystem::path file_;
    const WallClock* clock_;
    std::mutex mutex_;
    int fd_ = -1;
    bool reported_ = false;
    std::size_t dropped_ = 0;
};

// Tests: keeps every event in memory.
class RecordingAnalytics : public AnalyticsService {
  public:
    struct Event {
        std::string name;
        AnalyticsParams params;
        bool operator==(const Event&) const = default;
    };
    const std::vector<Event>& events() const { return events_; }
    // The events of one name, in order.
    std::vector<Event> eventsNamed(std::string_view name) const;
    void clear() { events_.clear(); }

  protected:
    void record(std::string_view name, const AnalyticsParams& params) override {
        events_.push_back({std::string(name), params});
    }

  private:
    std::vector<Event> events_;
};

// "2026-12-23T13:40:00.125Z"
std::string formatUtcTimestamp(std::chrono::system_clock::time_point t);

}  // namespace engine
