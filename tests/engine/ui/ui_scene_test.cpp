// A screen with every kind of control, drawn headless over a board and saved as a picture.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/render/camera.h"
#include "engine/render/particle_burst.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/input_field.h"
#include "engine/ui/outline.h"
#include "engine/ui/shadow.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "ui_test_support.h"

namespace engine {
namespace {

using testing::UiWorld;

// Centre piece of the buttons: the element is created with no size and then stretched over its
// parent, so it follows whatever size the button has. The text is returned for further styling.
Text& label(UiWorld& w, Object& parent, const std::string& s, float size, Color c,
            FontStyle f = FontStyle::Bold) {
    Object& o = w.element("Label", &parent, {0, 0}, {0, 0}, {0, 0});
    o.getComponent<RectTransform>()->stretch();
    auto& t = o.addComponent<Text>(s, size, f);
    t.color = c;
    return t;
}

Object& image(UiWorld& w, const std::string& name, Object* parent, glm::vec2 anchor, glm::vec2 pos,
              glm::vec2 size, const std::string& sprite, Color c = Color::white()) {
    Object& o = w.element(name, parent, anchor, pos, size);
    o.addComponent<Image>(sprite, c);
    return o;
}

// The constructor only builds the screen and draws nothing, so a test can still resize the window
// before the first frame. The pointers refer to objects of this world's runtime and are good only
// as long as it lives.
struct ShowcaseScreen {
    UiWorld w;
    Object* slider = nullptr;
    Object* play = nullptr;
    Object* title = nullptr;

