#include "engine/core/time.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
using Duration = WallClock::TimePoint::duration;
// 2200-01-01 00:00 UTC.
constexpr std::chrono::seconds kLatestSinceEpoch{7'258'118'400};
}  // namespace

WallClock::TimePoint WallClock::earliest() {
    return TimePoint{};
}

WallClock::TimePoint WallClock::latest() {
    return TimePoint{std::chrono::duration_cast<Duration>(kLatestSinceEpoch)};
}

WallClock::TimePoint WallClock::base() const {
    return frozen_ ? frozenAt_ : std::chrono::system_clock::now();
}

WallClock::TimePoint WallClock::now() const {
    // Both counts lie within a few centuries of 1970, far from the ends of the unit's range; the
    // sum is held to the range in case the system clock itself reads outside it.
    const TimePoint t = base() + offset_;
    return std::clamp(t, earliest(), latest());
}

bool WallClock::advance(double seconds) {
    if (!std::isfinite(seconds)) return false;
    // Judged in seconds as doubles first: only a move that keeps the reading in range is turned
    // into the clock's unit, so the conversion cannot overflow.
    const double from = std::chrono::duration<double>(now().time_since_epoch()).count();
    const double to = from + seconds;
    const double last = std::chrono::duration<double>(latest().time_since_epoch()).count();
    if (!(to >= 0.0 && to <= last)) return false;
    offset_ += std::chrono::round<Duration>(std::chrono::duration<double>(seconds));
    return true;
}

bool WallClock::set(TimePoint t) {
    if (t < earliest() || t > latest()) return false;
    offset_ = t - base();
    return true;
}

void WallClock::freeze(bool frozen) {
    if (frozen && !frozen_) frozenAt_ = std::chrono::system_clock::now();
    if (!frozen && frozen_) {
        // Keep the reading continuous when thawing.
        offset_ += frozenAt_ - std::chrono::system_clock::now();
    }
    frozen_ = frozen;
}

void WallClock::reset() {
    offset_ = Duration{0};
    frozen_ = false;
}

}  // namespace engine
