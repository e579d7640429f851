// The renderer's kept static layer on the real board: a frame that starts from the kept picture
// must be, pixel for pixel, the frame that drawing every layer anew gives.
#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/render/renderer.h"
#include "tests/support/game_fixture.h"
#include "tests/support/scratch.h"

namespace {

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Picture = std::unique_ptr<SDL_Surface, SurfaceFree>;

Picture loadRgba(const std::filesystem::path& png) {
    Picture raw(IMG_Load(png.string().c_str()));
    if (!raw) return nullptr;
    return Picture(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_ABGR8888, 0));
}

class StaticLayer : public game_test::GameFixture {
  protected:
    scratch::TempDir shots{"static-layer"};

    // The frame on screen (drawn from the kept picture where it holds) against the same moment
    // drawn again with every layer, both written as PNG files and compared pixel by pixel.
    void expectSameAsEveryLayerDrawn(const std::string& moment) {
        SCOPED_TRACE(moment);
        engine::Renderer& r = app().renderer();
        ASSERT_TRUE(r.staticLayers());
        const auto kept = shots.path() / (moment + "-kept.png");
        const auto full = shots.path() / (moment + "-full.png");
        ASSERT_TRUE(app().screenshot(kept));
        r.setStaticLayers(false);
        app().setDrawEveryFrame(false);  // the screenshot then draws the moment again
        ASSERT_TRUE(app().screenshot(full));
        app().setDrawEveryFrame(true);
        r.setStaticLayers(true);

        const Picture a = loadRgba(kept);
        const Picture b = loadRgba(full);
        ASSERT_TRUE(a && b);
        ASSERT_EQ(a->w, b->w);
        ASSERT_EQ(a->h, b->h);
        int differing = 0, firstX = -1, firstY = -1;
        for (int y = 0; y < a->h; ++y) {
            const auto* pa = static_cast<const Uint32*>(a->pixels) + y * (a->pitch / 4);
            const auto* pb = static_cast<const Uint32*>(b->pixels) + y * (b->pitch / 4);
            for (int x = 0; x < a->w; ++x) {
                if (pa[x] == pb[x]) continue;
                if (differing++ == 0) {
                    firstX = x;
                    firstY = y;
                }
            }
        }
        EXPECT_EQ(differing, 0) << "first at " << firstX << "," << firstY;
    }

    // Frames drawn from here on reuse the picture without drawing it again.
    void expectPictureReused(int frames) {
        engine::Renderer& r = app().renderer();
        const std::uint64_t redraws = r.layerRedraws();
        stepFrames(frames);
        EXPECT_GT(r.keptItems(), 0u);
        EXPECT_EQ(r.layerRedraws(), redraws);
    }
};

TEST_F(StaticLayer, PracticeShotLooksTheSameAsDrawingEveryLayer) {
    launch({.mode = quorvel::GAME_MODE::PRACTICE}, {.draw = true});
    ASSERT_TRUE(waitStrikerReady(1));
    stepFrames(30);
    expectPictureReused(20);
    expectSameAsEveryLayerDrawn("at-rest");

    const glm::vec2 press = pressStriker(1);
    const glm::vec2 pulled = pullTo(1, press, 1.2f, 0.2f);
    stepFrames(3);
    expectSameAsEveryLayerDrawn("pulling");

    pointerUp(pulled);
    stepFrames(6);
    // The board under the rolling pieces still comes from the picture.
    EXPECT_GT(app().renderer().keptItems(), 0u);
    expectSameAsEveryLayerDrawn("rolling");

    ASSERT_TRUE(waitShotOver(1));
    stepFrames(30);
    expectPictureReused(10);
    expectSameAsEveryLayerDrawn("after-the-shot");
}

// Two players on one phone, opposite sides: the view turns for the second shooter, so the whole
// board moves under the kept picture.
TEST_F(StaticLayer, TurnedViewLooksTheSameAsDrawingEveryLayer) {
    launchLocal("OppositeSideButton", false, {.draw = true});
    ASSERT_TRUE(waitStrikerReady(1));
    shoot(1, 0.6f);
    ASSERT_TRUE(waitShotOver(1));
    ASSERT_TRUE(waitStrikerReady(2));
    stepFrames(30);
    expectPictureReused(10);
    expectSameAsEveryLayerDrawn("second-shooter");

    shoot(2, 1.0f);
    stepFrames(4);
    expectSameAsEveryLayerDrawn("second-shot-rolling");
}

}  // namespace
