// Layout of anchored elements on a portrait and a landscape screen.
#include "engine/ui/rect_transform.h"

#include <gtest/gtest.h>

#include "ui_test_support.h"

namespace engine {
namespace {

using testing::UiWorld;

struct Corner {
    const char* name;
    glm::vec2 anchor;  // also the pivot
    glm::vec2 offset;  // anchoredPosition, reference pixels
    // Expected top-left of the 200×100-reference-pixel box, window pixels, on each screen.
    glm::vec2 portrait, landscape;
};

TEST(RectTransform, AnchoredCornersLandOnBothScreenShapes) {
    // 540×960: scale 0.5 (box 100×50 px). 960×540: scale 540/1920 = 0.28125 (box 56.25×28.125 px).
    const float s = 0.28125f;
    const Corner corners[] = {
        {"top left", {0, 0}, {20, 40}, {10, 20}, {20 * s, 40 * s}},
        {"top right", {1, 0}, {-20, 40}, {540 - 10 - 100, 20}, {960 - 20 * s - 200 * s, 40 * s}},
        {"bottom left", {0, 1}, {20, -40}, {10, 960 - 20 - 50}, {20 * s, 540 - 40 * s - 100 * s}},
        {"bottom right", {1, 1}, {0, 0}, {440, 910}, {960 - 200 * s, 540 - 100 * s}},
        {"centre", {0.5f, 0.5f}, {0, 0}, {220, 455}, {480 - 100 * s, 270 - 50 * s}},
    };
    for (glm::ivec2 screen : {glm::ivec2(540, 960), glm::ivec2(960, 540)}) {
        UiWorld w(screen.x, screen.y);
        for (const Corner& c : corners) {
            SCOPED_TRACE(::testing::Message() << c.name << " on " << screen.x << "x" << screen.y);
            Object& o = w.element(c.name, nullptr, c.anchor, c.offset, {200, 100});
            o.getComponent<RectTransform>()->pivot = c.anchor;
            const PixelRect r = o.getComponent<RectTransform>()->rect();
            const glm::vec2 want = screen.x == 540 ? c.portrait : c.landscape;
            EXPECT_NEAR(r.x, want.x, 0.01f);
            EXPECT_NEAR(r.y, want.y, 0.01f);
            EXPECT_NEAR(r.w, 200 * w.canvas.ownFrame().scale, 0.01f);
        }
    }
}

TEST(RectTransform, StretchedChildFollowsParentScaleAndTurn) {
    UiWorld w;
    Object& parent = w.element("Panel", nullptr, {0.5f, 0.5f}, {0, 0}, {400, 200});
    Object& child = w.element("Bar", &parent, {0, 0}, {0, 0}, {0, 0});
    auto* c = child.getComponent<RectTransform>();
    c->setAnchors({0, 0}, {0.5f, 1});  // left half of the parent
    EXPECT_NEAR(c->rect().x, 170, 0.01f);
    EXPECT_NEAR(c->rect().w, 100, 0.01f);
    // Scale doubles the parent around its pivot (the centre).
    parent.transform().setLocalScale({2, 2, 1});
    EXPECT_NEAR(c->rect().x, 70, 0.01f);
    EXPECT_NEAR(c->rect().w, 200, 0.01f);
    // Turned by 180°, the left half lands on the right.
    parent.transform().setLocalScale({1, 1, 1});
    parent.transform().setLocalEulerAngles({0, 0, 180});
    EXPECT_NEAR(c->rect().x, 270, 0.01f);
    EXPECT_NEAR(c->rect().y, 430, 0.01f);
}

TEST(RectTransform, PositionIsInScreenPixels) {
    for (glm::ivec2 screen : {glm::ivec2(540, 960), glm::ivec2(960, 540)}) {
        UiWorld w(screen.x, screen.y);
        Object& holder = w.element("Holder", nullptr, {0.5f, 0.5f}, {30, 30}, {300, 300});
        Object& card = w.element("Card", &holder, {0, 0}, {0, 0}, {400, 200});
        auto* r = card.getComponent<RectTransform>();
        // Off screen to the right at twice the screen width, y kept.
        const float y = r->position().y;
        r->setPosition({2.0f * screen.x, y});
        EXPECT_NEAR(r->position().x, 2.0f * screen.x, 0.01f);
        EXPECT_NEAR(r->position().y, y, 0.01f);
        EXPECT_GT(r->rect().x, static_cast<float>(screen.x));
        r->setPosition({screen.x / 2.0f, screen.y / 2.0f});
        EXPECT_NEAR(r->center().x, screen.x / 2.0f, 0.01f);
    }
}

}  // namespace
}  // namespace engine
