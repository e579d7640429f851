// The drag table of slider.h, and value events set from code.
#include "engine/ui/slider.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "ui_test_support.h"

namespace engine {
namespace {

using testing::UiWorld;

// A 0..10 slider 800 reference pixels wide (400 window pixels: x 70..470), its handle 80 wide.
struct SliderWorld {
    // Members are built in declaration order, so the world has to come first: every initializer
    // below it creates an object in it or adds to one.
    UiWorld w;
    Object& obj = w.element("Slider", nullptr, {0.5f, 0.5f}, {0, 0}, {800, 60});
    Slider& slider = obj.addComponent<Slider>();
    // Nothing here hands the three panels to the slider, yet the drag table expects it to move the
    // fill and the handle. Keep their names and their parent as they are.
    Object& background = w.panel("Background", &obj, {0, 0}, {0, 0}, {0, 0}, Color::rgb(0x4A2912));
    Object& fill = w.panel("Fill", &obj, {0, 0}, {0, 0}, {0, 0}, Color::rgb(0xF5B700));
    Object& handle = w.panel("Handle", &obj, {0.5f, 0.5f}, {0, 0}, {80, 100}, Color::white());
    std::vector<float> events;
    SliderWorld() {
        background.getComponent<RectTransform>()->stretch();
        auto* f = fill.getComponent<RectTransform>();
        f->stretch();
        slider.minValue = 0;
        slider.maxValue = 10;
        // Set after the range, so that 5 is the middle of 0..10 and a test can move the value both
        // ways.
        slider.setValueWithoutNotify(5);
        // The listener holds this world's address, so a SliderWorld must stay where it was built.
        // It is added after the setup, which keeps the list empty at the start of a test.
        slider.onValueChanged.addListener([this](float v) { events.push_back(v); });
    }
    // Window x of a share of the track: 0.25 gives 170 and 0.75 gives 370. Shares above 1 lie past
    // the right end at 470.
    static float x(float share) { return 70.0f + 400.0f * share; }
};

enum class Act { Down, Move, Hold, Up };
struct Row {
    int frame;
    Act act;
    float x;
    float value;
    std::vector<float> events;  // fired during this frame
};

TEST(Slider, FollowsTheDragTable) {
    SliderWorld s;
    const float y = 480;
    // A press beside the handle jumps to the finger: at 5 the handle covers x 250..290, and the
    // press at 170 gives 2.5. A press on the handle keeps its distance instead: in frame 6 the
    // handle covers 450..490, the finger is at 480, and those 10 pixels are taken off again in
    // frame 7, so 380 counts as 370, which is 7.5. Frames 3 and 4 both clamp to 10, so only the
    // first fires.
    const Row table[] = {
        {1, Act::Down, SliderWorld::x(0.25f), 2.5f, {2.5f}},
        {2, Act::Move, SliderWorld::x(0.75f), 7.5f, {7.5f}},
        {3, Act::Move, SliderWorld::x(1.5f), 10.0f, {10.0f}},
        {4, Act::Move, SliderWorld::x(1.6f), 10.0f, {}},
        {5, Act::Up, SliderWorld::x(1.6f), 10.0f, {}},
        {6, Act::Down, SliderWorld::x(1.0f) + 10.0f, 10.0f, {}},
        {7, Act::Move, SliderWorld::x(0.75f) + 10.0f, 7.5f, {7.5f}},
    };
    for (const Row& r : table) {
        SCOPED_TRACE(::testing::Message() << "frame " << r.frame);
        // Cleared per row, so the comparison below sees this frame's events alone and a second
        // event in one frame fails it.
        s.events.clear();
        if (r.act == Act::Down) s.w.input.pointerDown(r.x, y);
        if (r.act == Act::Move) s.w.input.pointerMove(r.x, y);
        if (r.act == Act::Up) s.w.input.pointerUp(r.x, y);
        // The step dispatches the pointer input, so the value is read only after it.
        s.w.step();
        EXPECT_FLOAT_EQ(s.slider.value(), r.value);
        EXPECT_EQ(s.events, r.events);
    }
    // The fill covers the left three quarters, the handle sits at 3/4.
    EXPECT_FLOAT_EQ(s.fill.getComponent<RectTransform>()->anchorMax.x, 0.75f);
    // Both checks rest on the last row, which leaves the value at 7.5.
    EXPECT_NEAR(s.handle.getComponent<RectTransform>()->position().x, SliderWorld::x(0.75f), 0.01f);
}

// From 5, the first 3 fires and the second does not. 42 fires as 10, so the following 10 is no
// change, and the silent 1 moves the value without an event.
TEST(Slider, ValueSetByCodeFiresOnlyWhenItChanges) {
    SliderWorld s;
    s.slider.setValue(3);
    s.slider.setValue(3);
    s.slider.setValue(42);  // clamped to 10
    s.slider.setValue(10);
    s.slider.setValueWithoutNotify(1);
    EXPECT_EQ(s.events, (std::vector<float>{3, 10}));
    EXPECT_FLOAT_EQ(s.slider.value(), 1);
}

TEST(Slider, AValueOrAPointThatIsNoNumberChangesNothing) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    SliderWorld s;
    // Infinity is refused like NaN, not clamped to an end of the range: the value has to stay 5,
    // not become 10 or 0.
    for (const float v : {nan, inf, -inf}) {
        s.slider.setValue(v);
        s.slider.setValueWithoutNotify(v);
    }
    // The handlers are called directly, so the slider itself has to turn down such points,
    // whatever the input path would do with them.
    s.slider.onPointerDown(PointerEvent{.screen = {nan, 480}});
    s.slider.onPointerDrag(PointerEvent{.screen = {inf, 480}});
    s.slider.onPointerDrag(PointerEvent{.screen = {SliderWorld::x(0.5f), -inf}});
    EXPECT_FLOAT_EQ(s.slider.value(), 5);
    EXPECT_TRUE(s.events.empty());
    EXPECT_FLOAT_EQ(s.fill.getComponent<RectTransform>()->anchorMax.x, 0.5f);
    // A real point afterwards still moves it.
    s.slider.onPointerDown(PointerEvent{.screen = {SliderWorld::x(0.75f), 480}});
    EXPECT_FLOAT_EQ(s.slider.value(), 7.5f);
}

TEST(Slider, NonInteractableIgnoresTheFingerButNotCode) {
    SliderWorld s;
    s.slider.interactable = false;
    s.w.input.pointerDown(SliderWorld::x(0.1f), 480);
    s.w.input.pointerMove(SliderWorld::x(0.9f), 480);
    s.w.step();
    EXPECT_FLOAT_EQ(s.slider.value(), 5);
    // The flag stops pointer input only: a value set from code is still taken and still fires its
    // event.
    s.slider.setValue(2);
    EXPECT_EQ(s.events, (std::vector<float>{2}));
}

TEST(Slider, StopsFollowingWhenTurnedOffMidDrag) {
    SliderWorld s;
    // The press lands on the centre of the handle at 5, so it changes nothing by itself. Without
    // the flag the later move to 430 would give 9.
    s.w.input.pointerDown(SliderWorld::x(0.5f), 480);
    s.w.step();
    s.slider.interactable = false;
    s.w.input.pointerMove(SliderWorld::x(0.9f), 480);
    s.w.step();
    EXPECT_FLOAT_EQ(s.slider.value(), 5);
}

TEST(Slider, TurnedPanelDragsInItsOwnDirection) {
    // Player 2's slider sits under a parent turned by 180°: dragging right lowers the value.
    SliderWorld s;
    s.obj.transform().setLocalEulerAngles({0, 0, 180});
    // The turn is around the centre at x 270. The press at 170 is 100 pixels left of it on screen,
    // which is 100 to the right along the slider's own axis: share 0.75, value 7.5.
    s.w.input.pointerDown(SliderWorld::x(0.25f), 480);
    s.w.step();
    EXPECT_FLOAT_EQ(s.slider.value(), 7.5f);
}

}  // namespace
}  // namespace engine
