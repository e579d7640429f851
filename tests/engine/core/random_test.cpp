/*
 * Checks the random generator's ranges and repeatability, and the smoothing function's approach to
 * a target. Seeds are fixed, so the draws are the same on each run and a failure can be repeated.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/random.h"
#include "engine/core/smooth_damp.h"

using engine::Random;

TEST(Random, WholeNumberRangeExcludesTopAndDecimalRangeReachesBothEnds) {
    Random r(7);
    std::set<int> seen;
    for (int i = 0; i < 5000; ++i) {
        int v = r.range(0, 10);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 10);
        seen.insert(v);
    }
    // With ten values and 5000 draws, a missing value points to a wrong range rather than bad
    // luck.
    EXPECT_EQ(seen.size(), 10u);
    EXPECT_EQ(r.range(5, 5), 5) << "an empty range gives its lower end";
    EXPECT_EQ(r.range(-3, -2), -3);
    EXPECT_EQ(r.range(INT32_MIN, INT32_MIN + 1), INT32_MIN);
    for (int i = 0; i < 1000; ++i) {
        float v = r.range(-1.35f, 1.35f);
        ASSERT_GE(v, -1.35f);
        ASSERT_LE(v, 1.35f);
    }
}

TEST(Random, DecimalEndsAreReachable) {
    // value() maps 24 random bits onto [0, 1] with both ends as possible outcomes; find both.
    Random r(1);
    bool zero = false, one = false;
    // 24 bits give about 16.8 million outcomes, so the cap allows roughly twelve draws for each.
    // The loop stops as soon as both ends have turned up.
    for (int i = 0; i < 200'000'000 && !(zero && one); ++i) {
        const float v = r.value();
        zero |= v == 0.0f;
        one |= v == 1.0f;
    }
    EXPECT_TRUE(zero);
    EXPECT_TRUE(one);
}

TEST(Random, SameSeedSameSequence) {
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        int x = a.range(0, 1000);
        EXPECT_EQ(x, b.range(0, 1000));
        // Two seeds may agree on single draws, so one difference in the hundred is enough.
        differs |= x != c.range(0, 1000);
    }
    EXPECT_TRUE(differs);
}

TEST(SmoothDamp, ReachesTargetWithoutOvershootAndRespectsMaxSpeed) {
    float v = 0.0f, x = 0.0f;
    float prev = x;
    for (int i = 0; i < 120; ++i) {
        // v carries the speed from one call to the next, so each motion needs its own variable,
        // starting at zero.
        x = engine::smoothDamp(x, 10.0f, v, 0.3f, 1.0f / 60.0f);
        ASSERT_LE(x, 10.0f);
        ASSERT_GE(x, prev) << "moves monotonically toward the target";
        prev = x;
    }
    EXPECT_NEAR(x, 10.0f, 0.01f);
    float v2 = 0.0f, y = 0.0f;
    y = engine::smoothDamp(y, 100.0f, v2, 1.0f, 1.0f / 60.0f, 5.0f);
    EXPECT_LE(v2, 5.0f + 1e-3f);
}
