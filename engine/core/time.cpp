#include "engine/core/time.h"

namespace engine {

WallClock::TimePoint WallClock::now() const {
    auto base = frozen_ ? frozenAt_ : std::chrono::system_clock::now();
    return base + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                      std::chrono::duration<double>(offset_));
}

void WallClock::advance(double seconds) {
    offset_ += seconds;
}

void WallClock::set(TimePoint t) {
    auto base = frozen_ ? frozenAt_ : std::chrono::system_clock::now();
    offset_ = std::chrono::duration<double>(t - base).count();
}

void WallClock::freeze(bool frozen) {
    if (frozen && !frozen_) frozenAt_ = std::chrono::system_clock::now();
    if (!frozen && frozen_) {
        // Keep the reading continuous when thawing.
        offset_ +=
            std::chrono::duration<double>(frozenAt_ - std::chrono::system_clock::now()).count();
    }
    frozen_ = frozen;
}

void WallClock::reset() {
    offset_ = 0.0;
    frozen_ = false;
}

}  // namespace engine
