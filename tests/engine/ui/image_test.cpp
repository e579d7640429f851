// Filled pictures, sampled from a headless frame.
#include "engine/ui/image.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/render/texture_cache.h"
#include "ui_test_support.h"

namespace engine {
namespace {

using testing::UiWorld;

// A 400×400 px square centred on (270, 480), drawn red on the black-ish backdrop.
struct FillWorld {
    UiWorld w;
    Object& obj = w.panel("Ring", nullptr, {0.5f, 0.5f}, {0, 0}, {800, 800}, Color::rgb(0xFF0000));
    Image& img = *obj.getComponent<Image>();
    // Takes an offset in pixels from the centre, with negative y upwards. Low green is asked for
    // too, so a white or yellow pixel does not pass as filled.
    bool filledAt(glm::vec2 offsetFromCentre) {
        const Color c = w.renderer.readPixel(270 + static_cast<int>(offsetFromCentre.x),
                                             480 + static_cast<int>(offsetFromCentre.y));
        return c.r > 0.9f && c.g < 0.1f;
    }
};

TEST(ImageFill, RadialQuarterCoversExactlyTheTopRightQuadrant) {
    FillWorld f;
    f.img.fillMethod = FillMethod::Radial360;
    f.img.fillAmount = 0.25f;
    f.w.step();
    // Samples across each quadrant, a few pixels away from the dividing lines.
    for (int dx : {-190, -100, -5, 5, 100, 190})
        for (int dy : {-190, -100, -5, 5, 100, 190}) {
            SCOPED_TRACE(::testing::Message() << "dx " << dx << " dy " << dy);
            EXPECT_EQ(f.filledAt({dx, dy}), dx > 0 && dy < 0);
        }
    // Nothing outside the rectangle.
    EXPECT_FALSE(f.filledAt({205, -100}));
    EXPECT_FALSE(f.filledAt({100, -205}));
}

TEST(ImageFill, RadialSharesSweepClockwiseFromTheTop) {
    struct Case {
        float amount;
        glm::vec2 in, out;  // one point that must be filled, one that must not
    };
    // Angles run clockwise from the top: 0.125 is 45 degrees, so {50, -150} at about 18 is in and
    // {150, -50} at about 72 is out. For 0.75, or 270 degrees, {-150, 100} at about 236 is in and
    // {-150, -100} at about 304 is out.
    const Case cases[] = {
        {0.125f, {50, -150}, {150, -50}},    // up to the top-right corner's diagonal
        {0.5f, {100, 150}, {-100, 150}},     // the right half
        {0.75f, {-150, 100}, {-150, -100}},  // all but the top-left quadrant
        {1.0f, {-150, -100}, {250, 0}},      // all of it (and nothing outside)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        FillWorld f;
        f.img.fillMethod = FillMethod::Radial360;
        f.img.fillAmount = c.amount;
        f.w.step();
        EXPECT_TRUE(f.filledAt(c.in));
        EXPECT_FALSE(f.filledAt(c.out));
    }
    FillWorld empty;
    empty.img.fillMethod = FillMethod::Radial360;
    empty.img.fillAmount = 0.0f;
    empty.w.step();
    // {10, -150} lies about 4 degrees past the top, where even a thin first sliver would show.
    EXPECT_FALSE(empty.filledAt({10, -150}));
}

TEST(ImageFill, HorizontalAndVerticalShares) {
    struct Case {
        FillMethod method;
        FillOrigin origin;
        glm::vec2 in, out;
    };
    // A quarter of 400 px is a strip 100 px deep. With Left it covers offsets -200 to -100, so
    // -150 is in and -50 is out; both points lie on the origin's side, which checks the depth as
    // well as the side.
    const Case cases[] = {
        {FillMethod::Horizontal, FillOrigin::Left, {-150, 0}, {-50, 0}},
        {FillMethod::Horizontal, FillOrigin::Right, {150, 0}, {50, 0}},
        {FillMethod::Vertical, FillOrigin::Bottom, {0, 150}, {0, 50}},
        {FillMethod::Vertical, FillOrigin::Top, {0, -150}, {0, -50}},
    };
    for (const Case& c : cases) {
        FillWorld f;
        f.img.fillMethod = c.method;
        f.img.fillOrigin = c.origin;
        f.img.fillAmount = 0.25f;
        f.w.step();
        EXPECT_TRUE(f.filledAt(c.in));
        EXPECT_FALSE(f.filledAt(c.out));
    }
}

TEST(ImageFill, MissingPictureDrawsNothingAndWarnsOnce) {
    FillWorld f;
    f.img.sprite = "art/ui/no_such_picture.svg";
    log::clearRecent();
    f.w.step(3);
    EXPECT_FALSE(f.filledAt({0, 0}));
    const std::string lines = log::recent();
    EXPECT_NE(lines.find("no_such_picture"), std::string::npos);
    // Equal first and last positions mean that the name occurs once, although three frames tried
    // to draw it; `clearRecent` keeps earlier lines out.
    EXPECT_EQ(lines.find("no_such_picture"), lines.rfind("no_such_picture"));
}

TEST(ImageFill, SvgIsDrawnAtItsSizeWithTint) {
    FillWorld f;
    f.img.sprite = "art/ui/panel.svg";
    f.img.color = Color::white();
    f.w.step();
    const Color inside = f.w.renderer.readPixel(270, 480);
    // Alpha 0 gives the same pixel without the picture, so the test needs no knowledge of the
    // picture's colours.
    f.img.color = Color(1, 1, 1, 0);
    f.w.step();
    const Color hidden = f.w.renderer.readPixel(270, 480);
    EXPECT_NE(inside, hidden);
    EXPECT_GE(f.w.renderer.textures().size(), 1u);
}

}  // namespace
}  // namespace engine
