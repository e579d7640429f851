// Texts on screen: rendered once per change, placed by their alignment.
#include "engine/ui/text.h"

#include <gtest/gtest.h>

#include "ui_test_support.h"

namespace engine {
namespace {

using testing::UiWorld;

TEST(Text, ChangingTheTextRendersItOnce) {
    UiWorld w;
    Object& o = w.element("Score", nullptr, {0.5f, 0.5f}, {0, 0}, {600, 120});
    auto& t = o.addComponent<Text>("12", 48, FontStyle::Bold);
    w.step();
    const auto first = w.renderer.text().renders();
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
    int lo = -1, hi = -1;
    for (int x = 0; x < r.size().x; ++x)
        if (r.readPixel(x, y).r > 0.5f) {
            if (lo < 0) lo = x;
            hi = x;
        }
    return {lo, hi};
}

TEST(Text, AlignmentPlacesTheInkInTheBox) {
    struct Case {
        TextAlign align;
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
    for (int y = 330; y < 630; y += 4) {
        auto [lo, hi] = inkSpan(w.renderer, y);
        if (lo < 0) continue;
        EXPECT_GE(lo, 170);
        EXPECT_LE(hi, 370);
    }
}

}  // namespace
}  // namespace engine
