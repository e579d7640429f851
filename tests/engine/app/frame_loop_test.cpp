/*
 * Runs FrameLoop with logging hooks and components to pin down the order of a frame's stages,
 * which time each hook receives, and that drawing can be switched off. The hooks and components of
 * the order test write to one shared log, so the log's order is the frame's order. The last test
 * uses a whole App and reads pixels back, to show that an object destroyed during update is
 * already missing from that frame's picture.
 */
#include "engine/app/frame_loop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "support/scratch.h"

using namespace engine;

namespace {
// Covers the four stages that reach components: the delayed call, the routine, update and
// lateUpdate. The log belongs to the test and is only pointed to.
struct Phases : Component {
    std::vector<std::string>* log;
    explicit Phases(std::vector<std::string>* l) : log(l) {}
    void call() { log->push_back("delayedCalls"); }
    void start() override {
        // A delay of zero still waits for the delayedCalls stage, so the call scheduled in the
        // first frame is logged in the second.
        invoke(&Phases::call, 0.0f);
        startRoutine(loop());
    }
    Routine loop() {
        for (;;) {
            // The wait comes before the entry, so the routine logs once for each time it is
            // resumed.
            co_await nextFrame();
            log->push_back("routines");
        }
    }
    void update() override { log->push_back("update"); }
    void lateUpdate() override { log->push_back("lateUpdate"); }
};

// Logs its own end: the end-of-frame stage is where deferred destroys are carried out.
struct DestroyWitness : Component {
    std::vector<std::string>* log;
    explicit DestroyWitness(std::vector<std::string>* l) : log(l) {}
    void onDestroy() override { log->push_back("endOfFrame"); }
};
}  // namespace

TEST(FrameLoop, StagesRunInTheListedOrder) {
    Runtime rt;
    FrameLoop loop(rt);
    std::vector<std::string> log;
    loop.stages().physics = [&](float) { log.push_back("physics"); };
    loop.stages().platform = [&](float) { log.push_back("platform"); };
    loop.stages().input = [&] { log.push_back("input"); };
    loop.stages().tweens = [&](float, float) { log.push_back("tweens"); };
    loop.stages().audio = [&](float) { log.push_back("audio"); };
    loop.stages().render = [&] { log.push_back("render"); };
    Object& o = rt.activeScene().create("P");
    o.addComponent<Phases>(&log);
    Object& doomed = rt.activeScene().create("Doomed");
    doomed.addComponent<DestroyWitness>(&log);
    // The first frame is a warm-up that lets start run; its entries are cleared so that the log
    // holds exactly one full frame.
    loop.runFrame(1 / 60.0f);  // start schedules the call and the routine
    log.clear();
    // The destroy is asked for before the frame begins, yet the witness must log only after audio,
    // which shows that it is deferred.
    rt.destroy(doomed);
    loop.runFrame(1 / 60.0f);

    const std::vector<std::string> expected{"physics", "platform",   "input",  "delayedCalls",
                                            "update",  "routines",   "tweens", "lateUpdate",
                                            "audio",   "endOfFrame", "render"};
    EXPECT_EQ(log, expected);
    // The list the loop walks says the same, with the clock first.
    std::vector<std::string> listed;
    for (FrameStage s : FrameLoop::order()) listed.emplace_back(stageName(s));
    // This has to stop the test, because front() on an empty list is undefined.
    ASSERT_FALSE(listed.empty());
    EXPECT_EQ(listed.front(), "clock");
    // The clock stage has no hook to log from, so it is checked by name and left out of the
    // comparison with the log.
    EXPECT_EQ(std::vector<std::string>(listed.begin() + 1, listed.end()), expected);
    EXPECT_EQ(rt.time().frameCount, 2u);
}

TEST(FrameLoop, HooksGetScaledAndUnscaledTimeAsTheirStagesSay) {
    Runtime rt;
    FrameLoop loop(rt);
    // Starting at -1 keeps a hook that was never called from passing as one that received a time
    // of 0.
    float physics = -1, platform = -1, tweensScaled = -1, tweensUnscaled = -1, audio = -1;
    loop.stages().physics = [&](float s) { physics = s; };
    loop.stages().platform = [&](float u) { platform = u; };
    loop.stages().tweens = [&](float s, float u) { tweensScaled = s, tweensUnscaled = u; };
    loop.stages().audio = [&](float u) { audio = u; };
    rt.time().timeScale = 0.0f;
    for (int i = 0; i < 60; ++i) loop.runFrame(1 / 60.0f);
    EXPECT_EQ(physics, 0.0f);
    EXPECT_EQ(tweensScaled, 0.0f);
    // Window events, service completions and sound go on through time scale 0.
    EXPECT_FLOAT_EQ(platform, 1 / 60.0f);
    EXPECT_FLOAT_EQ(tweensUnscaled, 1 / 60.0f);
    EXPECT_FLOAT_EQ(audio, 1 / 60.0f);
    EXPECT_DOUBLE_EQ(rt.time().time, 0.0);
    // Sixty steps of 1/60 make one second. The tolerance is there because 1/60 has no exact float
    // value and the error adds up.
    EXPECT_NEAR(rt.time().unscaledTime, 1.0, 1e-5);
}

