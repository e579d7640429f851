/*
 * These tests pin down the order of component callbacks, object lookup, references to destroyed
 * objects, deferred destruction and the transform arithmetic. For the callbacks, recorders append
 * entries such as "a:update" to a log, and most tests compare the whole log after some steps, so
 * an extra, missing or misplaced call fails. The log must be declared before the fixture, whose
 * teardown still writes to it. Changes such as activation act at once, while starts, updates and
 * the removal of destroyed objects wait for a step.
 */
#include <gtest/gtest.h>

#include "core_fixture.h"

using namespace engine;
using coretest::CoreFixture;
using coretest::Recorder;

TEST(Object, LifecycleRunsInDocumentedOrder) {
    std::vector<std::string> log;  // outlives the fixture: teardown still reports onDestroy
    CoreFixture f;
    Object& o = f.scene().create("A");
    o.addComponent<Recorder>(&log, "a");
    // Both calls come from within addComponent(), before any frame has run; start waits for the
    // first step.
    EXPECT_EQ(log, (std::vector<std::string>{"a:awake", "a:onEnable"}));
    f.step();
    EXPECT_EQ(log, (std::vector<std::string>{"a:awake", "a:onEnable", "a:start", "a:update",
                                             "a:lateUpdate"}));
    log.clear();
    f.runtime.destroy(o);
    EXPECT_TRUE(log.empty()) << "destroy is deferred to the end of the frame";
    // The doomed object still gets its update and lateUpdate in this frame, and is disabled and
    // destroyed after them.
    f.step();
    EXPECT_EQ(log,
              (std::vector<std::string>{"a:update", "a:lateUpdate", "a:onDisable", "a:onDestroy"}));
}

TEST(Object, DeactivatedObjectGetsNoUpdateAndAwakesOnFirstActivation) {
    std::vector<std::string> log;  // outlives the fixture: teardown still reports onDestroy
    CoreFixture f;
    Object& parent = f.scene().create("P");
    parent.setActive(false);
    Object& child = f.scene().create("C", &parent);
    child.addComponent<Recorder>(&log, "c");
    // The child is active itself, but its parent is not, and that alone holds back even awake.
    f.step(2);
    EXPECT_TRUE(log.empty());
    parent.setActive(true);
    // Activating the parent reaches the child inside the call, without waiting for a frame. No
    // start is expected yet, as no step has run since.
    EXPECT_EQ(log, (std::vector<std::string>{"c:awake", "c:onEnable"}));
    log.clear();
    parent.setActive(false);
    parent.setActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"c:onDisable", "c:onEnable"})) << "awake only once";
}

TEST(Object, ComponentsRunInCreationOrderAndLateAdditionsStartNextFrame) {
    std::vector<std::string> log;  // outlives the fixture: teardown still reports onDestroy
    CoreFixture f;
    struct Spawner : Component {
        std::vector<std::string>* log;
        bool done = false;
        explicit Spawner(std::vector<std::string>* l) : log(l) {}
        // Adds a component in the middle of the update pass, while the frame loop is going through
        // its components; the flag limits this to one.
        void update() override {
            log->push_back("s:update");
            if (!done) {
                done = true;
                object().addComponent<Recorder>(log, "late");
            }
        }
    };
    Object& o = f.scene().create("O");
    o.addComponent<Spawner>(&log);
    f.scene().create("Q").addComponent<Recorder>(&log, "q");
    f.step();
    // "late" awakes at once but neither starts nor updates in the frame it was added.
    EXPECT_EQ(
        log, (std::vector<std::string>{"q:awake", "q:onEnable", "q:start", "s:update", "late:awake",
                                       "late:onEnable", "q:update", "q:lateUpdate"}));
    log.clear();
    f.step();
    // The new component catches up on its start before any update. It then runs after "q",
    // although its object was created before q's: the order follows the creation of components,
    // not of objects.
    EXPECT_EQ(log, (std::vector<std::string>{"late:start", "s:update", "q:update", "late:update",
                                             "q:lateUpdate", "late:lateUpdate"}));
}

