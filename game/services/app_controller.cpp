/*
 * Brings up the platform's services at launch and keeps the launch bookkeeping in LocalStorage.
 * Work passes through two flags: startServices() raises fetchDue_, update() starts the fetch, its
 * completion raises valuesReady_, and update() then copies the values into the fields that
 * adSettings() hands out. Without a platform the service calls are skipped, but the retention and
 * launch counters still run. The defaults must be registered before the fetch, and analytics set
 * up before the first event.
 */
#include "game/services/app_controller.h"

#include <charconv>
#include <climits>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/platform/platform.h"
#include "engine/ui/text.h"
#include "game/common/platform_kind.h"
#include "game/player/constants.h"
#include "game/player/cross_scene.h"
#include "game/player/local_storage.h"
#include "game/services/retention_date.h"

namespace quorvel {

namespace {
// Null without a runtime or a platform, so callers check it. exists() is asked first so that
// instance() is not reached without a runtime.
engine::Platform* platform() {
    return engine::Runtime::exists() ? engine::Runtime::instance().platform : nullptr;
}

// The service hands every value over as text; arrays and objects come as their JSON.
bool looksStructured(const std::string& v) {
    // Judges by the first character alone and parses nothing: a plain text that starts with '['
    // counts as structured too.
    return !v.empty() && (v.front() == '[' || v.front() == '{');
}

// Both failures keep the field as it was; they differ only in the wording of the warning.
enum class WholeNumber { Ok, NotWhole, WrongType };

// Writes `out` only on Ok. "7" gives 7; "3.5", "x", "-2" and " 7" are NotWhole, because from_chars
// stops at the first character that does not fit and skips no spaces; "1e3" and "3000000000" are
// WrongType.
WholeNumber parseWholeNumber(const std::string& v, int& out) {
    if (looksStructured(v)) return WholeNumber::WrongType;
    long long n = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    const bool allDigits = ec == std::errc() && end == v.data() + v.size();
    // Must come before the allDigits test, which would report these as NotWhole. Any 'e' counts,
    // so "seven" ends up here as well.
    if (ec == std::errc::result_out_of_range || v.find_first_of("eE") != std::string::npos)
        return WholeNumber::WrongType;
    if (!allDigits) return WholeNumber::NotWhole;
    // Parsing into a long long lets a value such as 3000000000 be seen and refused before the cast
    // to int.
    if (n > INT_MAX) return WholeNumber::WrongType;
    if (n < 0) return WholeNumber::NotWhole;  // a count of turns
    out = static_cast<int>(n);
    return WholeNumber::Ok;
}
}  // namespace

void AppController::awake() {
    // A second hub, for instance from a scene loaded again, removes itself here before it starts a
    // service or counts a launch.
    if (!crossScene().claimHub(*this)) {
        engine::Runtime::instance().destroy(object());
        return;
    }
    engine::Runtime::instance().dontDestroyOnLoad(object());
    if (toastCanvas) toastCanvas->setActive(false);

    engine::Platform* p = platform();
    if (p && isPhonePlatform() && !p->servicesAvailable()) {
        // A phone without its services cannot run the game's side of them: the app ends.
        engine::log::error("services: dependencies unavailable on this phone; quitting");
        // Returns before startServices(), so this launch leaves no event and no change in the
        // counters.
        p->requestQuit();
        return;
    }
    startServices();
}

AppController::~AppController() {
    // Runs after onDestroy() has released the hub, and also for a copy whose claim was refused, so
    // releaseHub() has to accept both.
    crossScene().releaseHub(*this);
}

void AppController::onDestroy() {
    crossScene().releaseHub(*this);
}

void AppController::startServices() {
    if (engine::Platform* p = platform()) {
        auto& analytics = p->analytics();
        analytics.setCollectionEnabled(true);
        analytics.setUserId(p->deviceId());
        analytics.setSessionTimeout(30.0 * 60.0);
        // A new token and an incoming message need nothing from the game; the address of a
        // tapped notification is the splash's business.
        pushToken_ = p->push().onToken([](const std::string&) {});
        pushMessage_ = p->push().onMessage([](const engine::PushMessage&) {});
        // Started once both listeners are in place, so nothing delivered from here on lacks a
        // receiver.
        p->push().start();
        p->remoteConfig().setDefaults(
            {{Constants::REMOTE_ADS_KEY, ""}, {Constants::REMOTE_PROMOTE_KEY, ""}});
        fetchDue_ = true;
    }
    // Outside the platform check because both work on LocalStorage; after it so that their events
    // go out with the user id already set.
    retentionCheck();
    openCounterCheck();
}

// Each flag is cleared before its work, so one raise means one run. The fetch comes first: a
// completion that fires inside the call is applied in this same update.
void AppController::update() {
    if (fetchDue_) {
        fetchDue_ = false;
        FetchDataAsync();
    }
    if (valuesReady_) {
        valuesReady_ = false;
        hooGyaaaa();
    }
}

// ------------------------------------------------------------------ analytics

void AppController::analytics_logEvent(const std::string& eventName) {
    if (engine::Platform* p = platform()) p->analytics().logEvent(eventName);
}

void AppController::analytics_logStringEvent(const std::string& eventName,
                                             const std::string& parameterName,
                                             const std::string& value) {
    if (engine::Platform* p = platform())
        p->analytics().logEvent(eventName, {{parameterName, value}});
}

void AppController::logLevelStart(int level) {
    analytics_logStringEvent(engine::analytics_names::kLevelStart, engine::analytics_names::kLevel,
                             std::to_string(level));
}

void AppController::logLevelEnd(int level) {
    analytics_logStringEvent(engine::analytics_names::kLevelEnd, engine::analytics_names::kLevel,
                             std::to_string(level));
}

// ------------------------------------------------------------------ remote configuration

void AppController::FetchDataAsync() {
    engine::Platform* p = platform();
    if (!p) return;
    engine::log::debug("Fetching data...");
    // alive_ is the only owner, so lock() fails once the hub is gone and the completion leaves
    // before it touches a member.
    std::weak_ptr<bool> alive = alive_;
    engine::RemoteConfigService* rc = &p->remoteConfig();
    rc->fetchAndActivate([this, alive, rc](bool) {
        if (!alive.lock()) return;
        // Failure or still pending: the defaults stay.
        if (rc->lastFetchStatus() == engine::FetchStatus::Success) valuesReady_ = true;
    });
}

void AppController::warnOnce(const std::string& key, const std::string& why) {
    // Keyed by name alone: a later, different fault of the same key stays silent.
    if (!warned_.insert(key).second) return;
    engine::log::warn("remote config: \"", key, "\" ", why);
}

// Each key is handled by itself, so one bad value does not hold back the others. After a repeated
// fetch a bad value keeps what the field holds then, which may no longer be the default.
void AppController::hooGyaaaa() {
    engine::Platform* p = platform();
    if (!p) return;
    const auto& rc = p->remoteConfig();
    auto text = [&](const char* key, std::string& field) {
        const std::string v = rc.getString(key);
        if (v.empty()) return;
        if (looksStructured(v)) {
            warnOnce(key, "is not a text (" + v.substr(0, 40) + "); keeping \"" + field + "\"");
            return;
        }
        field = v;
    };
    auto whole = [&](const char* key, int& field) {
        const std::string v = rc.getString(key);
        if (v.empty()) return;
        int n = 0;
        switch (parseWholeNumber(v, n)) {
            case WholeNumber::Ok:
                field = n;
                break;
            case WholeNumber::NotWhole:
                warnOnce(key, "= \"" + v.substr(0, 40) + "\" is not a whole number; keeping " +
                                  std::to_string(field));
                break;
            case WholeNumber::WrongType:
                warnOnce(key, "= " + v.substr(0, 40) + " is not a number of turns; keeping " +
                                  std::to_string(field));
                break;
        }
    };
    text(Constants::REMOTE_AD_s, ad_Start);
    text(Constants::REMOTE_AD_e, ad_End);
    text(Constants::REMOTE_AD_l, ad_Level);
    whole(Constants::REMOTE_AD_cf, ad_Turns);
    whole(Constants::REMOTE_AD_ocf, ad_Turns_Online);
}

// ------------------------------------------------------------------ retention

void AppController::retentionCheck() {
    auto& ls = crossScene().localStorage();
    const auto now = retention::localCivil(engine::Runtime::instance().clock().now());
    const std::optional<std::string> stored = ls.getStartDate();
    if (!stored) {
        // Day 0 was logged but its date is gone: there is nothing to count from, and starting over
        // would log day 0 twice.
        if (ls.isDay0Logged() == Constants::LOGGED_TRUE) return;
        ls.setStartDate(retention::formatStartDate(now));
        ls.setD0Logged(Constants::LOGGED_TRUE);
        analytics_logEvent(Constants::LOG_DAY_0);
        return;
    }
    const auto start = retention::parseStartDate(*stored);
    if (!start) {
        // Left as it is: a later version that reads it may still count from it.
        engine::log::warn("retention: the stored start date \"", stored->substr(0, 40),
                          "\" cannot be read; no day event this launch");
        return;
    }
    const long long days = retention::wholeDays(*start, now);
    // One row per day event, with member pointers to its LocalStorage getter and setter; a new day
    // needs only a new row.
    struct Day {
        long long day;
        int (LocalStorage::*logged)() const;
        void (LocalStorage::*mark)(int);
        const char* event;
    };
    static constexpr Day kDays[] = {
        {1, &LocalStorage::isDay1Logged, &LocalStorage::setD1Logged, Constants::LOG_DAY_1},
        {7, &LocalStorage::isDay7Logged, &LocalStorage::setD7Logged, Constants::LOG_DAY_7},
        {15, &LocalStorage::isDay15Logged, &LocalStorage::setD15Logged, Constants::LOG_DAY_15},
        {30, &LocalStorage::isDay30Logged, &LocalStorage::setD30Logged, Constants::LOG_DAY_30},
    };
    for (const Day& d : kDays) {
        // The day must match exactly: a player who opens the game on days 6 and 8 gets no day 7
        // event. The mark stops a second launch on the same day from logging again.
        if (days == d.day && (ls.*d.logged)() != Constants::LOGGED_TRUE) {
            (ls.*d.mark)(Constants::LOGGED_TRUE);
            analytics_logEvent(d.event);
            return;
        }
    }
}

void AppController::openCounterCheck() {
    auto& ls = crossScene().localStorage();
    // A stored 4 becomes 5, and that 5 is both saved and sent, as text.
    const int count = ls.getOpenCounter() + 1;
    ls.setOpenCounter(count);
    analytics_logStringEvent(Constants::LOG_OPEN_COUNTER_EN, Constants::LOG_OPEN_COUNTER,
                             std::to_string(count));
}

void AppController::closeToastCanvasAndClearText() {
    if (toastText) toastText->text.clear();
    if (toastCanvas) toastCanvas->setActive(false);
}

}  // namespace quorvel
