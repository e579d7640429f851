/*
 * Checks tween timing frame by frame: a factory starts a tween, settings are chained on the
 * returned handle, a counted number of 1/60 s frames is run, and values, handle state and callback
 * counts are compared. Each `step` reaches the manager's `advance` through the frame loop's tween
 * stage. A tween made between frames first advances in the next one, so d seconds without delay or
 * loops end d * 60 frames later. `kill` and `complete` act at once, with no frame needed.
 */
#include "engine/tween/tween.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tween_test_support.h"

using namespace engine;
using tweentest::TweenFixture;

namespace {

// Picks which transform value a table row drives; `read`, `write` and `start` must agree on it, so
// a new enumerator needs a case in all three.
enum class Prop { Move, LocalMove, Scale };

glm::vec3 read(Object& o, Prop p) {
    switch (p) {
        case Prop::Move:
            return o.transform().position();
        case Prop::LocalMove:
            return o.transform().localPosition();
        case Prop::Scale:
            return o.transform().localScale();
    }
    return {};
}

void write(Object& o, Prop p, glm::vec3 v) {
    switch (p) {
        case Prop::Move:
            o.transform().setPosition(v);
            break;
        case Prop::LocalMove:
            o.transform().setLocalPosition(v);
            break;
        case Prop::Scale:
            o.transform().setLocalScale(v);
            break;
    }
}

Tween start(Object& o, Prop p, glm::vec3 to, float d) {
    switch (p) {
        case Prop::Move:
            return tweenMove(o.transform(), to, d);
        case Prop::LocalMove:
            return tweenLocalMove(o.transform(), to, d);
        case Prop::Scale:
            return tweenScale(o.transform(), to, d);
    }
    return {};
}

}  // namespace

using TweenTiming = TweenFixture;

// 1/60 is not exact in binary, so summed frame times can miss a duration by a rounding error, yet
// 0.7 s must still end on frame 42. Eases that overshoot or bounce are included because they too
// must finish on the exact end value.
TEST_F(TweenTiming, TransformTweensLandExactlyOnTheEndInTheirLastFrame) {
    struct Case {
        Prop prop;
        float duration;
        Ease ease;
        int frames;  // tween stages until the end, counting the first one
    };
    const Case cases[] = {
        {Prop::Move, 0.5f, Ease::OutQuad, 30},        {Prop::Scale, 0.25f, Ease::OutBack, 15},
        {Prop::Move, 1.0f, Ease::OutElastic, 60},     {Prop::Scale, 0.1f, Ease::OutBounce, 6},
        {Prop::LocalMove, 0.3f, Ease::InOutBack, 18}, {Prop::Move, 0.5f, Ease::OutFlash, 30},
        {Prop::Scale, 0.4f, Ease::OutCubic, 24},      {Prop::Move, 0.7f, Ease::Linear, 42},
    };
    const glm::vec3 from(0.1f, -2.3f, 7.7f);
    const glm::vec3 to(3.3f, 1.7f, -0.9f);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(easeName(c.ease)) + " " + std::to_string(c.duration));
        Object& o = make("Piece");
        write(o, c.prop, from);
        std::vector<std::uint64_t> completedAt;
        Tween t = start(o, c.prop, to, c.duration).setEase(c.ease).onComplete([&] {
            completedAt.push_back(frame());
        });
        // Creation happens between frames, so the first advance belongs to the next one. With 30
        // frames and `first` = 1, completion is due in frame 1 + 30 - 1 = 30.
        const std::uint64_t first = frame() + 1;
        step(c.frames - 1);
        EXPECT_TRUE(t.isActive());
        // Tests only for inequality, because an ease such as OutBack is beyond the target at this
        // point, not short of it.
        EXPECT_NE(read(o, c.prop), to);
        step();
        EXPECT_EQ(read(o, c.prop), to);  // exactly, not nearly
        EXPECT_TRUE(t.isComplete());
        EXPECT_EQ(completedAt, std::vector<std::uint64_t>{first + c.frames - 1});
        step(5);
        EXPECT_EQ(read(o, c.prop), to);
        EXPECT_EQ(completedAt.size(), 1u);
        runtime.destroy(o);
    }
    EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(TweenTiming, AZeroLengthTweenSetsTheValueInItsFirstFrame) {
    Object& o = make("Star");
    tweenScale(o.transform(), glm::vec3(2.0f), 0.0f);
    step();
    EXPECT_EQ(o.transform().localScale(), glm::vec3(2.0f));
}