// The frame loop keeps lists of who starts, updates and late-updates; whatever joins them late
// (activated, enabled, or left after others were destroyed) still runs in creation order.
TEST(Object, LateStartersKeepTheirCreationPlaceThroughDestroysAndReenabling) {
    std::vector<std::string> log;  // outlives the fixture: teardown still reports onDestroy
    CoreFixture f;
    // Only a lateUpdate: it gets no update call, and its lateUpdate keeps coming.
    struct LateOnly : Component {
        std::vector<std::string>* log;
        explicit LateOnly(std::vector<std::string>* l) : log(l) {}
        void lateUpdate() override { log->push_back("late:lateUpdate"); }
    };
    Object& a = f.scene().create("A");
    a.addComponent<Recorder>(&log, "a");
    Object& b = f.scene().create("B");
    // Inactive before it gets its component, so "b" has not even awoken when it is switched on
    // later.
    b.setActive(false);
    b.addComponent<Recorder>(&log, "b");
    f.scene().create("L").addComponent<LateOnly>(&log);
    auto& d = f.scene().create("D").addComponent<Recorder>(&log, "d");
    auto& c = f.scene().create("C").addComponent<Recorder>(&log, "c");
    // Unlike "b", this one has already awoken and been enabled once, so enabling it later brings
    // no second awake.
    c.setEnabled(false);
    // Two frames let the active components get their start behind them, so the log of the next one
    // shows a settled frame.
    f.step(2);
    log.clear();
    f.step();
    EXPECT_EQ(log, (std::vector<std::string>{"a:update", "d:update", "a:lateUpdate",
                                             "late:lateUpdate", "d:lateUpdate"}));

    // b starts after d but runs before it, as it was made before it.
    log.clear();
    b.setActive(true);
    c.setEnabled(true);
    // "a" is destroyed in the very frame in which "b" and "c" join, so the lists grow and shrink
    // together; it still gets its last update and lateUpdate.
    f.runtime.destroy(a);
    f.step();
    // "c" starts here for the first time, since a component disabled before its first frame does
    // not start until it is enabled.
    EXPECT_EQ(
        log, (std::vector<std::string>{
                 "b:awake", "b:onEnable", "c:onEnable", "b:start", "c:start", "a:update",
                 "b:update", "d:update", "c:update", "a:lateUpdate", "b:lateUpdate",
                 "late:lateUpdate", "d:lateUpdate", "c:lateUpdate", "a:onDisable", "a:onDestroy"}));

    log.clear();
    d.setEnabled(false);
    f.step();
    d.setEnabled(true);
    f.scene().create("E").addComponent<Recorder>(&log, "e");
    f.step();
    // The log spans two frames. In the first, "d" is missing from both passes; in the second it is
    // back between "b" and "c", its creation place, without a second start.
    EXPECT_EQ(log, (std::vector<std::string>{
                       "d:onDisable", "b:update", "c:update", "b:lateUpdate", "late:lateUpdate",
                       "c:lateUpdate", "d:onEnable", "e:awake", "e:onEnable", "e:start", "b:update",
                       "d:update", "c:update", "e:update", "b:lateUpdate", "late:lateUpdate",
                       "d:lateUpdate", "c:lateUpdate", "e:lateUpdate"}));
}

TEST(Object, FindByNameTagAndPathInCreationOrder) {
    CoreFixture f;
    Object& a = f.scene().create("Coin");
    a.setTag("Coin");
    Object& b = f.scene().create("Other");
    b.setTag("Coin");
    Object& panel = f.scene().create("FindingOpponent");
    Object& bg = f.scene().create("Bg", &panel);
    Object& hidden = f.scene().create("Hidden");
    hidden.setTag("Coin");
    hidden.setActive(false);

    // The name search must give the object made first; "Coin" is also the tag of "Other", which
    // must not confuse a search by name.
    EXPECT_EQ(f.runtime.find("Coin"), &a);
    // A slash steps from a parent to its child, and a path whose last part is missing gives null
    // rather than the parent.
    EXPECT_EQ(f.runtime.find("FindingOpponent/Bg"), &bg);
    EXPECT_EQ(f.runtime.find("FindingOpponent/Nope"), nullptr);
    EXPECT_EQ(f.runtime.findWithTag("Coin"), &a);
    EXPECT_EQ(f.runtime.findAllWithTag("Coin"), (std::vector<Object*>{&a, &b}))
        << "inactive objects are not found by tag";
    // An inactive object is hidden from the search by name as well, not just from the one by tag.
    EXPECT_EQ(f.runtime.find("Hidden"), nullptr);
    EXPECT_EQ(panel.findChild("Bg"), &bg) << "a parent finds inactive children too";
}

