/*
 * Checks when routines resume, when they end and what stops them. A component's routines record
 * the frame number at which they run, and the tests compare those numbers with the frames stepped.
 * The handle returned by startRoutine tells whether a routine finished or was aborted.
 */
#include <gtest/gtest.h>

#include "core_fixture.h"

using namespace engine;
using coretest::CoreFixture;

namespace {
struct Mover : Component {
    std::vector<std::uint64_t> frames;
    int steps = 0;
    Routine walk(int n) {
        for (int i = 0; i < n; ++i) {
            frames.push_back(Runtime::instance().time().frameCount);
            co_await nextFrame();
        }
        // Reached only after the last await has resumed, so an aborted walk leaves steps at 0.
        steps = n;
    }
    Routine wait(float s) {
        co_await seconds(s);
        frames.push_back(Runtime::instance().time().frameCount);
    }
    Routine waitReal(float s) {
        co_await realSeconds(s);
        frames.push_back(Runtime::instance().time().frameCount);
    }
};
}  // namespace

TEST(Routine, RunsToFirstAwaitAtOnceThenOncePerFrame) {
    CoreFixture f;
    auto& m = f.scene().create("M").addComponent<Mover>();
    f.step();  // frame 1
    RoutineHandle h = m.startRoutine(m.walk(3));
    EXPECT_EQ(m.frames, (std::vector<std::uint64_t>{1}));
    EXPECT_TRUE(h.running());
    // Walking three steps takes three more frames: frames 2 and 3 record their numbers, and frame
    // 4 resumes the last await and finishes.
    f.step(3);
    EXPECT_EQ(m.frames, (std::vector<std::uint64_t>{1, 2, 3}));
    EXPECT_EQ(h.status(), RoutineStatus::Finished);
    EXPECT_EQ(m.steps, 3);
}

TEST(Routine, StopsWhenObjectDeactivatedAndCannotStartOnInactiveObject) {
    CoreFixture f;
    Object& o = f.scene().create("M");
    auto& m = o.addComponent<Mover>();
    RoutineHandle h = m.startRoutine(m.walk(100));
    f.step(2);
    o.setActive(false);
    EXPECT_EQ(h.status(), RoutineStatus::Aborted);
    o.setActive(true);
    f.step(5);
    // One entry from the start itself and one for each of the two frames; the five frames after
    // reactivation add none.
    EXPECT_EQ(m.frames.size(), 3u) << "an aborted routine never resumes";
    o.setActive(false);
    RoutineHandle refused = m.startRoutine(m.walk(1));
    // A refused routine does not run even to its first await, or walk(1) would have added a fourth
    // entry.
    EXPECT_EQ(refused.status(), RoutineStatus::Aborted);
    EXPECT_EQ(m.frames.size(), 3u);
}

TEST(Routine, WaitsTableScaledAndUnscaled) {
    struct Case {
        const char* what;
        float timeScale;
        bool real;
        int framesUntilResume;  // -1: never within 120 frames
    };
    for (Case c : {Case{"scaled 0.5 s", 1.0f, false, 30}, Case{"scaled, frozen", 0.0f, false, -1},
                   Case{"real 0.5 s, frozen game", 0.0f, true, 30},
                   Case{"scaled half speed", 0.5f, false, 60}}) {
        CoreFixture f;
        auto& m = f.scene().create("M").addComponent<Mover>();
        f.runtime.time().timeScale = c.timeScale;
        m.startRoutine(c.real ? m.waitReal(0.5f) : m.wait(0.5f));
        f.step(120);
        if (c.framesUntilResume < 0) {
            EXPECT_TRUE(m.frames.empty()) << c.what;
        } else {
            ASSERT_EQ(m.frames.size(), 1u) << c.what;
            EXPECT_NEAR(static_cast<double>(m.frames[0]), c.framesUntilResume, 1.0) << c.what;
        }
    }
}

TEST(Routine, DestroyedOwnerEndsItsRoutines) {
    CoreFixture f;
    Object& o = f.scene().create("M");
    auto& m = o.addComponent<Mover>();
    RoutineHandle h = m.startRoutine(m.walk(100));
    f.runtime.destroy(o);
    f.step(3);
    EXPECT_EQ(h.status(), RoutineStatus::Aborted);
    EXPECT_EQ(f.runtime.runningRoutines(), 0u);
}
