// The wall clock the game reads and tests and the driver move: its reading stays within the
// years it holds, and a move or a pin outside them is refused and changes nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>

#include "engine/core/time.h"

namespace {
using engine::WallClock;
using namespace std::chrono_literals;

TEST(WallClock, MovesOutsideItsYearsAreRefusedAndChangeNothing) {
    WallClock clock;
    clock.freeze(true);
    ASSERT_TRUE(clock.set(WallClock::TimePoint(std::chrono::seconds(1'798'000'000))));  // 2026
    const auto start = clock.now();
    const double toLatest = std::chrono::duration<double>(WallClock::latest() - start).count();
    const double toEarliest = std::chrono::duration<double>(WallClock::earliest() - start).count();
    struct Case {
        double seconds;
        bool taken;
    } cases[] = {{std::numeric_limits<double>::quiet_NaN(), false},
                 {std::numeric_limits<double>::infinity(), false},
                 {-std::numeric_limits<double>::infinity(), false},
                 {1e300, false},
                 {3 * 100.0 * 365 * 86400, false},  // three hundred years: past 2262 as well
                 {toLatest + 1, false},
                 {toEarliest - 1, false},
                 {toLatest, true},
                 {toEarliest, true},
                 {86400, true},
                 {-86400, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        clock.set(start);
        EXPECT_EQ(clock.advance(c.seconds), c.taken);
        if (!c.taken) {
            EXPECT_EQ(clock.now(), start);
        }
        EXPECT_GE(clock.now(), WallClock::earliest());
        EXPECT_LE(clock.now(), WallClock::latest());
    }
    clock.set(start);
    EXPECT_TRUE(clock.advance(86400));
    EXPECT_EQ(clock.now() - start, std::chrono::seconds(86400));
    // A hundred years a time, as far as it goes: the clock stops short of its end, never wraps.
    clock.set(start);
    int taken = 0;
    for (int k = 0; k < 5; ++k) taken += clock.advance(100.0 * 365 * 86400);
    EXPECT_EQ(taken, 1);
    EXPECT_GT(clock.now(), start);
}

TEST(WallClock, APinOutsideItsYearsIsRefused) {
    WallClock clock;
    clock.freeze(true);
    const auto before = clock.now();
    EXPECT_FALSE(clock.set(WallClock::TimePoint::max()));
    EXPECT_FALSE(clock.set(WallClock::TimePoint::min()));
    EXPECT_FALSE(clock.set(WallClock::latest() + 1s));
    EXPECT_FALSE(clock.set(WallClock::earliest() - 1s));
    EXPECT_EQ(clock.now(), before);
    EXPECT_TRUE(clock.set(WallClock::latest()));
    EXPECT_EQ(clock.now(), WallClock::latest());
    EXPECT_TRUE(clock.set(WallClock::earliest()));
    EXPECT_EQ(clock.now(), WallClock::earliest());
}

}  // namespace
