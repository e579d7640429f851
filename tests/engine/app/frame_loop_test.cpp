#include <gtest/gtest.h>

#include "engine/app/frame_loop.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"

using namespace engine;

namespace {
struct Phases : Component {
    std::vector<std::string>* log;
    bool routineStarted = false;
    explicit Phases(std::vector<std::string>* l) : log(l) {}
    void call() { log->push_back("delayed"); }
    void start() override {
        invoke(&Phases::call, 0.0f);
        startRoutine(loop());
    }
    Routine loop() {
        for (;;) {
            co_await nextFrame();
            log->push_back("routine");
        }
    }
    void update() override { log->push_back("update"); }
    void lateUpdate() override { log->push_back("lateUpdate"); }
};
}  // namespace

TEST(FrameLoop, PhasesRunInTheDocumentedOrder) {
    Runtime rt;
    FrameLoop loop(rt);
    std::vector<std::string> log;
    loop.stages().physics = [&](float) { log.push_back("physics"); };
    loop.stages().input = [&] { log.push_back("input"); };
    loop.stages().tweens = [&](float, float) { log.push_back("tweens"); };
    loop.stages().render = [&] { log.push_back("render"); };
    Object& o = rt.activeScene().create("P");
    o.addComponent<Phases>(&log);
    loop.runFrame(1 / 60.0f);  // start schedules the call and the routine
    log.clear();
    loop.runFrame(1 / 60.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"physics", "input", "delayed", "update", "routine",
                                             "tweens", "lateUpdate", "render"}));
    EXPECT_EQ(rt.time().frameCount, 2u);
}

TEST(FrameLoop, TimeScaleScalesDeltaButNotUnscaledTime) {
    Runtime rt;
    FrameLoop loop(rt);
    float seen = -1.0f;
    loop.stages().physics = [&](float scaled) { seen = scaled; };
    rt.time().timeScale = 0.0f;
    for (int i = 0; i < 60; ++i) loop.runFrame(1 / 60.0f);
    EXPECT_EQ(seen, 0.0f);
    EXPECT_DOUBLE_EQ(rt.time().time, 0.0);
    EXPECT_NEAR(rt.time().unscaledTime, 1.0, 1e-5);
}
