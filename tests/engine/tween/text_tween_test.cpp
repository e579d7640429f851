/*
 * Records the strings that tweenText hands to its setter and checks the count they show, with and
 * without scrambled digits. Each test goes through run, which makes an object, plays one count to
 * its end and returns the texts with their frames. The frame counter and random generator belong
 * to the fixture and carry on between runs, so a second run in one test starts at a later frame,
 * and repeatable digits need a fresh seed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/tween/tween.h"
#include "tween_test_support.h"

using namespace engine;
using tweentest::TweenFixture;

namespace {

// The two lists run in parallel: texts[i] arrived on frames[i].
struct Recorded {
    std::vector<std::string> texts;
    std::vector<std::uint64_t> frames;
};

}  // namespace

struct TextTween : TweenFixture {
    // Runs a count and returns every text handed to the setter, with the frame it came in.
    Recorded run(long from, long to, float duration, bool scramble, Ease ease = kDefaultEase) {
        Recorded r;
        Object& o = make("PrizeValue");
        tweenText(
            o.ref(), from, to, duration,
            [&](const std::string& s) {
                // The setter writes into a local of run, so the tween has to finish before run
                // returns.
                r.texts.push_back(s);
                r.frames.push_back(frame());
            },
            scramble)
            .setEase(ease);
        // Ten frames more than the count needs, so a 2 s run takes 130 frames.
        step(static_cast<int>(duration * 60.0f) + 10);
        return r;
    }
};

TEST_F(TextTween, PlainCountRisesToExactlyTheTargetAndOnlyReportsChanges) {
    const Recorded r = run(0, 12345, 1.0f, false);
    ASSERT_FALSE(r.texts.empty());
    EXPECT_EQ(r.texts.back(), "12345");
    EXPECT_EQ(r.frames.back(), 60u);
    // Strictly rising numbers also show that the setter isn't called again while the number stays
    // the same.
    for (std::size_t i = 1; i < r.texts.size(); ++i) {
        EXPECT_LT(std::stol(r.texts[i - 1]), std::stol(r.texts[i]));
        EXPECT_NE(r.texts[i - 1], r.texts[i]);
    }
}

TEST_F(TextTween, CountsDownAndAcrossZeroToo) {
    EXPECT_EQ(run(500, 0, 0.5f, false).texts.back(), "0");
    EXPECT_EQ(run(-40, 75, 0.5f, true).texts.back(), "75");
    EXPECT_EQ(run(900, -1234, 0.5f, true).texts.back(), "-1234");
}

TEST_F(TextTween, ScrambleShowsRandomNumeralsInUnsettledDigitsAndEndsOnTheNumber) {
    runtime.random().setSeed(11);
    const Recorded plain = run(0, 12345, 2.0f, false, Ease::Linear);
    const Recorded mixed = run(0, 12345, 2.0f, true, Ease::Linear);
    ASSERT_FALSE(mixed.texts.empty());
    EXPECT_EQ(mixed.texts.back(), "12345");
    // The plain run used up 130 frames, so the same moment of the count comes 130 frames later
    // here.
    EXPECT_EQ(mixed.frames.back(), plain.frames.back() + 130u);  // the second run began later
    // Same count underneath: per frame the scrambled text has the plain count's length and keeps
    // the leading digits that already agree with the final number.
    std::size_t differing = 0;
    // Index of the plain text on show at the compared frame. The plain run records only changes,
    // so its entries needn't line up one to one with the scrambled ones.
    std::size_t j = 0;
    const std::string final = "12345";
    for (std::size_t i = 0; i < mixed.texts.size(); ++i) {
        const std::uint64_t f = mixed.frames[i] - 130u;
        while (j + 1 < plain.frames.size() && plain.frames[j + 1] <= f) ++j;
        const std::string& p = plain.texts[j];
        const std::string& m = mixed.texts[i];
        ASSERT_EQ(m.size(), p.size()) << m << " vs " << p;
        // Digits can be settled only once the count has its full length: "12139" against "12345"
        // has two, while a four-digit count has none.
        std::size_t settled = 0;
        if (p.size() == final.size())
            while (settled < p.size() && p[settled] == final[settled]) ++settled;
        EXPECT_EQ(m.substr(0, settled), p.substr(0, settled));
        for (char c : m) EXPECT_TRUE(c >= '0' && c <= '9') << m;
        // A lone "0" is allowed because the count starts at zero.
        if (m.size() > 1) {
            EXPECT_NE(m[0], '0') << m;
        }
        if (m != p) ++differing;
    }
    // The scramble is visible for most of the count, not a one-off.
    EXPECT_GT(differing, mixed.texts.size() / 2);
}

TEST_F(TextTween, TheSameSeedReplaysTheSameScramble) {
    runtime.random().setSeed(99);
    const Recorded first = run(0, 4800, 1.0f, true);
    runtime.random().setSeed(99);
    const Recorded second = run(0, 4800, 1.0f, true);
    // Only the texts are compared, as the second run's frames are later.
    EXPECT_EQ(first.texts, second.texts);
    runtime.random().setSeed(100);
    EXPECT_NE(run(0, 4800, 1.0f, true).texts, first.texts);
}
