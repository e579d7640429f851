// Texts on screen: rendered once per change, placed by their alignment.
#include "engine/ui/text.h"

#include <gtest/gtest.h>

#include "engine/render/text_cache.h"
#include "engine/ui/canvas_group.h"
#include "ui_test_support.h"

namespace engine {
namespace {

using testing::UiWorld;

// Pins the render counter: it may move only when the string changes, not once per frame and not
// for a new colour.
TEST(Text, ChangingTheTextRendersItOnce) {
    UiWorld w;
    Object& o = w.element("Score", nullptr, {0.5f, 0.5f}, {0, 0}, {600, 120});
    auto& t = o.addComponent<Text>("12", 48, FontStyle::Bold);
    w.step();
    const auto first = w.renderer.text().renders();
    // The first render may take more than one pass, so later checks compare with this count and
    // not with a fixed number.
    EXPECT_GE(first, 1u);
    w.step(5);
    EXPECT_EQ(w.renderer.text().renders(), first);
    t.text = "13";
    w.step(5);
    EXPECT_EQ(w.renderer.text().renders(), first + 1);
    t.color = Color::rgb(0xFF4D4D);  // a colour change reuses the texture
    w.step();
    EXPECT_EQ(w.renderer.text().renders(), first + 1);
}

// Column of the left-most and right-most lit pixel in a row.
std::pair<int, int> inkSpan(Renderer& r, int y) {
    // -1 stands for no lit pixel, so a blank row gives {-1, -1} and callers test the first value
    // for < 0.
    int lo = -1, hi = -1;
    // A pixel counts as lit on its red channel alone, above 0.5, so the text has to stand out from
    // the background in red.
    for (int x = 0; x < r.size().x; ++x)
        if (r.readPixel(x, y).r > 0.5f) {
            // The scan runs left to right: lo keeps the first hit while hi moves on to the latest.
            if (lo < 0) lo = x;
            hi = x;
        }
    return {lo, hi};
}

TEST(Text, AlignmentPlacesTheInkInTheBox) {
    struct Case {
        TextAlign align;
        // Inclusive pixel columns for the first and last lit pixel. The box is 800 × 0.5 = 400
        // pixels wide around x = 270, hence 70..470.
        int minLeft, maxLeft, minRight, maxRight;
    };
    // Box: x 70..470 on screen.
    const Case cases[] = {
        {TextAlign::Left, 70, 76, 71, 300},
        {TextAlign::Right, 240, 469, 462, 470},
    };
    for (const Case& c : cases) {
        UiWorld w;
        Object& o = w.element("T", nullptr, {0.5f, 0.5f}, {0, 0}, {800, 200});
        auto& t = o.addComponent<Text>("HHHH", 80, FontStyle::Bold);
        t.alignment = c.align;
        w.step();
        // Row 480 is the middle of the 960-pixel screen, and so of the box.
        auto [lo, hi] = inkSpan(w.renderer, 480);
        EXPECT_GE(lo, c.minLeft);
        EXPECT_LE(lo, c.maxLeft);
        EXPECT_GE(hi, c.minRight);
        EXPECT_LE(hi, c.maxRight);
    }
}

TEST(Text, LongTextWrapsInsideItsBox) {
    UiWorld w;
    Object& o = w.element("Body", nullptr, {0.5f, 0.5f}, {0, 0}, {400, 600});
    o.addComponent<Text>("Pocket the queen and cover it with one of your own pucks", 36);
    w.step();
    // At scale 0.5 the box covers x 170..370 and y 330..630; every fourth row is sampled.
    for (int y = 330; y < 630; y += 4) {
        auto [lo, hi] = inkSpan(w.renderer, y);
        // Gaps between lines and rows past the text hold no ink.
        if (lo < 0) continue;
        EXPECT_GE(lo, 170);
        EXPECT_LE(hi, 370);
    }
}

TEST(Text, VisibleTextsListWhatAPlayerSees) {
    UiWorld w;
    Object& panel = w.element("Panel", nullptr, {0.5f, 0.5f}, {0, 0}, {600, 600});
    auto& group = panel.addComponent<CanvasGroup>();
    Object& title = w.element("Title", &panel, {0.5f, 0}, {0, 50}, {400, 100});
    title.addComponent<Text>("YOU WON");
    Object& hidden = w.element("Hidden", &panel, {0.5f, 0.5f}, {0, 0}, {400, 100});
    hidden.addComponent<Text>("secret");
    hidden.setActive(false);
    Object& clear = w.element("Clear", &panel, {0.5f, 0.5f}, {0, 0}, {400, 100});
    // The object stays active here; the text's own zero alpha must be enough to drop it from the
    // list.
    clear.addComponent<Text>("invisible").color.a = 0.0f;
    w.element("Empty", &panel, {0.5f, 0.5f}, {0, 0}, {400, 100}).addComponent<Text>("");
    auto texts = w.canvas.visibleTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "YOU WON");
    EXPECT_EQ(texts[0].object, &title);
    // 400 × 0.5 = 200 pixels centred on 270 starts at 170.
    EXPECT_NEAR(texts[0].rect.x, 170, 0.01f);
    // The title itself is untouched; the alpha of the group on its parent hides it.
    group.alpha = 0.0f;
    EXPECT_TRUE(w.canvas.visibleTexts().empty());
}

TEST(Text, LineBreaksWithoutWrapping) {
    UiWorld w;
    Object& o = w.element("Two", nullptr, {0.5f, 0.5f}, {0, 0}, {1000, 600});
    auto& t = o.addComponent<Text>("A\nB", 60, FontStyle::Bold);
    t.wrap = false;
    w.step();
    // Two rows of ink with a gap between them.
    int rows = 0;
    bool inInk = false;
    for (int y = 300; y < 660; ++y) {
        const bool ink = inkSpan(w.renderer, y).first >= 0;
        // Counts each change from blank to ink. A and B have no blank row inside them, so each
        // letter counts once; an "i" would count twice.
        if (ink && !inInk) ++rows;
        inInk = ink;
    }
    EXPECT_EQ(rows, 2);
}

}  // namespace
}  // namespace engine
