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
// automation driver can move.
class WallClock {
  public:
    using TimePoint = std::chrono::system_clock::time_point;
    TimePoint now() const;
    void advance(double seconds);
    // Pins the clock to `t` from now on (it still advances with real time unless frozen).
    void set(TimePoint t);
    void freeze(bool frozen);
    double offsetSeconds() const { return offset_; }
    void reset();

  private:
    double offset_ = 0.0;
    bool frozen_ = false;
    TimePoint frozenAt_{};
};

}  // namespace engine