TEST(FrameLoop, RenderStageCanBeLeftOut) {
    Runtime rt;
    FrameLoop loop(rt);
    int drawn = 0;
    loop.stages().render = [&] { ++drawn; };
    loop.runFrame(1 / 60.0f);
    loop.setRenderEnabled(false);
    loop.runFrame(1 / 60.0f);
    loop.setRenderEnabled(true);
    loop.runFrame(1 / 60.0f);
    // Three frames ran, and only the middle one left the render hook out.
    EXPECT_EQ(drawn, 2);
}

namespace {
// Destroys its object in the update of a chosen frame.
struct DestroyInUpdate : Component {
    std::uint64_t frame;
    explicit DestroyInUpdate(std::uint64_t f) : frame(f) {}
    void update() override {
        Runtime& rt = Runtime::instance();
        // The clock is the first stage, so by update the count already includes the current frame.
        // The number must therefore be one above the count read before the step.
        if (rt.time().frameCount == frame) rt.destroy(object());
    }
};

struct PictureCase {
    const char* what;
    bool ui;  // an interface element, or a sprite on the board
};

// gtest finds this by argument lookup and prints the case's name in failure messages instead of
// its raw bytes.
void PrintTo(const PictureCase& c, std::ostream* os) {
    *os << c.what;
}

class DestroyedBeforeDraw : public ::testing::TestWithParam<PictureCase> {};

// Thresholds instead of exact values leave room for small differences in the drawn colour.
bool isRed(Color c) {
    return c.r > 0.9f && c.g < 0.1f && c.b < 0.1f;
}
}  // namespace

// A whole App, so the frame is the one the game runs: an object destroyed during update is gone
// from that very frame's picture, not one frame later.
TEST_P(DestroyedBeforeDraw, ObjectDestroyedDuringUpdateIsNotInThatFramesPicture) {
    scratch::TempDir dir("frame-loop");
    AppConfig config;
    config.headless = true;
    config.width = config.height = 200;
    config.dataDir = dir.path();
    config.audio = false;
    App app(config);
    Runtime& rt = app.runtime();
    Object& cam = rt.createObject("Main Camera");
    cam.setTag("MainCamera");
    // The camera stands above the origin and looks straight down, so the board piece at the origin
    // lands in the middle of the 200 by 200 picture, at the pixel read below. The black background
    // makes a missing object read as not red.
    cam.transform().setPosition({0, 10, 0});
    cam.transform().setEulerAngles({90, 0, 0});
    cam.addComponent<Camera>().backgroundColor = Color::rgb(0x000000);

    Object* target = nullptr;
    if (GetParam().ui) {
        target = &rt.createObject("Panel");
        auto& r = target->addComponent<RectTransform>();
        // With both anchors on the same point the panel does not stretch with its parent, and its
        // size is sizeDelta itself.
        r.anchorMin = r.anchorMax = {0.5f, 0.5f};
        r.sizeDelta = {80, 80};
        target->addComponent<Image>().color = Color::rgb(0xFF0000);
    } else {
        target = &rt.createObject("Piece");
        auto& s = target->addComponent<SpriteRenderer>();
        s.size = {4, 4};
        s.color = Color::rgb(0xFF0000);
    }
    app.step(2);
    // Without this check the final one would also pass for an object that was never drawn.
    ASSERT_TRUE(isRed(app.renderer().readPixel(100, 100))) << "drawn while it lives";

    target->addComponent<DestroyInUpdate>(rt.time().frameCount + 1);
    // After the step the plain pointer may no longer be used; the reference can still be asked
    // whether the object lives.
    ObjectRef ref(target);
    app.step(1);
    EXPECT_FALSE(ref) << "destroyed at the end of the frame it asked in";
    EXPECT_FALSE(isRed(app.renderer().readPixel(100, 100))) << "still in that frame's picture";
}

// The description doubles as the test's name, so it must be unique and made of letters and digits
// only.
INSTANTIATE_TEST_SUITE_P(Pictures, DestroyedBeforeDraw,
                         ::testing::Values(PictureCase{"interface", true},
                                           PictureCase{"board", false}),
                         [](const auto& info) { return std::string(info.param.what); });