    ShowcaseScreen() {
        // The board layer.
        Object& cam = w.rt.createObject("Main Camera");
        cam.setTag("MainCamera");
        // The board lies in the xz plane, so the camera stands 10 units up the y axis and is
        // turned to look straight down.
        cam.transform().setPosition({0, 10, 0});
        cam.transform().setEulerAngles({90, 0, 0});
        cam.addComponent<Camera>().orthographicSize = 4.0f;
        Object& board = w.rt.createObject("Board");
        board.addComponent<SpriteRenderer>("art/boards/board_1.svg", glm::vec2(4.4f, 4.4f));
        const char* pucks[] = {"art/pucks/black_1.svg", "art/pucks/white_1.svg",
                               "art/pucks/queen_1.svg"};
        // x runs from -0.6 to 0.65 in steps of 0.25 while z alternates between 0 and 0.3, and each
        // of the three sprites appears twice. Puck 3, for example, is a black one at x 0.15, z
        // 0.3.
        for (int i = 0; i < 6; ++i) {
            Object& p = w.rt.createObject("Puck");
            p.transform().setPosition({-0.6f + 0.25f * i, 0.05f, 0.3f * (i % 2)});
            p.addComponent<SpriteRenderer>(pucks[i % 3], glm::vec2(0.22f)).sortingOrder = 1;
        }
        Object& striker = w.rt.createObject("Striker");
        striker.transform().setPosition({0, 0.05f, -1.4f});
        // Order 2 puts the striker above the pucks at 1.
        striker.addComponent<SpriteRenderer>("art/strikers/striker_1.svg", glm::vec2(0.3f))
            .sortingOrder = 2;
        Object& pocket = w.rt.createObject("PocketFx");
        pocket.transform().setPosition({1.0f, 0, 1.0f});
        auto& burst = pocket.addComponent<ParticleBurst>();
        burst.confetti = true;
        burst.particleSize = 0.12f;
        burst.burstCount = 30;

        // Top bar: avatar with its clock ring, name, coins.
        Object& bar =
            w.panel("TopBar", nullptr, {0.5f, 0}, {0, 20}, {1040, 200}, Color(1, 1, 1, 0.95f));
        // With the pivot on the top edge, the offset of 20 is the gap to the top of the screen.
        // Around the default centre pivot the 200 high bar would start 80 above the screen.
        bar.getComponent<RectTransform>()->pivot = {0.5f, 0};
        bar.getComponent<Image>()->cornerRadius = 36;
        image(w, "Avatar", &bar, {0, 0.5f}, {110, 0}, {140, 140}, "art/ui/avatar_1.svg");
        // Same anchor and offset as the avatar, so the two share a centre, and the ring stands out
        // by 15 on each side.
        Object& ring = image(w, "ClockRing", &bar, {0, 0.5f}, {110, 0}, {170, 170},
                             "art/ui/clock_ring.svg", Color::rgb(0x2ECC71));
        ring.getComponent<Image>()->fillMethod = FillMethod::Radial360;
        // Leaves 216 of the 360 degrees drawn.
        ring.getComponent<Image>()->fillAmount = 0.6f;
        // Centred at 420 and 400 wide, the name runs from 220 to 620 along the bar, clear of the
        // ring, which ends at 195. The star bar uses the same numbers to line up with it.
        Object& name = w.element("Name", &bar, {0, 0.5f}, {420, -30}, {400, 60});
        auto& nt = name.addComponent<Text>("Player One", 44, FontStyle::Bold);
        nt.color = Color::rgb(0x2B2B2B);
        nt.alignment = TextAlign::Left;
        Object& coins = image(w, "Coin", &bar, {1, 0.5f}, {-220, 30}, {64, 64}, "art/ui/coin.svg");
        // A child of the coin, so it moves with it. Centre 80 and width 160 make the text start
        // right at the coin's right edge.
        Object& coinText = w.element("CoinText", &coins, {1, 0.5f}, {80, 0}, {160, 60});
        auto& ct = coinText.addComponent<Text>("1250", 40, FontStyle::Bold);
        ct.color = Color::rgb(0xB07D00);
        ct.alignment = TextAlign::Left;
        Object& stars =
            w.panel("StarBarBase", &bar, {0, 0.5f}, {420, 45}, {400, 28}, Color::rgb(0xDDDDDD));
        // Half the height of 28, which rounds the ends fully.
        stars.getComponent<Image>()->cornerRadius = 14;
        Object& starFill = w.panel("StarBar", &stars, {0, 0}, {0, 0}, {0, 0}, Color::rgb(0xF5B700));
        starFill.getComponent<RectTransform>()->stretch();
        starFill.getComponent<Image>()->fillMethod = FillMethod::Horizontal;
        // The element keeps the full width of 400, and the image shows the first 264 of it.
        starFill.getComponent<Image>()->fillAmount = 0.66f;

        // Toast with outline and a cheer with a shadow, over the board.
        Object& toast = w.element("Toast", nullptr, {0.5f, 0.5f}, {0, -560}, {900, 100});
        auto& tt = toast.addComponent<Text>("QUEEN COVERED!", 72, FontStyle::Bold);
        tt.color = Color::rgb(0xFFD23F);
        toast.addComponent<Outline>().effectColor = Color::rgb(0x3B2414);
        title = &toast;
        Object& cheer = w.element("Cheer", nullptr, {0.5f, 0.5f}, {0, -440}, {900, 80});
        cheer.addComponent<Text>("Great shot", 48, FontStyle::Bold).color = Color::white();
        cheer.addComponent<Shadow>().effectDistance = {5, 5};

        // Baseline slider.
        Object& s = w.element("Slider", nullptr, {0.5f, 1}, {0, -560}, {800, 70});
        s.addComponent<Slider>();
        Object& bg = image(w, "Background", &s, {0, 0}, {0, 0}, {0, 0}, "art/ui/slider_track.svg");
        bg.getComponent<RectTransform>()->stretch();
        Object& fill =
            w.panel("Fill", &s, {0, 0}, {0, 0}, {0, -30}, Color::rgb(0x2ECC71).withAlpha(0.7f));
        fill.getComponent<RectTransform>()->stretch();
        // On stretched anchors sizeDelta is the difference from the parent's size: 70 - 36 leaves
        // a fill 34 high, 18 in from the top and the bottom. It replaces the -30 given at
        // creation.
        fill.getComponent<RectTransform>()->sizeDelta = {0, -36};
        fill.getComponent<Image>()->cornerRadius = 16;
        image(w, "Handle", &s, {0.5f, 0.5f}, {0, 0}, {110, 110}, "art/ui/slider_handle.svg");
        s.getComponent<Slider>()->minValue = -1.35f;
        s.getComponent<Slider>()->maxValue = 1.35f;
        // Set after both limits, because a value is clamped to the range. 0.4 lies at 1.75 / 2.7,
        // about 65 % of the track.
        s.getComponent<Slider>()->setValue(0.4f);
        slider = &s;

        // Buttons: primary, danger (pressed), and a disabled one.
        const char* names[] = {"PLAY", "QUIT", "UNDO"};
        const char* art[] = {"art/ui/button_green.svg", "art/ui/button_red.svg",
                             "art/ui/button_blue.svg"};
        for (int i = 0; i < 3; ++i) {
            // Centres at -340, 0 and 340 with a width of 300 leave gaps of 40 and end at ±490,
            // inside the ±540 of the reference width.
            Object& b = image(w, names[i], nullptr, {0.5f, 1}, {-340.0f + 340 * i, -380},
                              {300, 120}, art[i]);
            auto& btn = b.addComponent<Button>();
            label(w, b, names[i], 48, Color::white());
            if (i == 2) btn.interactable = false;
            // Kept for the test that presses it.
            if (i == 0) play = &b;
        }
        // Round icon buttons.
        const char* icons[] = {"art/ui/icon_pause.svg", "art/ui/icon_undo.svg",
                               "art/ui/icon_chat.svg"};
        for (int i = 0; i < 3; ++i) {
            Object& b = w.panel("Icon", nullptr, {0.5f, 1}, {-340.0f + 340 * i, -200}, {130, 130},
                                Color::rgb(0x3498DB));
            // Half of 130, so the square panel becomes a circle.
            b.getComponent<Image>()->cornerRadius = 65;
            b.addComponent<Button>();
            image(w, "Glyph", &b, {0.5f, 0.5f}, {0, 0}, {76, 76}, icons[i]);
        }
        // A half-faded group with a name field.
        Object& group =
            w.panel("NamePanel", nullptr, {0.5f, 1}, {0, -60}, {700, 110}, Color::white());
        group.getComponent<Image>()->cornerRadius = 24;
        // The fade covers the placeholder and the typed text as well, since both are children of
        // the group.
        group.addComponent<CanvasGroup>().alpha = 0.85f;
        auto& field = group.addComponent<InputField>();
        field.characterLimit = 12;
        Object& ph = w.element("Placeholder", &group, {0, 0}, {0, 0}, {-40, 0});
        ph.getComponent<RectTransform>()->stretch();
        // Leaves 20 free at each side. The typed text below takes the same inset, so both start at
        // the same place.
        ph.getComponent<RectTransform>()->sizeDelta = {-40, 0};
        auto& pt = ph.addComponent<Text>("Enter your name", 36);
        pt.color = Color::rgb(0x999999);
        pt.alignment = TextAlign::Left;
        Object& txt = w.element("Text", &group, {0, 0}, {0, 0}, {0, 0});
        txt.getComponent<RectTransform>()->stretch();
        txt.getComponent<RectTransform>()->sizeDelta = {-40, 0};
        auto& tx = txt.addComponent<Text>("", 36);
        tx.color = Color::rgb(0x2B2B2B);
        tx.alignment = TextAlign::Left;
        // Started last, once the burst is fully configured, so that particles are in flight in the
        // pictures taken a few frames later.
        burst.play();
    }
};

TEST(UiScene, EveryControlDrawsHeadless) {
    ShowcaseScreen s;
    // A pixel can be compared only once a frame has been drawn.
    s.w.step(2);
    // Press the PLAY button and keep it held for the picture; type a name.
    const PixelRect play = s.play->getComponent<RectTransform>()->rect();
    const glm::vec2 p{play.x + play.w / 2, play.y + play.h / 2};
    // Sampled 20 pixels above the centre, between the label and the edge: the button is 60 pixels
    // high on this window and the label's font size is 24, so the point shows the button's art and
    // not a letter.
    const Color before = s.w.renderer.readPixel(static_cast<int>(p.x), static_cast<int>(p.y) - 20);
    // No release follows, so the button is still held when the picture is taken.
    s.w.input.pointerDown(p.x, p.y);
    s.w.step(3);
    // Asks only that the pressed look differs from the normal one, not for a certain colour.
    EXPECT_NE(s.w.renderer.readPixel(static_cast<int>(p.x), static_cast<int>(p.y) - 20), before);
    const auto path = std::filesystem::temp_directory_path() / "quorvel_ui_scene.png";
    ASSERT_TRUE(s.w.renderer.screenshot(path));
    // A rough check that the picture has content, as an evenly coloured one would compress to far
    // less.
    EXPECT_GT(std::filesystem::file_size(path), 10000u);
    std::cout << "picture: " << path.string() << "\n";
}

TEST(UiScene, SameScreenOnAWideWindow) {
    ShowcaseScreen s;
    // Resized after the layout was built for 540×960, so the canvas has to fit the existing
    // elements to the new shape.
    s.w.renderer.resize(960, 540);
    s.w.step(2);
    const auto path = std::filesystem::temp_directory_path() / "quorvel_ui_scene_wide.png";
    ASSERT_TRUE(s.w.renderer.screenshot(path));
    // The slider still fits on the screen.
    const PixelRect r = s.slider->getComponent<RectTransform>()->rect();
    // At scale 540/1920 the slider is 225 pixels wide around x 480, so it spans 367.5 to 592.5,
    // and its lower edge is near y 392.
    EXPECT_GE(r.x, 0);
    EXPECT_LE(r.x + r.w, 960);
    EXPECT_LE(r.y + r.h, 540);
}

}  // namespace
}  // namespace engine
