/*
 * Keeps two claim times and turns them into elapsed spans, availability and count-down text. Each
 * update measures the spans from the clock into local storage, and the checks read those stored
 * spans rather than the clock, so they are as fresh as the last update or save. Saving a claim
 * zeroes its span, writes the time to the preference store and loads both times back from there.
 * The same update also runs down the timer between free collections.
 */
#include "game/rewards/timer_master_controller.h"

#include <cstdlib>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/storage/pref_store.h"
#include "game/common/cross_scene.h"
#include "game/player/constants.h"
#include "game/player/local_storage.h"
#include "game/rewards/claim_ticks.h"

namespace quorvel {
namespace {

std::int64_t readClaim(const char* key, std::optional<TimerMasterController::TimePoint>& date) {
    const std::string text = crossScene().prefs().getString(key, "0");
    bool damaged = false;
    std::int64_t value = claim_ticks::parse(text, &damaged);
    date = claim_ticks::decode(value);
    // A missing key reads as "0" and passes silently. Text such as "abc" is damaged, while "-1"
    // parses but has both top bits set, a kind that decode refuses; both are logged and count as
    // 0, with the date left empty.
    if (damaged || (value != 0 && !date)) {
        engine::log::warn("rewards: the stored claim time \"", key, "\" = \"", text,
                          "\" is not a time; it counts as never claimed");
        value = 0;
    }
    return value;
}

std::chrono::seconds since(TimerMasterController::TimePoint now,
                           TimerMasterController::TimePoint then) {
    // Whole seconds, rounded down: a claim a fraction of a second in the future is not "now".
    return claim_ticks::secondsSince(now, then);
}

// "05", "-05": at least two digits, the sign in front.
std::string twoDigits(long long v) {
    // Padding works on the absolute value, since "-5" already has two characters and would
    // otherwise stay unpadded.
    const long long a = v < 0 ? -v : v;
    std::string s = std::to_string(a);
    if (s.size() < 2) s.insert(s.begin(), '0');
    return v < 0 ? "-" + s : s;
}

}  // namespace

void TimerMasterController::getBonusClaimedTimes() {
    hourlyBonusClaimedTime = readClaim(Constants::KEY_HOURLY_BONUS_TIME, hourlyBonusDate);
    dailyBonusClaimedTime = readClaim(Constants::KEY_DAILY_BONUS_TIME, dailyBonusDate);
    claimTimesLoaded = true;
}

TIMESTAMP_STATUS TimerMasterController::status(std::chrono::seconds span,
                                               std::chrono::hours period) {
    // Zero is tested first to keep a fresh claim apart from a running one. For the 3 h period,
    // 10800 s gives TRUE, while 10799 s and -60 s both give FALSE.
    if (span.count() == 0) return TIMESTAMP_STATUS::ZERO;
    return span >= period ? TIMESTAMP_STATUS::TRUE : TIMESTAMP_STATUS::FALSE;
}

TIMESTAMP_STATUS TimerMasterController::checkHourlyBonusAvailable() const {
    return status(crossScene().localStorage().hourlyTimeSpan, kHourlyPeriod);
}

TIMESTAMP_STATUS TimerMasterController::checkDailyBonusAvailable() const {
    return status(crossScene().localStorage().dailyTimeSpan, kDailyPeriod);
}

void TimerMasterController::saveHourlyClaimedTime() {
    // Zeroed at once, so a check made before the next update does not judge the new claim by the
    // old span.
    crossScene().localStorage().hourlyTimeSpan = std::chrono::seconds(0);
    const TimePoint now = engine::Runtime::instance().clock().now();
    crossScene().prefs().setString(Constants::KEY_HOURLY_BONUS_TIME,
                                   std::to_string(claim_ticks::encode(now)));
    // Reading back gives the date the precision of the stored form, 100 ns. It relies on the store
    // returning the value just set, also inside a transaction.
    getBonusClaimedTimes();
}

void TimerMasterController::saveDailyClaimedTime() {
    crossScene().localStorage().dailyTimeSpan = std::chrono::seconds(0);
    const TimePoint now = engine::Runtime::instance().clock().now();
    crossScene().prefs().setString(Constants::KEY_DAILY_BONUS_TIME,
                                   std::to_string(claim_ticks::encode(now)));
    getBonusClaimedTimes();
}

std::string TimerMasterController::DisplayTime(std::chrono::seconds span, TIME_TYPE type) {
    const std::chrono::seconds period = type == TIME_TYPE::DAILY ? kDailyPeriod : kHourlyPeriod;
    // An hourly span of 3725 s leaves 10800 - 3725 = 7075 s, shown as 01:57:55. A claim one hour
    // ahead has a span of -3600 s and shows 04:00:00.
    const long long left = (period - span).count();
    // The parts of the time left, each truncated toward zero like the whole. The hours are whole
    // hours, not hours within a day, so a fresh daily period reads 24:00:00 rather than 00:00:00.
    const long long hours = left / 3600;
    const long long minutes = left / 60 % 60;
    const long long seconds = left % 60;
    return twoDigits(hours) + ":" + twoDigits(minutes) + ":" + twoDigits(seconds);
}

void TimerMasterController::refreshSpans() {
    currentDate = engine::Runtime::instance().clock().now();
    auto& ls = crossScene().localStorage();
    // Without a claim date the span keeps its last value rather than being reset.
    if (hourlyBonusDate) ls.hourlyTimeSpan = since(currentDate, *hourlyBonusDate);
    if (dailyBonusDate) ls.dailyTimeSpan = since(currentDate, *dailyBonusDate);
}

void TimerMasterController::update() {
    if (!isTimeValid) return;
    refreshSpans();
    auto& ls = crossScene().localStorage();
    // The timer runs a little past zero and stops at or below -1, which also ends the store write
    // made on each update while it runs.
    if (ls.inAppTimer > -1.0f) {
        ls.inAppTimer -= engine::Runtime::instance().time().deltaTime;
        crossScene().prefs().setFloat(Constants::IN_APP_TIMER_KEY, ls.inAppTimer);
    }
}

}  // namespace quorvel
