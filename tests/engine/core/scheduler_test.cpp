/*
 * Checks calls a component schedules on itself by member function and delay. The helper logs each
 * call with its frame number, so the tests can tell when a call ran as well as whether it ran.
 * Delays count in scaled game time, and each step adds 1/60 s times the time scale.
 */
#include <gtest/gtest.h>

#include "core_fixture.h"

using namespace engine;
using coretest::CoreFixture;

namespace {
struct Caller : Component {
    std::vector<std::string>* log;
    explicit Caller(std::vector<std::string>* l) : log(l) {}
    void ping() { log->push_back("ping@" + std::to_string(Runtime::instance().time().frameCount)); }
    void pong() { log->push_back("pong@" + std::to_string(Runtime::instance().time().frameCount)); }
    void chain() {
        log->push_back("chain@" + std::to_string(Runtime::instance().time().frameCount));
        // Zero delay makes the call due at once, which shows whether a call added during the call
        // phase is picked up in that same phase.
        invoke(&Caller::ping, 0.0f);
    }
};
}  // namespace

TEST(Scheduler, DelayedCallRunsAtFirstFrameAtOrPastItsTime) {
    std::vector<std::string> log;  // outlives the fixture: teardown still reports onDestroy
    CoreFixture f;
    auto& c = f.scene().create("C").addComponent<Caller>(&log);
    c.invoke(&Caller::ping, 0.5f);  // 0.5 s = 30 frames at 1/60
    f.step(29);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(c.isInvoking(&Caller::ping));
    f.step(2);
    ASSERT_EQ(log.size(), 1u);
    // Either frame is accepted because thirty added deltas of 1/60 s may round to just under 0.5.
    EXPECT_TRUE(log[0] == "ping@30" || log[0] == "ping@31") << log[0];
    EXPECT_FALSE(c.isInvoking(&Caller::ping));
}

TEST(Scheduler, CancelRemovesEveryPendingCallOfThatFunctionOnThatComponentOnly) {
    std::vector<std::string> logA, logB;
    CoreFixture f;
    auto& a = f.scene().create("A").addComponent<Caller>(&logA);
    auto& b = f.scene().create("B").addComponent<Caller>(&logB);
    a.invoke(&Caller::ping, 0.1f);
    a.invoke(&Caller::ping, 0.2f);
    a.invoke(&Caller::pong, 0.1f);
    b.invoke(&Caller::ping, 0.1f);
    a.cancelInvoke(&Caller::ping);
    EXPECT_FALSE(a.isInvoking(&Caller::ping));
    EXPECT_TRUE(a.isInvoking(&Caller::pong));
    // 20 frames are 0.333 s, past both cancelled delays, so a ping that survived the cancel would
    // appear in logA.
    f.step(20);
    ASSERT_EQ(logA.size(), 1u);
    EXPECT_EQ(logA[0].substr(0, 4), "pong");
    ASSERT_EQ(logB.size(), 1u);
    EXPECT_EQ(logB[0].substr(0, 4), "ping");
}

TEST(Scheduler, TimeScaleZeroFreezesAndCallsAddedByACallWaitForNextFrame) {
    std::vector<std::string> log;  // outlives the fixture: teardown still reports onDestroy
    CoreFixture f;
    auto& c = f.scene().create("C").addComponent<Caller>(&log);
    c.invoke(&Caller::chain, 0.0f);
    // Time stays at 0 from here. The chain call is due at 0 and still runs, while pong at 0.1 s
    // cannot come due until the scale is restored.
    f.runtime.time().timeScale = 0.0f;
    c.invoke(&Caller::pong, 0.1f);
    f.step(100);
    // chain was due at time 0: it runs; pong is frozen.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], "chain@1");
    EXPECT_EQ(log[1], "ping@2") << "a call scheduled by a call never runs in the same phase";
    f.runtime.time().timeScale = 1.0f;
    // 0.1 s is 6 frames; the seventh is room for rounding.
    f.step(7);
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[2].substr(0, 4), "pong");
}

TEST(Scheduler, RepeatingCallAndCallsOnInactiveOrDestroyedObjects) {
    std::vector<std::string> log;  // outlives the fixture: teardown still reports onDestroy
    CoreFixture f;
    Object& o = f.scene().create("C");
    auto& c = o.addComponent<Caller>(&log);
    c.invokeRepeating(&Caller::ping, 0.0f, 0.5f);
    f.step(61);  // t = 1.0166: runs at 0, 0.5, 1.0
    EXPECT_EQ(log.size(), 3u);
    o.setActive(false);
    // These frames reach t = 1.517, which covers the call due at 1.5. Deactivation leaves
    // scheduled calls alone, whereas it aborts routines.
    f.step(30);
    EXPECT_EQ(log.size(), 4u) << "pending calls on an inactive object still run";
    f.runtime.destroy(o);
    // 2 s more would bring four further calls if the repeat outlived its component.
    f.step(120);
    EXPECT_EQ(log.size(), 4u) << "a destroyed component's calls are dropped";
}
