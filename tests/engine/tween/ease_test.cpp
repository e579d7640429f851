/*
 * Checks the easing curves by calling evaluate at chosen or evenly spaced progress values and
 * comparing the results with fixed numbers or bounds. The end-point test walks the enum through
 * allEases, while the overshoot and range tests let sample reduce a whole curve to its lowest and
 * highest value. The tests share no variables, so they can run in any order.
 */
#include "engine/tween/ease.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using engine::Ease;
using engine::evaluate;

namespace {

// Builds the list by casting 0, 1, 2 and so on up to OutFlash, so it relies on the enum values
// having no gaps. A curve placed after OutFlash would be left out of the end-point test.
std::vector<Ease> allEases() {
    std::vector<Ease> all;
    for (int i = 0; i <= static_cast<int>(Ease::OutFlash); ++i) all.push_back(static_cast<Ease>(i));
    return all;
}

// The limits start the wrong way round, far outside any expected value, so the first sample
// replaces both.
struct Range {
    float lo = 1e9f;
    float hi = -1e9f;
};

// Evaluates n + 1 points, both ends included. With the default n the points lie 0.0001 apart,
// close enough to catch a narrow peak.
Range sample(Ease e, int n = 10000) {
    Range r;
    for (int i = 0; i <= n; ++i) {
        const float v = evaluate(e, static_cast<float>(i) / static_cast<float>(n));
        r.lo = std::min(r.lo, v);
        r.hi = std::max(r.hi, v);
    }
    return r;
}

}  // namespace

TEST(Ease, EveryCurveStartsAtZeroAndEndsExactlyAtOne) {
    for (Ease e : allEases()) {
        SCOPED_TRACE(std::string(engine::easeName(e)));
        EXPECT_EQ(evaluate(e, 0.0f), 0.0f);
        EXPECT_EQ(evaluate(e, 1.0f), 1.0f);
        // Progress outside [0, 1] is clamped, so a late frame never runs past the end.
        EXPECT_EQ(evaluate(e, -0.5f), 0.0f);
        EXPECT_EQ(evaluate(e, 1.5f), 1.0f);
        // Just short of the end is near the end, not off somewhere (elastic settles, back returns).
        EXPECT_NEAR(evaluate(e, 0.9999f), 1.0f, 0.01f);
    }
}

TEST(Ease, KnownPointsOfTheCurves) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // The in-out rows follow from their halves: in-out-quad at 0.25 is half of in-quad at 0.5, so
    // 0.5 * 0.25 = 0.125.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.5f, 0.5f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        // back: s = 1.70158, out-back(0.5) = 1 + 0.25 * (s + 1) * -0.5 + 0.25 * s
        {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::InOutBack, 0.5f, 0.5f},
        // in-out-back(0.25) = 0.5 * in-back(0.5) with s * 1.525
        {Ease::InOutBack, 0.25f, -0.0996818f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::OutBounce, 1.0f / 2.75f, 1.0f},
        {Ease::OutSine, 0.5f, 0.70710678f},
        // out-flash: out-quad to the end by half time, then two shrinking flickers back
        {Ease::OutFlash, 0.25f, 0.75f},
        {Ease::OutFlash, 0.5f, 1.0f},
        {Ease::OutFlash, 0.625f, 0.8125f},
        {Ease::OutFlash, 0.75f, 1.0f},
        {Ease::OutFlash, 0.875f, 0.9375f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(engine::easeName(c.ease)) + " at " + std::to_string(c.t));
        EXPECT_NEAR(evaluate(c.ease, c.t), c.expected, 2e-5f);
    }
}

TEST(Ease, OvershootingCurvesOvershootByTheKnownAmount) {
    // The back curves' classic 10 % overshoot.
    EXPECT_NEAR(sample(Ease::OutBack).hi, 1.0998f, 1e-3f);
    // In-back is out-back turned round, 1 - out(1 - t), so a peak of 1.0998 becomes a dip of
    // -0.0998.
    EXPECT_NEAR(sample(Ease::InBack).lo, -0.0998f, 1e-3f);
    const Range inOut = sample(Ease::InOutBack);
    EXPECT_NEAR(inOut.lo, -0.0999f, 2e-3f);
    EXPECT_NEAR(inOut.hi, 1.0999f, 2e-3f);
    // Elastic's first swing peaks a little before t = 0.15, about 37 % past the end, and swings
    // back below it.
    EXPECT_NEAR(sample(Ease::OutElastic).hi, 1.373f, 2e-3f);
    // A value below the end here tells a swinging curve from one that overshoots once and settles
    // from above.
    EXPECT_LT(evaluate(Ease::OutElastic, 0.3f), 1.0f);
}

TEST(Ease, BounceFlashAndPlainCurvesStayInsideTheUnitRange) {
    const Ease bounded[] = {Ease::Linear,   Ease::InQuad,    Ease::OutQuad,     Ease::InOutQuad,
                            Ease::InCubic,  Ease::OutCubic,  Ease::InOutCubic,  Ease::OutQuart,
                            Ease::InSine,   Ease::OutSine,   Ease::InOutSine,   Ease::OutExpo,
                            Ease::InBounce, Ease::OutBounce, Ease::InOutBounce, Ease::OutFlash};
    for (Ease e : bounded) {
        SCOPED_TRACE(std::string(engine::easeName(e)));
        // Ten times finer than the default, because the bounds below have no tolerance and even a
        // rounding error just past 1 has to show.
        const Range r = sample(e, 100000);
        EXPECT_GE(r.lo, 0.0f);
        EXPECT_LE(r.hi, 1.0f);
    }
}

TEST(Ease, MonotonicCurvesNeverStepBack) {
    // Bounce and flash stay in range but do fall back, as out-flash does from 1 at 0.5 to 0.8125
    // at 0.625, so they can't be listed here.
    const Ease monotonic[] = {Ease::Linear,   Ease::InQuad,     Ease::OutQuad, Ease::InOutQuad,
                              Ease::OutCubic, Ease::InOutCubic, Ease::OutSine, Ease::OutExpo};
    for (Ease e : monotonic) {
        SCOPED_TRACE(std::string(engine::easeName(e)));
        float prev = 0.0f;
        for (int i = 1; i <= 1000; ++i) {
            const float v = evaluate(e, static_cast<float>(i) / 1000.0f);
            // Equal neighbours are allowed, since a flat stretch can round to the same float. The
            // assert ends the whole test at the first step back, leaving later curves unchecked.
            ASSERT_GE(v, prev) << "at " << i;
            prev = v;
        }
    }
}
