// One pointer path for mouse, touch and the automation driver.
#include "engine/render/input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/render/camera.h"

namespace engine {
namespace {

// Writes down what reaches the object, in order of arrival, as text such as "down 270,680". The
// casts cut off fractions, so the tests compare whole pixels.
struct Log : Component, PointerDragHandler {
    std::vector<std::string> events;
    void onPointerDown(const PointerEvent& e) override { events.push_back("down " + where(e)); }
    void onPointerDrag(const PointerEvent& e) override { events.push_back("drag " + where(e)); }
    void onPointerUp(const PointerEvent& e) override { events.push_back("up " + where(e)); }
    static std::string where(const PointerEvent& e) {
        return std::to_string(static_cast<int>(e.screen.x)) + "," +
               std::to_string(static_cast<int>(e.screen.y));
    }
};

struct InputWorld {
    Runtime rt;
    Input input;
    Object& cam = rt.createObject("Main Camera");
    Object& striker = rt.createObject("Striker");
    Log& log = striker.addComponent<Log>();
    InputWorld() {
        rt.input = &input;
        cam.setTag("MainCamera");
        cam.transform().setPosition({0, 10, 0});
        cam.transform().setEulerAngles({90, 0, 0});
        cam.addComponent<Camera>().orthographicSize = 4.8f;  // 100 px per unit
        striker.transform().setPosition({0, 0, -2});         // screen (270, 680)
        striker.addComponent<TouchArea>(0.3f);
    }
    // Members are destroyed in reverse order, so input goes before rt. Clearing the pointer here
    // keeps the runtime from holding a dead Input while it is torn down.
    ~InputWorld() { rt.input = nullptr; }
};

TEST(Input, EventsWaitForDispatch) {
    InputWorld w;
    w.input.pointerDown(270, 680);
    // Up to dispatch the press is merely queued: neither the handlers nor the pointer state show
    // it.
    EXPECT_TRUE(w.log.events.empty());
    EXPECT_FALSE(w.input.isPointerDown());
    w.input.dispatch();
    EXPECT_EQ(w.log.events, (std::vector<std::string>{"down 270,680"}));
    EXPECT_TRUE(w.input.isPointerDown());
    EXPECT_TRUE(w.input.pressedThisFrame());
    const glm::vec3 p = w.input.pointerWorld();
    // The pointer is 200 px below the middle of the screen, which is (480 - 680) / 100 = -2 along
    // z.
    EXPECT_NEAR(p.z, -2.0f, 1e-4f);
    // A dispatch with nothing queued still starts a new frame, and that ends pressedThisFrame.
    w.input.dispatch();
    EXPECT_FALSE(w.input.pressedThisFrame());
}

// A pointer at no number is no touch: it is dropped before anything sees it, and the pointer keeps
// the last real place, so nothing turned from screen to world becomes a NaN.
TEST(Input, PointerEventsThatAreNoNumberAreDropped) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    InputWorld w;
    w.input.pointerDown(270, 680);
    // A single bad coordinate is enough to drop an event, so (nan, 700) does not move the pointer
    // to y = 700 either.
    w.input.pointerMove(nan, 700);
    w.input.pointerMove(270, inf);
    w.input.pointerMove(-inf, -inf);
    w.input.pointerUp(nan, nan);
    w.input.dispatch();
    EXPECT_EQ(w.log.events, (std::vector<std::string>{"down 270,680"}));
    EXPECT_TRUE(w.input.isPointerDown()) << "the release at no place was not a release";
    const glm::vec3 p = w.input.pointerWorld();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.z));
    EXPECT_NEAR(p.z, -2.0f, 1e-4f);
    // The press is still open after the dropped release, so a release with real coordinates ends
    // it and reaches the same object.
    w.input.pointerUp(270, 690);
    w.input.dispatch();
    EXPECT_EQ(w.log.events.back(), "up 270,690");
}

TEST(Input, DragsAndReleaseGoToThePressedObject) {
    InputWorld w;
    w.input.pointerMove(270, 680);  // hovering reaches nobody
    // The press is 5 px off the striker's centre on both axes, or 0.05 units, so it still hits the
    // touch area of 0.3.
    w.input.pointerDown(275, 685);
    w.input.pointerMove(270, 800);
    // This point is far outside the touch area. The drag still goes to the striker, because the
    // press chose the receiver and later positions do not choose again.
    w.input.pointerMove(100, 900);
    w.input.pointerUp(100, 900);
    // Passing over the striker after the release is hovering again, so the expected list ends with
    // the "up".
    w.input.pointerMove(270, 680);
    w.input.dispatch();
    EXPECT_EQ(w.log.events, (std::vector<std::string>{"down 275,685", "drag 270,800",
                                                      "drag 100,900", "up 100,900"}));
    EXPECT_TRUE(w.input.releasedThisFrame());
    // The release clears the current target, while the last one stays readable afterwards.
    EXPECT_EQ(w.input.pressTarget(), nullptr);
    EXPECT_EQ(w.input.lastPressTarget(), &w.striker);
}

