#pragma once
// Remotely configured values: text by key, with defaults the game registers first.
//
//   rc.setDefaults({{"r1", ""}, {"rp1", ""}});
//   rc.fetchAndActivate([this](bool ok) { if (ok) applyRemoteValues(); });
//   int turns = rc.getInt("cf3");   // the fetched value, else the default, else 0
//
// Values are kept as text, as the service delivers them; getInt/getDouble/getBool parse on
// read. A fetched value that does not parse (an array, an object, a number out of range, a word)
// falls back to the default's, then to 0/false, and is named in the log once per key and fetch.
//
// Timing: fetchAndActivate() returns at once. The completion (and the activation of the fetched
// values) happens on the main thread, inside Platform::update(), never inside the call. A fetch
// asked for while one runs joins it: both callbacks run with its result.
//
// FileRemoteConfig (desktop) serves a JSON object from a file (values: strings, numbers or
// booleans). The file is read on a worker thread and its result is posted to the MainThreadQueue.
// It is activated, and the callbacks run, in the Platform::update() whose frame time takes the
// time since the fetch began to `delay` seconds, and never before the result has come through
// the queue: update() waits for a read still going at that point, so the arrival frame never
// depends on disk or thread timing. A missing file is a failed
// fetch (no server reachable), logged as info; a malformed one is a failed fetch with a warning.
// Either way the values in use stay as they were.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace engine {

class MainThreadQueue;

enum class FetchStatus { NoFetchYet, Pending, Success, Failure };

class RemoteConfigService {
  public:
    using Values = std::map<std::string, std::string, std::less<>>;

    virtual ~RemoteConfigService() = default;

    // Replaces the defaults.
    void setDefaults(Values defaults) { defaults_ = std::move(defaults); }
    virtual void fetchAndActivate(std::function<void(bool success)> done) = 0;
    FetchStatus lastFetchStatus() const { return status_; }

    // The activated value of `key`, else its default, else "".
    std::string getString(std::string_view key) const;
    long long getInt(std::string_view key) const;
    double getDouble(std::string_view key) const;
    // "true"/"1" and "false"/"0" (any letter case).
    bool getBool(std::string_view key) const;
    // Whether a fetched value is active for `key` (not only a default).
    bool hasFetchedValue(std::string_view key) const { return active_.count(key) != 0; }

    // Main thread, once per frame, with unscaled frame time.
    virtual void update(float /*seconds*/) {}

  protected:
    // Replaces the activated values and marks success, or marks failure; then runs `done`.
    void complete(std::optional<Values> fetched, std::vector<std::function<void(bool)>> done);

    FetchStatus status_ = FetchStatus::NoFetchYet;

  private:
    template <typename T, typename Parse>
    T read(std::string_view key, T fallback, Parse parse, const char* kind) const;

    Values defaults_;
    Values active_;
    // Keys whose fetched value could not be read, already named in the log since the last fetch.
    mutable std::set<std::string, std::less<>> warned_;
};

class FileRemoteConfig : public RemoteConfigService {
  public:
    // `queue` must outlive this service.
    FileRemoteConfig(std::filesystem::path file, MainThreadQueue& queue, float delay = 1.0f);
    ~FileRemoteConfig() override;
    FileRemoteConfig(const FileRemoteConfig&) = delete;
    FileRemoteConfig& operator=(const FileRemoteConfig&) = delete;

    void fetchAndActivate(std::function<void(bool success)> done) override;
    void update(float seconds) override;

    // Tests: waits until the worker has posted its result (the result is not delivered yet).
    void waitForWorker();

    // The values of a JSON object as text, or nullopt with a reason.
    static std::optional<Values> parseValues(std::string_view json, std::string* error);

  private:
    struct Inbox;
    void tryDeliver();

    std::filesystem::path file_;
    MainThreadQueue& queue_;
    float delay_;
    float elapsed_ = 0.0f;
    bool inFlight_ = false;
    std::vector<std::function<void(bool)>> waiting_;
    std::shared_ptr<Inbox> inbox_;  // what queued tasks write into; gone with this service
    std::thread worker_;
};

// Tests: fetches wait until the test completes them with the values it set.
class ScriptedRemoteConfig : public RemoteConfigService {
  public:
    // nullopt: the next fetch fails.
    void setFetchResult(std::optional<Values> values) { next_ = std::move(values); }
    void fetchAndActivate(std::function<void(bool success)> done) override;
    bool fetchPending() const { return !waiting_.empty(); }
    int fetchRequests() const { return requests_; }
    // Activates the set result (or fails) and runs the waiting callbacks.
    void completeFetch();

  private:
    std::optional<Values> next_;
    std::vector<std::function<void(bool)>> waiting_;
    int requests_ = 0;
};

}  // namespace engine
