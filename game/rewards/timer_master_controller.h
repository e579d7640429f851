#pragma once
// The two bonus clocks of the reward cards: the hourly clock of the free card and the daily
// clock of the four ad cards. Each runs from a claim time kept in the preference store
// ("HOURLY_BONUS_TIME", "DAILY_BONUS_TIME", in the tick form of claim_ticks.h) and from the
// game's wall clock, which tests and the driver can move.
//
// A clock is ZERO while no time has passed since its claim (never claimed, just claimed, or the
// claim times not loaded yet), TRUE once its period (3 h, 24 h) is over and FALSE inside it.
//
// The phone's clock can be moved either way. While it reads earlier than the claim (moved back),
// the period runs again from the first moment it was seen there, kept in the store
// ("HOURLY_BONUS_RESTART", "DAILY_BONUS_RESTART") so a relaunch keeps it too, and from an earlier
// moment still if the clock goes back further: no card waits longer than one period, and the
// count-down shown is kept. The claim itself is never moved: once the clock reads past it again,
// a restart whose period would have ended before the claim is forgotten and the period counts
// from the claim, so moving the clock back and forward again never reopens a card early.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/component.h"

namespace quorvel {

enum class TIMESTAMP_STATUS { ZERO = 0, TRUE = 1, FALSE = 2 };
enum class TIME_TYPE { DAILY = 0, HOURLY = 1 };

class TimerMasterController : public engine::Component {
  public:
    using TimePoint = std::chrono::system_clock::time_point;
    static constexpr std::chrono::hours kHourlyPeriod{3};
    static constexpr std::chrono::hours kDailyPeriod{24};

    bool isTimeValid = true;  // the clocks run only while set
    std::int64_t hourlyBonusClaimedTime = 0;
    std::int64_t dailyBonusClaimedTime = 0;
    std::optional<TimePoint> hourlyBonusDate;
    std::optional<TimePoint> dailyBonusDate;
    // Where each period started again while the clock reads earlier than its claim; none while
    // it reads past the claim.
    std::optional<TimePoint> hourlyRestartDate;
    std::optional<TimePoint> dailyRestartDate;
    TimePoint currentDate{};
    bool claimTimesLoaded = false;  // getBonusClaimedTimes has run

    void getBonusClaimedTimes();
    TIMESTAMP_STATUS checkHourlyBonusAvailable() const;
    TIMESTAMP_STATUS checkDailyBonusAvailable() const;
    void saveHourlyClaimedTime();
    void saveDailyClaimedTime();
    // Reads the wall clock and brings both elapsed spans (and the restarts) up to it; each frame
    // does this, and so does anything that must decide on the clock as it reads now.
    void refreshSpans();
    // "hh:mm:ss" of the time left in the period; the parts are not clamped, so a span past the
    // period shows negative parts ("00:00:-05").
    static std::string DisplayTime(std::chrono::seconds span, TIME_TYPE type);

    void update() override;

  private:
    static TIMESTAMP_STATUS status(std::chrono::seconds span, std::chrono::hours period);
};

}  // namespace quorvel
