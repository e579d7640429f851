/*
 * Fetches key-value settings and reads them as typed values. Values are kept as text: active_
 * holds the last fetched set, defaults_ backs it up, and the typed getters parse on each call.
 * FileRemoteConfig reads a JSON file, on a worker thread where there are threads, and posts the
 * result to the main-thread queue; the posted task fills the Inbox, and tryDeliver() hands it to
 * complete() once both the result and the delay are there. Delivery therefore needs update() calls
 * and a drained queue. ScriptedRemoteConfig leaves that step to an explicit completeFetch().
 */
#include "engine/platform/remote_config_service.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <exception>

#include "engine/core/log.h"
#include "engine/platform/main_thread_queue.h"
#include "engine/storage/json.h"

namespace engine {
namespace {
std::optional<long long> parseInt(std::string_view s) {
    long long v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text must be one number: "12" passes, while "12px" leaves end short of the text's
    // end and an overflow sets ec.
    if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
    return v;
}

std::optional<double> parseDouble(std::string_view s) {
    double v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars() also accepts "inf" and "nan", which isfinite() turns away.
    if (ec != std::errc() || end != s.data() + s.size() || s.empty() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<bool> parseBool(std::string_view s) {
    std::string t(s);
    std::transform(t.begin(), t.end(), t.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (t == "true" || t == "1") return true;
    if (t == "false" || t == "0") return false;
    return std::nullopt;
}
}  // namespace

// ---------------------------------------------------------------- base

std::string RemoteConfigService::getString(std::string_view key) const {
    if (auto it = active_.find(key); it != active_.end()) return it->second;
    if (auto it = defaults_.find(key); it != defaults_.end()) return it->second;
    return {};
}

template <typename T, typename Parse>
T RemoteConfigService::read(std::string_view key, T fallback, Parse parse, const char* kind) const {
    // Looks in active_, then defaults_, then falls back: with an active "abc" and a default "5",
    // getInt() warns and returns 5.
    if (auto it = active_.find(key); it != active_.end()) {
        if (auto v = parse(it->second)) return *v;
        // insert() succeeds once per key, so a getter called every frame warns once until
        // complete() clears warned_.
        if (warned_.insert(std::string(key)).second)
            log::warn("remote config: \"", key, "\" = ", it->second.substr(0, 40), " is not ", kind,
                      "; using the default");
    }
    if (auto it = defaults_.find(key); it != defaults_.end())
        if (auto v = parse(it->second)) return *v;
    return fallback;
}

long long RemoteConfigService::getInt(std::string_view key) const {
    return read(key, 0LL, parseInt, "a whole number");
}
double RemoteConfigService::getDouble(std::string_view key) const {
    return read(key, 0.0, parseDouble, "a number");
}
bool RemoteConfigService::getBool(std::string_view key) const {
    return read(key, false, parseBool, "true or false");
}

void RemoteConfigService::complete(std::optional<Values> fetched,
                                   std::vector<std::function<void(bool)>> done) {
    const bool ok = fetched.has_value();
    if (ok) {
        // The new set replaces the old one whole, so a key it lacks goes back to its default; a
        // failed fetch leaves active_ alone.
        active_ = std::move(*fetched);
        warned_.clear();
    }
    status_ = ok ? FetchStatus::Success : FetchStatus::Failure;
    for (auto& f : done)
        if (f) f(ok);
}

// ---------------------------------------------------------------- file

struct FileRemoteConfig::Inbox {
    FileRemoteConfig* owner;
    bool arrived = false;
    std::optional<Values> values;
    std::string problem;  // why the fetch failed, for the log
};

FileRemoteConfig::FileRemoteConfig(std::filesystem::path file, MainThreadQueue& queue, float delay)
    : file_(std::move(file)), queue_(queue), delay_(delay) {}

FileRemoteConfig::~FileRemoteConfig() {
    // The worker uses queue_ by reference, and destroying a joinable std::thread ends the program.
    if (worker_.joinable()) worker_.join();
}

namespace {
std::optional<RemoteConfigService::Values> valuesOf(const nlohmann::json& doc, std::string* error) {
    if (!doc.is_object()) {
        if (error) *error = "not a JSON object";
        return std::nullopt;
    }
    RemoteConfigService::Values out;
    for (auto& [key, v] : doc.items()) {
        if (v.is_string())
            out[key] = v.get<std::string>();
        else if (v.is_boolean())
            out[key] = v.get<bool>() ? "true" : "false";
        else if (!v.is_null())
            out[key] = dumpJson(v);  // numbers as written; null keeps the default
    }
    return out;
}
}  // namespace

std::optional<RemoteConfigService::Values> FileRemoteConfig::parseValues(std::string_view json,
                                                                         std::string* error) {
    auto doc = parseJson(json, error);
    if (!doc) return std::nullopt;
    return valuesOf(*doc, error);
}

void FileRemoteConfig::fetchAndActivate(std::function<void(bool)> done) {
    waiting_.push_back(std::move(done));
    // A fetch already running serves this caller too: its callback waits in waiting_ and gets the
    // same result.
    if (inFlight_) return;
    inFlight_ = true;
    status_ = FetchStatus::Pending;
    elapsed_ = 0.0f;
    // Assigning to a std::thread that is still joinable would terminate the program, even if its
    // work is done.
    if (worker_.joinable()) worker_.join();
    inbox_ = std::make_shared<Inbox>();
    inbox_->owner = this;

    std::weak_ptr<Inbox> weak = inbox_;
    // The worker gets copies of the path and the weak pointer plus a reference to the queue, not
    // this, so it touches no other member of the service.
    auto read = [file = file_, weak, &queue = queue_] {
        std::optional<Values> values;
        std::string problem;
        try {
            std::error_code ec;
            if (!std::filesystem::exists(file, ec)) {
                problem = "no remote values at " + file.string();
            } else if (auto doc = readJsonFile(file, &problem)) {
                values = valuesOf(*doc, &problem);
                if (!values) problem = file.string() + ": " + problem;
            }
        } catch (const std::exception& e) {
            problem = e.what();
        }
        queue.post([weak, values = std::move(values), problem = std::move(problem)]() mutable {
            auto inbox = weak.lock();
            if (!inbox) return;  // the service went away, or a newer fetch replaced this one
            inbox->arrived = true;
            inbox->values = std::move(values);
            inbox->problem = std::move(problem);
            inbox->owner->tryDeliver();
        });
    };
#ifdef __EMSCRIPTEN__
    // The page has no threads: the file is in memory and is read at once; the values still
    // arrive through the queue after the delay, as on the desktop.
    read();
#else
    worker_ = std::thread(std::move(read));
#endif
}

void FileRemoteConfig::update(float seconds) {
    if (!inFlight_) return;
    elapsed_ += seconds;
    // Once the delay is over, wait for a read that is still going (a file read: well under a
    // millisecond), so the values always arrive in the same frame of a headless run.
    if (elapsed_ >= delay_ && inbox_ && !inbox_->arrived) waitForWorker();
    tryDeliver();
}

void FileRemoteConfig::tryDeliver() {
    // Result and delay may finish in either order. With a delay of 1.0 and a result at 0.1, the
    // posted task's call returns here and update() delivers when elapsed_ reaches 1.0.
    if (!inFlight_ || !inbox_ || !inbox_->arrived || elapsed_ < delay_) return;
    inFlight_ = false;
    // The fetch's state is taken out before complete() runs the callbacks, so one of them can
    // start a new fetch.
    auto inbox = std::move(inbox_);
    auto done = std::move(waiting_);
    waiting_.clear();
    // The log level depends on the prefix that fetchAndActivate() gives to problem; the two texts
    // must stay alike.
    if (!inbox->values) {
        // A missing file is the desktop's "server unreachable": normal, not worth a warning.
        if (inbox->problem.rfind("no remote values", 0) == 0)
            log::info("remote config: ", inbox->problem);
        else
            log::warn("remote config: ", inbox->problem, "; keeping the values in use");
    }
    complete(std::move(inbox->values), std::move(done));
}

void FileRemoteConfig::waitForWorker() {
    // After the join the result is only posted; arrived turns true when the queue is drained.
    if (worker_.joinable()) worker_.join();
}

// ---------------------------------------------------------------- scripted

void ScriptedRemoteConfig::fetchAndActivate(std::function<void(bool)> done) {
    ++requests_;
    status_ = FetchStatus::Pending;
    waiting_.push_back(std::move(done));
}

void ScriptedRemoteConfig::completeFetch() {
    // Moved out first, so a callback that fetches again waits for the next completeFetch().
    auto done = std::move(waiting_);
    waiting_.clear();
    complete(next_, std::move(done));
}

}  // namespace engine