TEST(Object, StaleReferenceIsDetectedAfterDestroy) {
    CoreFixture f;
    Object& o = f.scene().create("Puck");
    ObjectRef ref = o.ref();
    EXPECT_EQ(ref.get(), &o);
    f.runtime.destroy(o);
    EXPECT_TRUE(ref) << "still there until the end of the frame";
    f.step();
    EXPECT_FALSE(ref);
    // Created right after the slot was freed, when reuse is likely. The old reference must not
    // resolve to the newcomer even if both share a slot.
    Object& reused = f.scene().create("New");
    EXPECT_NE(ref.get(), &reused) << "a reused slot never answers an old reference";
}

TEST(Object, DestroyTakesChildrenAndIgnoresSecondRequest) {
    std::vector<std::string> log;  // outlives the fixture: teardown still reports onDestroy
    CoreFixture f;
    Object& p = f.scene().create("P");
    Object& c = f.scene().create("C", &p);
    c.addComponent<Recorder>(&log, "c");
    ObjectRef cref = c.ref();
    f.runtime.destroy(p);
    f.runtime.destroy(p);
    // The child is already doomed through its parent, so this asks for its destruction once more
    // by another way; onDestroy must still come just once.
    f.runtime.destroy(c);
    f.step();
    EXPECT_FALSE(cref);
    EXPECT_EQ(std::count(log.begin(), log.end(), "c:onDestroy"), 1);
}

TEST(Object, DelayedDestroyWaitsForGameTime) {
    CoreFixture f;
    Object& o = f.scene().create("Toast");
    ObjectRef ref = o.ref();
    f.runtime.destroy(o, 0.5f);
    // With frames of 1/60 s, 29 of them are 0.483 s and 31 are 0.517 s. The 30th falls right on
    // the limit, where float rounding would decide, so it is not checked.
    f.step(29);
    EXPECT_TRUE(ref);
    f.step(2);
    EXPECT_FALSE(ref);
}

TEST(Transform, WorldPositionFollowsParentRotationAndScale) {
    CoreFixture f;
    Object& p = f.scene().create("P");
    p.transform().setLocalPosition({1, 0, 0});
    p.transform().setLocalEulerAngles({0, 90, 0});
    p.transform().setLocalScale({2, 2, 2});
    Object& c = f.scene().create("C", &p);
    c.transform().setLocalPosition({0, 0, 1});
    // Scale comes first, then rotation, then the parent's position: (0,0,1) becomes (0,0,2), a
    // quarter turn about y makes it (2,0,0), and adding (1,0,0) gives (3,0,0).
    glm::vec3 w = c.transform().position();
    EXPECT_NEAR(w.x, 3.0f, 1e-5);
    EXPECT_NEAR(w.z, 0.0f, 1e-5);
    // Sets a world position, so the transform has to work back through the parent's place, turn
    // and scale to find the local one.
    c.transform().setPosition({0, 0, 0});
    EXPECT_NEAR(glm::length(c.transform().position()), 0.0f, 1e-5);
    for (glm::vec3 e : {glm::vec3(0, 0, 180), glm::vec3(90, 0, 0), glm::vec3(10, 200, 30)}) {
        glm::quat q = Transform::fromEuler(e);
        glm::quat back = Transform::fromEuler(Transform::toEuler(q));
        // Different angles can describe one rotation, so quaternions are compared instead; q and
        // -q are the same rotation too, hence the absolute value.
        EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.0f, 1e-4) << e.x << "," << e.y << "," << e.z;
    }
}

TEST(Object, RuntimeTeardownEndsEveryObjectLikeASceneSwitch) {
    std::vector<std::string> log;
    {
        CoreFixture f;
        f.scene().create("Board").addComponent<Recorder>(&log, "board");
        Object& hub = f.scene().create("Hub");
        hub.addComponent<Recorder>(&log, "hub");
        // Marks the hub to survive a scene switch; the end of the runtime must finish it all the
        // same.
        f.runtime.dontDestroyOnLoad(hub);
        f.step();
        // Drops the calls made so far, so what the log holds after the block comes from the
        // fixture's destruction alone.
        log.clear();
    }
    for (const char* who : {"board", "hub"}) {
        // Searching for the entries, rather than comparing the whole log, leaves the order between
        // the two objects open.
        EXPECT_NE(std::find(log.begin(), log.end(), std::string(who) + ":onDisable"), log.end())
            << who;
        EXPECT_NE(std::find(log.begin(), log.end(), std::string(who) + ":onDestroy"), log.end())
            << who;
    }
}
