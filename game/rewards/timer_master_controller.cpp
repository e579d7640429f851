#include "game/rewards/timer_master_controller.h"

#include <cmath>
#include <cstdlib>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/storage/pref_store.h"
#include "game/player/constants.h"
#include "game/player/cross_scene.h"
#include "game/player/local_storage.h"
#include "game/player/stored_numbers.h"
#include "game/rewards/claim_ticks.h"

namespace quorvel {
namespace {

std::int64_t readClaim(const char* key, std::optional<TimerMasterController::TimePoint>& date) {
    const std::string text = readStoredText(key, "0");
    bool damaged = false;
    std::int64_t value = claim_ticks::parse(text, &damaged);
    date = claim_ticks::decode(value);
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

// A restart that cannot be read is no restart: the period then starts again from now.
std::optional<TimerMasterController::TimePoint> readRestart(const char* key) {
    auto& prefs = crossScene().prefs();
    if (!prefs.hasKey(key)) return std::nullopt;
    const std::string text = readStoredText(key, "0");
    bool damaged = false;
    const auto date = claim_ticks::decode(claim_ticks::parse(text, &damaged));
    if (damaged || !date)
        engine::log::warn("rewards: the stored restart \"", key, "\" = \"", text,
                          "\" is not a time; the period starts again from now");
    return damaged ? std::nullopt : date;
}

void storeMoment(const char* key, TimerMasterController::TimePoint moment) {
    crossScene().prefs().setString(key, std::to_string(claim_ticks::encode(moment)));
}

// The time elapsed in one clock's period at `now`. While the clock reads earlier than the claim,
// the period runs from the restart (made, or moved earlier, and stored as needed), so the wait
// shown is never longer than the period. Past the claim again, a restart whose period ends after
// the claim still counts (its wait was promised on screen); one that ended before the claim is
// forgotten and the period counts from the claim, so a clock moved back and forward again by the
// same amount finds the card as it left it.
std::chrono::seconds elapsed(TimerMasterController::TimePoint now,
                             TimerMasterController::TimePoint claim, std::chrono::hours period,
                             std::optional<TimerMasterController::TimePoint>& restart,
                             const char* restartKey) {
    if (since(now, claim).count() < 0) {
        if (!restart || since(now, *restart).count() < 0) {
            restart = now;
            storeMoment(restartKey, now);
        }
        return since(now, *restart);
    }
    // (A restart after the claim belongs to an older claim: the store was edited.)
    if (restart && since(claim, *restart).count() >= 0 && since(claim, *restart) < period)
        return since(now, *restart);
    if (restart) {
        restart.reset();
        crossScene().prefs().deleteKey(restartKey);
    }
    return since(now, claim);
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
    hourlyRestartDate = readRestart(Constants::KEY_HOURLY_BONUS_RESTART);
    dailyRestartDate = readRestart(Constants::KEY_DAILY_BONUS_RESTART);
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
    crossScene().localStorage().hourlyTimeSpan = std::chrono::seconds(0);
    const TimePoint now = engine::Runtime::instance().clock().now();
    // A new claim ends any restart of the old one.
    crossScene().prefs().writeTogether([&] {
        storeMoment(Constants::KEY_HOURLY_BONUS_TIME, now);
        crossScene().prefs().deleteKey(Constants::KEY_HOURLY_BONUS_RESTART);
    });
    getBonusClaimedTimes();
}

void TimerMasterController::saveDailyClaimedTime() {
    crossScene().localStorage().dailyTimeSpan = std::chrono::seconds(0);
    const TimePoint now = engine::Runtime::instance().clock().now();
    crossScene().prefs().writeTogether([&] {
        storeMoment(Constants::KEY_DAILY_BONUS_TIME, now);
        crossScene().prefs().deleteKey(Constants::KEY_DAILY_BONUS_RESTART);
    });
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
    if (hourlyBonusDate)
        ls.hourlyTimeSpan = elapsed(currentDate, *hourlyBonusDate, kHourlyPeriod, hourlyRestartDate,
                                    Constants::KEY_HOURLY_BONUS_RESTART);
    if (dailyBonusDate)
        ls.dailyTimeSpan = elapsed(currentDate, *dailyBonusDate, kDailyPeriod, dailyRestartDate,
                                   Constants::KEY_DAILY_BONUS_RESTART);
}

void TimerMasterController::update() {
    if (!isTimeValid) return;
    refreshSpans();
    auto& ls = crossScene().localStorage();
    if (ls.inAppTimer > -1.0f) {
        const float before = ls.inAppTimer;
        ls.inAppTimer -= engine::Runtime::instance().time().deltaTime;
        // The stored copy follows in whole seconds: a write a frame would cost the store sixty
        // commits a second for the guard's 250 s.
        if (std::ceil(before) != std::ceil(ls.inAppTimer) || ls.inAppTimer <= -1.0f)
            crossScene().prefs().setFloat(Constants::IN_APP_TIMER_KEY, ls.inAppTimer);
    }
}

}  // namespace quorvel