TEST_F(TweenTiming, AnEaseLeftUnsetIsTheDefaultEase) {
    float v = -1.0f;
    // Without `setEase`, 30 of 60 frames give a progress of 0.5, so the value must be 10 + 10 *
    // the default ease at 0.5, whichever ease that is.
    tweenValue(10.0f, 20.0f, 1.0f, [&](float x) { v = x; });
    step(30);
    EXPECT_NEAR(v, 10.0f + 10.0f * evaluate(kDefaultEase, 0.5f), 1e-3f);
}

TEST_F(TweenTiming, RotationTakesTheShortArcAndEndsOnTheExactRotation) {
    Object& o = make("Striker");
    o.transform().setEulerAngles({0.0f, 170.0f, 0.0f});
    // -170 is the same heading as 190, so the short way is 20 degrees and the long one 340. Linear
    // over 30 frames puts frame 15 at 170 + 10 = 180.
    tweenRotate(o.transform(), {0.0f, -170.0f, 0.0f}, 0.5f).setEase(Ease::Linear);
    step(15);
    // Through 180, not back through 0.
    EXPECT_NEAR(o.transform().eulerAngles().y, 180.0f, 0.05f);
    step(15);
    // A quaternion and its negative are the same rotation but compare unequal, so the tween has to
    // finish on the very components that `fromEuler` gives.
    const glm::quat end = Transform::fromEuler({0.0f, -170.0f, 0.0f});
    EXPECT_EQ(o.transform().rotation(), end);
}

TEST_F(TweenTiming, StartValueIsReadWhenTheTweenStartsAfterItsDelay) {
    Object& o = make("Panel");
    o.transform().setPosition({0, 0, 0});
    tweenMove(o.transform(), {10, 0, 0}, 0.5f).setEase(Ease::Linear).setDelay(0.25f);
    step(5);
    o.transform().setPosition({4, 0, 0});  // moved by someone else during the delay
    step(10);                              // 0.25 s: the delay is over, the tween starts here
    EXPECT_EQ(o.transform().position(), glm::vec3(4, 0, 0));
    step(15);  // half way
    // Half way from 4 to 10 is 7. A start value taken at creation would give 5 here.
    EXPECT_NEAR(o.transform().position().x, 7.0f, 1e-4f);
    step(15);
    EXPECT_EQ(o.transform().position(), glm::vec3(10, 0, 0));
}

TEST_F(TweenTiming, TimeScaleZeroFreezesScaledTweensButNotUnscaledOnes) {
    float scaled = 0.0f;
    float unscaled = 0.0f;
    Tween a = tweenValue(0.0f, 1.0f, 0.5f, [&](float v) { scaled = v; });
    Tween b = tweenValue(0.0f, 1.0f, 0.5f, [&](float v) { unscaled = v; }).setUnscaled(true);
    runtime.time().timeScale = 0.0f;
    step(30);
    EXPECT_EQ(unscaled, 1.0f);
    EXPECT_TRUE(b.isComplete());
    step(90);
    EXPECT_EQ(scaled, 0.0f);
    EXPECT_TRUE(a.isActive());
    // At half speed the scaled one needs twice the frames.
    runtime.time().timeScale = 0.5f;
    // Each frame now adds 1/120 s of scaled time, so 0.5 s takes 60 frames; the 120 frozen ones
    // must have added nothing.
    step(59);
    EXPECT_LT(scaled, 1.0f);
    step();
    EXPECT_EQ(scaled, 1.0f);
    EXPECT_TRUE(a.isComplete());
}

// A pass is 0.5 s, or 30 frames, and `loops` counts all passes, the first included. Yoyo runs
// every second pass backwards, so an even count ends on the start value 5 and an odd one on 8.
TEST_F(TweenTiming, LoopsRestartOrYoyoAndEndOnTheRightValue) {
    struct Case {
        LoopMode mode;
        int loops;
        float at40;  // value at frame 40 (two thirds into the second pass's first third)
        float end;
    };
    const Case cases[] = {
        {LoopMode::Restart, 3, 1.0f / 3.0f, 8.0f},
        {LoopMode::Yoyo, 2, 2.0f / 3.0f, 5.0f},
        {LoopMode::Yoyo, 3, 2.0f / 3.0f, 8.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loops);
        float v = -1.0f;
        int completions = 0;
        Tween t = tweenValue(5.0f, 8.0f, 0.5f, [&](float x) { v = x; })
                      .setEase(Ease::Linear)
                      .setLoops(c.loops, c.mode)
                      .onComplete([&] { ++completions; });
        step(40);
        // Frame 40 is 10 frames into the second pass, a progress of 1/3: Restart gives 5 + 3 * 1/3
        // = 6, while Yoyo runs back from 8 and gives 7.
        EXPECT_NEAR(v, 5.0f + 3.0f * c.at40, 1e-3f);
        step(30 * c.loops - 41);
        EXPECT_TRUE(t.isActive());
        step();
        EXPECT_EQ(v, c.end);
        EXPECT_EQ(completions, 1);
    }
}

