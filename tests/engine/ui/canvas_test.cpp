// Pointer routing through the canvas: who gets a press, and what the world behind still gets.
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/outline.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/shadow.h"
#include "engine/ui/text.h"
#include "ui_test_support.h"

namespace engine {
namespace {

using testing::UiWorld;

// Counts what reaches an object.
class PressProbe : public Component {
  public:
    int downs = 0, ups = 0;
    void onPointerDown(const PointerEvent&) override { ++downs; }
    void onPointerUp(const PointerEvent&) override { ++ups; }
};

struct TwoButtons {
    UiWorld w;
    // Two overlapping buttons in the middle of the screen; `top` is drawn last.
    Object& bottom =
        w.panel("Bottom", nullptr, {0.5f, 0.5f}, {0, 0}, {600, 400}, Color::rgb(0x3498DB));
    // 300×200 reference pixels are 150×100 on screen: x 195..345, y 430..530, wholly inside
    // `bottom`.
    Object& top = w.panel("Top", nullptr, {0.5f, 0.5f}, {0, 0}, {300, 200}, Color::rgb(0x2ECC71));
    Button& bottomButton = bottom.addComponent<Button>();
    Button& topButton = top.addComponent<Button>();
    PressProbe& bottomProbe = bottom.addComponent<PressProbe>();
    PressProbe& topProbe = top.addComponent<PressProbe>();

