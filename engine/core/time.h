#pragma once
// Frame time. Written only by the frame loop, at the start of each frame.
#include <chrono>
#include <cstdint>

namespace engine {

struct Time {
    float deltaTime = 0.0f;          // scaled seconds of this frame
    float unscaledDeltaTime = 0.0f;  // seconds of this frame, ignoring timeScale
    double time = 0.0;               // scaled seconds since start (game time)
    double unscaledTime = 0.0;       // unscaled seconds since start
    double realtimeSinceStartup = 0.0;
    float timeScale = 1.0f;  // 0 freezes physics, delayed calls, routines and scaled tweens
    float fixedDeltaTime = 1.0f / 240.0f;
    std::uint64_t frameCount = 0;
};

// The local date and time as the game sees it: the system clock plus an offset that tests and the
// automation driver can move. The reading stays within earliest() and latest() (1970-01-01 and
// 2200-01-01 UTC): a move or a pin that would take it outside is refused (false) and changes
// nothing. The clock's own unit (a 64-bit count of nanoseconds on the desktop) ends in 2262, so an
// unbounded offset would wrap a later reading into the 17th century; the offset is kept in that
// unit, never as a double.
class WallClock {
  public:
    using TimePoint = std::chrono::system_clock::time_point;
    static TimePoint earliest();
    static TimePoint latest();
    TimePoint now() const;
    // Moves the reading by `seconds` (finite, and keeping it within the range), else false.
    bool advance(double seconds);
    // Pins the clock to `t` from now on (it still advances with real time unless frozen); false,
    // changing nothing, for a `t` outside the range.
    bool set(TimePoint t);
    void freeze(bool frozen);
    double offsetSeconds() const { return std::chrono::duration<double>(offset_).count(); }
    void reset();

  private:
    TimePoint base() const;
    TimePoint::duration offset_{0};
    bool frozen_ = false;
    TimePoint frozenAt_{};
};

}  // namespace engine
