// The press / hold / release table of button.h, frame by frame.
#include "engine/ui/button.h"

#include <gtest/gtest.h>

#include "ui_test_support.h"

namespace engine {
namespace {

using testing::UiWorld;

enum class Act { Down, Hold, Move, Up };

// `run` reads only `act` and `at`; `frame` is for the trace, and the rest are expectations that
// the table test alone compares, so rows passed to `run` elsewhere do not check them.
struct Row {
    int frame;
    Act act;
    glm::vec2 at;
    bool pressed;
    int downs, ups, clicks;  // totals after the frame
};

struct ButtonWorld {
    UiWorld w;
    Object& obj = w.panel("Play", nullptr, {0.5f, 0.5f}, {0, 0}, {400, 200}, Color::rgb(0x2ECC71));
    Button& button = obj.addComponent<Button>();
    int downs = 0, ups = 0, clicks = 0;
    // The listeners capture `this`, so a ButtonWorld must stay where it was built.
    ButtonWorld() {
        button.onDown.addListener([this] { ++downs; });
        button.onUp.addListener([this] { ++ups; });
        button.onClick.addListener([this] { ++clicks; });
    }
    void run(const Row& r) {
        if (r.act == Act::Down) w.input.pointerDown(r.at.x, r.at.y);
        if (r.act == Act::Move) w.input.pointerMove(r.at.x, r.at.y);
        if (r.act == Act::Up) w.input.pointerUp(r.at.x, r.at.y);
        w.step();
    }
};

// On screen the button is half its given size, x 170..370 and y 430..530; `kOver` is its centre.
constexpr glm::vec2 kOver{270, 480}, kOff{60, 900};

TEST(Button, FollowsThePressHoldReleaseTable) {
    // Sliding off in frame 3 clears the pressed state without an up, and returning in frame 4
    // restores it without a second down. The release off the button in frame 7 counts as an up but
    // gives no click.
    const Row table[] = {
        {1, Act::Down, kOver, true, 1, 0, 0}, {2, Act::Hold, kOver, true, 1, 0, 0},
        {3, Act::Move, kOff, false, 1, 0, 0}, {4, Act::Move, kOver, true, 1, 0, 0},
        {5, Act::Up, kOver, false, 1, 1, 1},  {6, Act::Down, kOver, true, 2, 1, 1},
        {7, Act::Up, kOff, false, 2, 2, 1},
    };
    ButtonWorld b;
    for (const Row& r : table) {
        SCOPED_TRACE(::testing::Message() << "frame " << r.frame);
        b.run(r);
        EXPECT_EQ(b.button.isPressed(), r.pressed);
        EXPECT_EQ(b.downs, r.downs);
        EXPECT_EQ(b.ups, r.ups);
        EXPECT_EQ(b.clicks, r.clicks);
    }
}

TEST(Button, TurnedOffWhileHeldGivesNoClick) {
    ButtonWorld b;
    b.run({1, Act::Down, kOver, true, 1, 0, 0});
    b.button.interactable = false;
    b.run({2, Act::Up, kOver, false, 1, 1, 0});
    EXPECT_EQ(b.clicks, 0);
}

TEST(Button, PressedTintShowsOnScreen) {
    ButtonWorld b;
    b.w.step();
    const Color normal = b.w.renderer.readPixel(270, 480);
    b.run({1, Act::Down, kOver, true, 1, 0, 0});
    const Color pressed = b.w.renderer.readPixel(270, 480);
    // Green is the strongest channel of 0x2ECC71, so the darker tint shows clearest there; one
    // frame must be enough.
    EXPECT_LT(pressed.g, normal.g - 0.1f);
    b.run({2, Act::Up, kOver, false, 1, 1, 1});
    EXPECT_NEAR(b.w.renderer.readPixel(270, 480).g, normal.g, 0.01f);
}

TEST(Button, ListenerEndsWithItsOwner) {
    ButtonWorld b;
    Object& screen = b.w.rt.createObject("Popup");
    int popupClicks = 0;
    b.button.onClick.addListener(screen, [&] { ++popupClicks; });
    b.run({1, Act::Down, kOver, true, 1, 0, 0});
    b.run({2, Act::Up, kOver, false, 1, 1, 1});
    EXPECT_EQ(popupClicks, 1);
    b.w.rt.destroy(screen);
    b.w.step();  // destroyed at the end of this frame
    b.run({3, Act::Down, kOver, true, 2, 1, 1});
    b.run({4, Act::Up, kOver, false, 2, 2, 2});
    EXPECT_EQ(popupClicks, 1);
    EXPECT_EQ(b.clicks, 2);
    // Only the listener from ButtonWorld is left: the one tied to `screen` is removed, not merely
    // skipped.
    EXPECT_EQ(b.button.onClick.listenerCount(), 1u);
}

}  // namespace
}  // namespace engine
