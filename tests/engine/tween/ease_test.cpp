#include "engine/tween/ease.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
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

// Every motion of the game, and so the board's scene record and replays, rests on these values:
// a curve may be rewritten, but not one bit of what it gives may move. The hashes were taken
// from the easing library the curves were first evaluated with, over a grid of the unit range,
// the powers of two down to the smallest float (where a product can end on -0 instead of +0) and
// the last steps before the end.
TEST(Ease, EveryCurveGivesTheSameBitsItAlwaysHas) {
    std::vector<float> points;
    for (int i = 0; i <= 4096; ++i) points.push_back(static_cast<float>(i) / 4096.0f);
    for (int k = 1; k <= 149; ++k) points.push_back(std::ldexp(1.0f, -k));
    for (int k = 1; k <= 24; ++k) points.push_back(1.0f - std::ldexp(1.0f, -k));
    struct Record {
        Ease ease;
        std::uint64_t hash;  // FNV-1a over the bytes of each value's bits, low byte first
    };
    const Record records[] = {
        {Ease::Linear, 0xfceefe354284167eull},       {Ease::InQuad, 0x675f7c73a8db0248ull},
        {Ease::OutQuad, 0x7788cac238c23495ull},      {Ease::InOutQuad, 0x9d0a6048d54371f6ull},
        {Ease::InCubic, 0xc4f7ebf0f1798a37ull},      {Ease::OutCubic, 0xbde3c7dcdcae0ef9ull},
        {Ease::InOutCubic, 0x869c32db2629cf55ull},   {Ease::InQuart, 0x947b1ec4a38741c8ull},
        {Ease::OutQuart, 0xb8573ea34e6c5005ull},     {Ease::InOutQuart, 0xc5713661fbc0079eull},
        {Ease::InSine, 0x65505bf1c229e5c2ull},       {Ease::OutSine, 0x9317d0fb9745fa71ull},
        {Ease::InOutSine, 0xdb616647c964ad2dull},    {Ease::InExpo, 0x4e4e2b4c00e9724full},
        {Ease::OutExpo, 0xc5f7d3ce0c882577ull},      {Ease::InOutExpo, 0x0db18434c760eb0eull},
        {Ease::InBack, 0x945bb15abfd71309ull},       {Ease::OutBack, 0x94be5a5f3f880bc0ull},
        {Ease::InOutBack, 0xd438408f8e54e272ull},    {Ease::InBounce, 0x9ba22149287088f0ull},
        {Ease::OutBounce, 0x988b0a1d01b37bb1ull},    {Ease::InOutBounce, 0xca6cd93d70883d05ull},
        {Ease::InElastic, 0xedcfb2c126de396aull},    {Ease::OutElastic, 0x3422bda45212145dull},
        {Ease::InOutElastic, 0x800dff0b4e7f72c1ull}, {Ease::OutFlash, 0x28609335f6de7448ull},
    };
    ASSERT_EQ(std::size(records), allEases().size());
    for (const Record& r : records) {
        SCOPED_TRACE(std::string(engine::easeName(r.ease)));
        std::uint64_t h = 1469598103934665603ull;
        for (float t : points) {
            const float v = evaluate(r.ease, t);
            std::uint32_t bits = 0;
            std::memcpy(&bits, &v, sizeof bits);
            for (int i = 0; i < 4; ++i) {
                h ^= (bits >> (8 * i)) & 0xffu;
                h *= 1099511628211ull;
            }
        }
        EXPECT_EQ(h, r.hash);
    }
}