    // Press and release fall in separate frames, so the control sees a held press between them.
    void tap(float x, float y) {
        w.input.pointerDown(x, y);
        w.step();
        w.input.pointerUp(x, y);
        w.step();
    }
};

struct Routing : ::testing::Test, TwoButtons {};

TEST_F(Routing, TopMostInteractableElementWins) {
    int topClicks = 0, bottomClicks = 0;
    topButton.onClick.addListener([&] { ++topClicks; });
    bottomButton.onClick.addListener([&] { ++bottomClicks; });
    tap(270, 480);
    EXPECT_EQ(topClicks, 1);
    EXPECT_EQ(bottomClicks, 0);
    // The probe sits beside the covered button, so it shows that the press itself never got there,
    // not just that no click came of it.
    EXPECT_EQ(bottomProbe.downs, 0);
    // Outside the top button but inside the bottom one (bottom is 300×200 px on screen).
    tap(140, 400);
    EXPECT_EQ(topClicks, 1);
    EXPECT_EQ(bottomClicks, 1);
}

TEST(RoutingCases, NonInteractableControlLetsThePressThrough) {
    struct Case {
        const char* name;
        // A plain function pointer, so each row can hold its change until the case's own
        // TwoButtons exists.
        void (*disable)(TwoButtons&);
    };
    const Case cases[] = {
        {"switch off", [](TwoButtons& r) { r.topButton.interactable = false; }},
        {"group not interactable",
         [](TwoButtons& r) { r.top.addComponent<CanvasGroup>().interactable = false; }},
        {"group lets presses through",
         [](TwoButtons& r) { r.top.addComponent<CanvasGroup>().blocksRaycasts = false; }},
        {"hidden", [](TwoButtons& r) { r.top.setActive(false); }},
        {"group fully transparent",
         [](TwoButtons& r) { r.top.addComponent<CanvasGroup>().alpha = 0.0f; }},
        {"shrunk to nothing",
         [](TwoButtons& r) { r.top.transform().setLocalScale(glm::vec3(0.0f)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TwoButtons r;
        c.disable(r);
        int bottomClicks = 0;
        r.bottomButton.onClick.addListener([&] { ++bottomClicks; });
        r.tap(270, 480);
        // The press must fall through as a whole: nothing reaches `top`, and `bottom` gets the
        // down, the up and the click.
        EXPECT_EQ(bottomClicks, 1);
        EXPECT_EQ(r.topProbe.downs, 0);
        EXPECT_EQ(r.bottomProbe.downs, 1);
        EXPECT_EQ(r.bottomProbe.ups, 1);
    }
}

TEST_F(Routing, ChildGraphicOfAButtonPressesTheButton) {
    Object& label = w.element("Label", &top, {0.5f, 0.5f}, {0, 0}, {200, 80});
    // Texts are no press targets by default, so this has to be turned on for the label to be hit;
    // having no Button of its own, it passes the press on to its parent's.
    label.addComponent<Text>("PLAY").raycastTarget = true;
    int clicks = 0;
    topButton.onClick.addListener([&] { ++clicks; });
    tap(270, 480);
    EXPECT_EQ(clicks, 1);
}

TEST_F(Routing, TextsAreNotTargetsUnlessAsked) {
    // Covers 500×500 px on screen and is created after the buttons, so it would take the press if
    // texts were targets by default.
    Object& label = w.element("Label", nullptr, {0.5f, 0.5f}, {0, 0}, {1000, 1000});
    label.addComponent<Text>("over everything");
    int clicks = 0;
    topButton.onClick.addListener([&] { ++clicks; });
    tap(270, 480);
    EXPECT_EQ(clicks, 1);
}

struct WorldBehind : ::testing::Test {
    UiWorld w;
    Object& cam = w.rt.createObject("Main Camera");
    Object& piece = w.rt.createObject("Piece");
    PressProbe* probe = nullptr;
    void SetUp() override {
        cam.setTag("MainCamera");
        cam.transform().setPosition({0, 10, 0});
        cam.transform().setEulerAngles({90, 0, 0});
        cam.addComponent<Camera>().orthographicSize = 4.8f;  // 100 px per unit on 960 px
        // 9.6 units of height over 960 px give 100 px per unit. The camera looks straight down, so
        // x = 1, z = 1 is 100 px right of and above the centre: (270 + 100, 480 - 100).
        piece.transform().setPosition({1, 0, 1});            // screen (370, 380)
        piece.addComponent<TouchArea>(0.5f);
        probe = &piece.addComponent<PressProbe>();
    }
};

TEST_F(WorldBehind, TouchAreaGetsDownAndUpWhenNoElementCoversIt) {
    w.input.pointerDown(370, 380);
    w.step();
    EXPECT_EQ(probe->downs, 1);
    EXPECT_EQ(w.input.pressTarget(), &piece);
    // The release goes to the object that got the press, wherever it happens.
    w.input.pointerMove(10, 10);
    w.input.pointerUp(10, 10);
    w.step();
    EXPECT_EQ(probe->ups, 1);
    // A press beside the area reaches nothing.
    w.input.pointerDown(370 + 60, 380);
    // 60 px is 0.6 units, more than the 0.5 the TouchArea was given.
    w.step();
    EXPECT_EQ(probe->downs, 1);
    EXPECT_EQ(w.input.pressTarget(), nullptr);
}

TEST_F(WorldBehind, InterfaceBlocksTheWorld) {
    struct Case {
        const char* name;
        bool raycastTarget;
        bool reachesWorld;
    };
    for (const Case& c : {Case{"plain panel", true, false}, Case{"decoration only", false, true}}) {
        SCOPED_TRACE(c.name);
        Object& scrim = w.panel("Scrim", nullptr, {0, 0}, {0, 0}, {0, 0}, Color::rgba(0x00000080));
        scrim.getComponent<RectTransform>()->stretch();
        scrim.getComponent<Image>()->raycastTarget = c.raycastTarget;
        // The probe is shared by both rows, so only the change of its count says anything about
        // this one.
        const int before = probe->downs;
        w.input.pointerDown(370, 380);
        w.step();
        w.input.pointerUp(370, 380);
        w.step();
        EXPECT_EQ(probe->downs - before, c.reachesWorld ? 1 : 0);
        // `lastPressTarget` is asked because the press is already released here. A scrim without a
        // Button still takes the press when it is a raycast target.
        EXPECT_EQ(w.input.lastPressTarget(), c.reachesWorld ? &piece : &scrim);
        // Otherwise the first scrim would still cover the screen and block the second row's press.
        scrim.setActive(false);
    }
}

TEST(CanvasDraw, MaskClipsDrawingAndPresses) {
    UiWorld w;
    // A 200×100 px window at (170..370, 430..530) with a 400 px wide card inside it.
    Object& view = w.panel("View", nullptr, {0.5f, 0.5f}, {0, 0}, {400, 200}, Color::rgb(0x000000));
    view.addComponent<RectMask>();
    Object& card = w.panel("Card", &view, {0.5f, 0.5f}, {0, 0}, {800, 200}, Color::rgb(0xFF0000));
    auto& button = card.addComponent<Button>();
    int clicks = 0;
    button.onClick.addListener([&] { ++clicks; });
    w.step();
    EXPECT_GT(w.renderer.readPixel(200, 480).r, 0.9f);  // inside the window
    EXPECT_LT(w.renderer.readPixel(120, 480).r, 0.2f);  // card, but outside the window
    // Both points lie on the card, x 70..470, but only the second is inside the window, so the
    // mask must cut the first press as well as the drawing. Down and up are queued in one frame
    // and still make a click.
    for (glm::vec2 p : {glm::vec2(120, 480), glm::vec2(200, 480)}) {
        w.input.pointerDown(p.x, p.y);
        w.input.pointerUp(p.x, p.y);
        w.step();
    }
    EXPECT_EQ(clicks, 1);
    // Later roots draw unclipped again.
    w.panel("After", nullptr, {0, 0}, {0, 0}, {100, 100}, Color::rgb(0x00FF00));
    // (20, 20) is outside the mask's window, so a clip left over from `view` would hide this
    // green.
    w.step();
    EXPECT_GT(w.renderer.readPixel(20, 20).g, 0.9f);
}

TEST(CanvasDraw, ShadowAndOutlineDrawOffsetCopies) {
    struct Case {
        const char* name;
        bool shadow;
        glm::ivec2 darkAt;   // only the copy covers this pixel
        glm::ivec2 clearAt;  // nothing covers this one
    };
    // The square covers x 220..320, y 430..530; copies are 10 px (20 reference pixels) away.
    const Case cases[] = {
        {"shadow", true, {325, 535}, {215, 425}},
        {"outline", false, {215, 425}, {340, 550}},
    };
    // The shadow copy covers x 230..330, y 440..540, so (215, 425) stays clear. The outline also
    // draws a copy up and to the left, x 210..310, y 420..520, which does cover that point.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiWorld w;
        Object& o = w.panel("Square", nullptr, {0.5f, 0.5f}, {0, 0}, {200, 200}, Color::white());
        if (c.shadow) {
            auto& s = o.addComponent<Shadow>();
            s.effectDistance = {20, 20};
            s.effectColor = Color::rgb(0xFF0000);
        } else {
            auto& ol = o.addComponent<Outline>();
            ol.effectDistance = {20, 20};
            ol.effectColor = Color::rgb(0xFF0000);
        }
        w.step();
        const Color dark = w.renderer.readPixel(c.darkAt.x, c.darkAt.y);
        // The copy is red: high red tells it from the dark backdrop and low green from the white
        // square.
        EXPECT_GT(dark.r, 0.9f);
        EXPECT_LT(dark.g, 0.1f);
        EXPECT_LT(w.renderer.readPixel(c.clearAt.x, c.clearAt.y).r, 0.2f);
        // The copies overlap the centre too, so green here proves that the white square is drawn
        // after them.
        EXPECT_GT(w.renderer.readPixel(270, 480).g, 0.9f);  // the graphic itself on top
    }
}

}  // namespace
}  // namespace engine
