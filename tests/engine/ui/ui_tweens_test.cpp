// Fades and slides of interface elements.
#include "engine/ui/ui_tweens.h"

#include <gtest/gtest.h>

#include "engine/tween/tween_manager.h"
#include "ui_test_support.h"

namespace engine {
namespace {

using testing::UiWorld;

// Tweens advance after the frame is drawn, so a tweened value reaches the screen one step later.
struct TweenWorld {
    UiWorld w;
    TweenManager tweens{w.rt};
    void step(int frames) {
        for (int i = 0; i < frames; ++i) {
            w.step();
            tweens.advance(1.0f / 60.0f, 1.0f / 60.0f);
        }
    }
};

TEST(UiTweens, FadeGroupAndGraphic) {
    TweenWorld t;
    Object& panel = t.w.panel("Popup", nullptr, {0.5f, 0.5f}, {0, 0}, {400, 400}, Color::white());
    auto& group = panel.addComponent<CanvasGroup>();
    auto& image = *panel.getComponent<Image>();
    fadeTo(group, 0.0f, 0.5f);
    fadeTo(image, 0.5f, 0.25f);
    // 15 frames are 0.25 s: the image's fade is done and the group's is halfway. The next 15
    // complete the group.
    t.step(15);
    EXPECT_FLOAT_EQ(image.color.a, 0.5f);
    EXPECT_GT(group.alpha, 0.0f);
    EXPECT_LT(group.alpha, 1.0f);
    t.step(15);
    EXPECT_FLOAT_EQ(group.alpha, 0.0f);
    // One more frame draws the final alpha before the pixel is read.
    t.step(1);
    EXPECT_LT(t.w.renderer.readPixel(270, 480).r, 0.2f);  // gone from the screen
}

TEST(UiTweens, SlideToScreenPositionAndStopWithTheObject) {
    TweenWorld t;
    Object& card = t.w.element("Card", nullptr, {0, 0}, {0, 0}, {300, 300});
    auto& rect = *card.getComponent<RectTransform>();
    const float y = rect.position().y;
    slideTo(rect, {2.0f * 540, y}, 0.4f);
    // 24 frames at 1/60 s are exactly the 0.4 s of the slide.
    t.step(24);
    EXPECT_NEAR(rect.position().x, 1080.0f, 1e-3f);
    EXPECT_NEAR(rect.position().y, y, 1e-3f);
    slideTo(rect, {270, y}, 0.4f);
    // Only 5 of the 24 frames, so the card is destroyed while its tween is still running.
    t.step(5);
    t.w.rt.destroy(card);
    t.step(30);  // the tween is dropped with its object
    EXPECT_EQ(t.tweens.activeCount(), 0u);
}

}  // namespace
}  // namespace engine