TEST_F(TweenTiming, AnEndlessLoopRunsUntilCompletedOrKilled) {
    float v = 0.0f;
    Tween t = tweenValue(0.0f, 1.0f, 0.2f, [&](float x) { v = x; }).setLoops(-1, LoopMode::Yoyo);
    step(600);
    EXPECT_TRUE(t.isActive());
    t.complete();
    // An endless Yoyo has no last pass to take the end value from; `complete` settles on the
    // target, 1, without waiting for a frame.
    EXPECT_EQ(v, 1.0f);
    EXPECT_TRUE(t.isComplete());
}

TEST_F(TweenTiming, KillStopsSilentlyAndCompleteJumpsToTheEnd) {
    Object& a = make("A");
    Object& b = make("B");
    int aDone = 0;
    int bDone = 0;
    Tween ta = tweenMove(a.transform(), {1, 2, 3}, 1.0f).onComplete([&] { ++aDone; });
    Tween tb = tweenMove(b.transform(), {1, 2, 3}, 1.0f).onComplete([&] { ++bDone; });
    step(10);
    const glm::vec3 stoppedAt = a.transform().position();
    ta.kill();
    tb.complete();
    EXPECT_FALSE(ta.isActive());
    // Killed and completed are separate ends: a killed tween is neither active nor complete.
    EXPECT_FALSE(ta.isComplete());
    EXPECT_EQ(b.transform().position(), glm::vec3(1, 2, 3));
    EXPECT_TRUE(tb.isComplete());
    EXPECT_EQ(bDone, 1);
    tb.complete();  // a second time does nothing
    ta.complete();  // a killed tween cannot be completed
    step(60);
    EXPECT_EQ(a.transform().position(), stoppedAt);
    EXPECT_EQ(aDone, 0);
    EXPECT_EQ(bDone, 1);
    EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(TweenTiming, ATweenStartedInsideOnCompleteFirstMovesNextFrame) {
    Object& o = make("Button");
    std::vector<std::uint64_t> done;
    tweenScale(o.transform(), glm::vec3(0.9f), 0.5f).onComplete([&] {
        done.push_back(frame());
        // Started during the manager's advance, so it runs in frames 31 to 60, not 30 to 59. The
        // nested callback fires after the outer one has returned, but its references go to test
        // locals that are still alive.
        tweenScale(o.transform(), glm::vec3(1.0f), 0.5f).onComplete([&] {
            done.push_back(frame());
        });
    });
    step(30);
    // The second tween exists but has not touched the scale in this frame.
    EXPECT_EQ(o.transform().localScale(), glm::vec3(0.9f));
    EXPECT_EQ(tweens.activeCount(), 1u);
    step(29);
    EXPECT_NE(o.transform().localScale(), glm::vec3(1.0f));
    step();
    EXPECT_EQ(o.transform().localScale(), glm::vec3(1.0f));
    EXPECT_EQ(done, (std::vector<std::uint64_t>{30, 60}));
}

TEST_F(TweenTiming, TweensOfADestroyedObjectAreDroppedWithoutCallbacks) {
    Object& o = make("Coin");
    int updates = 0;
    int completions = 0;
    int values = 0;
    Tween move =
        tweenMove(o.transform(), {5, 0, 0}, 1.0f).onUpdate([&] { ++updates; }).onComplete([&] {
            ++completions;
        });
    // A value tween has no transform to tie it to an object; the last argument makes `o` its
    // target, so it ends with `o` as well.
    Tween fade = tweenValue(
        0, 1, 1.0f, [&](float) { ++values; }, o.ref());
    step(10);
    EXPECT_EQ(updates, 10);
    runtime.destroy(o);  // gone at the end of this frame
    step();
    // Counting after the destroying frame leaves open whether tweens still advance in it. From
    // here on `o` refers to a destroyed object, so only handles and counters are used.
    const int updatesAtDestroy = updates;
    const int valuesAtDestroy = values;
    step(120);
    EXPECT_EQ(updates, updatesAtDestroy);
    EXPECT_EQ(values, valuesAtDestroy);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(move.isActive());
    EXPECT_FALSE(fade.isActive());
    move.complete();  // completing a tween of a dead object does not touch it either
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(TweenTiming, KillTweensOnATargetStopsOnlyThatObjectsTweens) {
    Object& a = make("PowerCircle");
    Object& b = make("Glow");
    int aDone = 0;
    tweenScale(a.transform(), glm::vec3(3.0f), 1.0f).onComplete([&] { ++aDone; });
    tweenMove(a.transform(), {1, 1, 1}, 1.0f).onComplete([&] { ++aDone; });
    Tween tb = tweenScale(b.transform(), glm::vec3(3.0f), 0.5f);
    step(10);
    const glm::vec3 scaleAtKill = a.transform().localScale();
    killTweens(a.ref());
    EXPECT_FALSE(tweens.isTweening(a.ref()));
    EXPECT_TRUE(tweens.isTweening(b.ref()));
    step(60);
    EXPECT_EQ(a.transform().localScale(), scaleAtKill);
    EXPECT_EQ(aDone, 0);
    EXPECT_EQ(b.transform().localScale(), glm::vec3(3.0f));
    EXPECT_TRUE(tb.isComplete());
}

TEST_F(TweenTiming, KillTweensWithCompleteEndsThemAtOnceButKeepsTweensTheyStart) {
    Object& a = make("Shaker");
    std::vector<std::string> log;
    tweenScale(a.transform(), glm::vec3(0.9f), 1.0f).onComplete([&] {
        log.push_back("shrunk@" + std::to_string(frame()));
        tweenScale(a.transform(), glm::vec3(1.0f), 0.6f).onComplete([&] {
            log.push_back("grown@" + std::to_string(frame()));
        });
    });
    step(10);
    // `true` completes the tween, so its callback runs inside this call and adds a tween on the
    // same target, which `killAll` must leave alone. 0.6 s is 36 frames, so that one ends in frame
    // 10 + 36 = 46.
    tweens.killAll(a.ref(), true);
    EXPECT_EQ(a.transform().localScale(), glm::vec3(0.9f));
    EXPECT_EQ(log, std::vector<std::string>{"shrunk@10"});
    // The follow-up made by the completion survives and runs its 0.6 s from the next frame.
    step(36);
    EXPECT_EQ(a.transform().localScale(), glm::vec3(1.0f));
    EXPECT_EQ(log, (std::vector<std::string>{"shrunk@10", "grown@46"}));
}

// A plain TEST, so no fixture manager exists. Code that starts tweens can still run: the handle
// stays inactive and even `complete` calls nothing.
TEST(TweenWithoutManager, FactoriesGiveInertHandlesAndTouchNothing) {
    Runtime rt;  // no tween manager installed
    bool called = false;
    Tween t =
        tweenValue(0, 1, 0.1f, [&](float) { called = true; }).onComplete([&] { called = true; });
    EXPECT_FALSE(t.isActive());
    t.complete();
    EXPECT_FALSE(called);
    EXPECT_EQ(TweenManager::current(), nullptr);
}

TEST_F(TweenTiming, CallbacksMayReplaceOrKillTheirOwnTween) {
    int firstCalls = 0;
    int secondCalls = 0;
    auto handle = std::make_shared<Tween>();
    *handle = tweenValue(0, 1, 1.0f, [](float) {}).onUpdate([&, handle] {
        // Replaces the running callback (whose captures are still used below); the new one
        // kills the tween on its third call.
        handle->onUpdate([&, handle] {
            if (++secondCalls == 3) handle->kill();
        });
        ++firstCalls;
        EXPECT_TRUE(handle->isActive());
    });
    step(10);
    // Frame 1 runs the first callback and frames 2 to 4 the second, which kills the tween on its
    // third call; the other 6 frames add nothing.
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(secondCalls, 3);
    EXPECT_FALSE(handle->isActive());
}

TEST_F(TweenTiming, AHandleCapturedInItsOwnCallbackIsFreedOnceTheTweenEnds) {
    auto holder = std::make_shared<Tween>();
    std::weak_ptr<Tween> watch = holder;
    *holder = tweenValue(0, 1, 0.1f, [](float) {}).onComplete([holder] { (void)holder; });
    holder.reset();  // only the tween's own callback keeps it now
    // 0.1 s is 6 frames: after 5 the tween still holds its callback; after 7 it has ended and must
    // have dropped it, or the handle would leak.
    step(5);
    EXPECT_FALSE(watch.expired());
    step(2);
    EXPECT_TRUE(watch.expired());
}