TEST(Input, InterfaceComesFirst) {
    InputWorld w;
    Object& button = w.rt.createObject("Button");
    Log& buttonLog = button.addComponent<Log>();
    struct Case {
        UiHit hit;
        bool worldGetsIt;
        bool buttonGetsIt;
    };
    // A hit with an object sends the events to that object. A hit with no object but the flag set
    // swallows them, so neither log grows. With neither, the press goes on to the world and finds
    // the striker.
    for (const Case& c : {Case{{&button, false}, false, true}, Case{{nullptr, true}, false, false},
                          Case{{nullptr, false}, true, false}}) {
        w.log.events.clear();
        buttonLog.events.clear();
        // The picker holds c by reference, so the dispatch that calls it has to run within the
        // same pass of the loop.
        w.input.setUiPicker([&](glm::vec2) { return c.hit; });
        w.input.pointerDown(270, 680);
        w.input.pointerUp(270, 680);
        w.input.dispatch();
        // Two events are one whole tap, a down and an up, so the release must follow the same
        // route as the press.
        EXPECT_EQ(w.log.events.size(), c.worldGetsIt ? 2u : 0u);
        EXPECT_EQ(buttonLog.events.size(), c.buttonGetsIt ? 2u : 0u);
    }
}

TEST(Input, SecondFingerOnlyCounts) {
    InputWorld w;
    // The last argument tells the fingers apart. Finger 1 presses first and leads; finger 2 raises
    // the touch count but neither moves the pointer nor reaches a handler.
    w.input.pointerDown(270, 680, 1);
    w.input.pointerDown(10, 10, 2);
    w.input.pointerMove(20, 20, 2);
    w.input.dispatch();
    EXPECT_EQ(w.input.touchCount(), 2);
    EXPECT_EQ(w.input.pointerPosition(), glm::vec2(270, 680));
    // Lifting the second finger lowers the count to 1 and must not release the press that the
    // first one still holds.
    w.input.pointerUp(20, 20, 2);
    w.input.dispatch();
    EXPECT_EQ(w.input.touchCount(), 1);
    EXPECT_TRUE(w.input.isPointerDown());
    w.input.pointerUp(270, 680, 1);
    w.input.dispatch();
    EXPECT_EQ(w.log.events, (std::vector<std::string>{"down 270,680", "up 270,680"}));
    EXPECT_EQ(w.input.touchCount(), 0);
}

TEST(Input, PressingOnAnObjectThatIsGoneIsHarmless) {
    InputWorld w;
    w.input.pointerDown(270, 680);
    w.input.dispatch();
    // The striker goes away while it is the press target, and endFrame runs before the move and
    // release are sent. The log was a component of the striker, so the checks from here on read
    // the input alone.
    w.rt.destroy(w.striker);
    w.rt.endFrame();
    w.input.pointerMove(200, 600);
    w.input.pointerUp(200, 600);
    w.input.dispatch();
    EXPECT_EQ(w.input.pressTarget(), nullptr);
    EXPECT_FALSE(w.input.isPointerDown());
}

TEST(Input, SystemEventsGiveOneTapPerTouch) {
    InputWorld w;
    using K = Input::SystemPointer;
    struct Step {
        const char* name;
        K kind;
        bool touch, synthesized;
        std::vector<std::string> events;
    };
    // The steps share one world, so their order matters: the drag in the last step needs the press
    // in the step before it. Made-up events are dropped in both directions, from touch to mouse
    // and from mouse to touch, so one physical tap is not reported twice.
    const Step steps[] = {
        {"mouse made up from a touch", K::Down, false, true, {}},
        {"its release", K::Up, false, true, {}},
        {"real touch", K::Down, true, false, {"down 270,680"}},
        {"real touch lifted", K::Up, true, false, {"up 270,680"}},
        {"touch made up from the mouse", K::Down, true, true, {}},
        {"real mouse", K::Down, false, false, {"down 270,680"}},
        {"real mouse drag", K::Move, false, false, {"drag 270,680"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        w.log.events.clear();
        w.input.systemPointer(s.kind, s.touch, s.synthesized, {270, 680}, 3);
        w.input.dispatch();
        EXPECT_EQ(w.log.events, s.events);
    }
    // The real mouse is still held after the last step and counts as one touch. A made-up press
    // that had slipped through would show up here as well.
    EXPECT_EQ(w.input.touchCount(), 1);
}

TEST(Input, BackKeyLastsOneFrame) {
    InputWorld w;
    w.input.pressBack();
    // The key press is queued like the pointer events: one dispatch makes it visible and the next
    // takes it away.
    w.input.dispatch();
    EXPECT_TRUE(w.input.backPressed());
    w.input.dispatch();
    EXPECT_FALSE(w.input.backPressed());
}

}  // namespace
}  // namespace engine
