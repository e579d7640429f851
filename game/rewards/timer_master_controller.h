#pragma once
// The two bonus clocks of the reward cards: the hourly clock of the free card and the daily
// clock of the four ad cards. Each runs from a claim time kept in the preference store
// ("HOURLY_BONUS_TIME", "DAILY_BONUS_TIME", in the tick form of claim_ticks.h) and from the
// game's wall clock, which tests and the driver can move.
//
// A clock is ZERO while no time has passed since its claim (never claimed, just claimed, or the
// claim times not loaded yet), TRUE once its period (3 h, 24 h) is over and FALSE inside it. A
// claim that lies in the future (the phone's clock was moved back) is still inside its period, so
// moving the clock back never reopens a card early.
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
    TimePoint currentDate{};
    bool claimTimesLoaded = false;  // getBonusClaimedTimes has run

    void getBonusClaimedTimes();
    TIMESTAMP_STATUS checkHourlyBonusAvailable() const;
    TIMESTAMP_STATUS checkDailyBonusAvailable() const;
    void saveHourlyClaimedTime();
    void saveDailyClaimedTime();
    // "hh:mm:ss" of the time left in the period; the parts are not clamped, so a span past the
    // period shows negative parts ("00:00:-05").
    static std::string DisplayTime(std::chrono::seconds span, TIME_TYPE type);

    void update() override;

  private:
    static TIMESTAMP_STATUS status(std::chrono::seconds span, std::chrono::hours period);
    void refreshSpans();
};

}  // namespace quorvel
