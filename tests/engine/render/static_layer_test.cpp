// The renderer's kept static layer on the real board: a frame that starts from the kept picture
// must be, pixel for pixel, the frame that drawing every layer anew gives.
#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/render/renderer.h"
#include "engine/storage/pref_store.h"
#include "game/player/cross_scene.h"
#include "game/scenes/launch.h"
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
    app().renderer().setPartialFrames(false);  // every frame whole, from the kept picture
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
    app().renderer().setPartialFrames(false);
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

// Only what changed is drawn again (the default): through a shot, every frame is still the frame
// that drawing every layer anew gives, and a board at rest draws next to nothing.
TEST_F(StaticLayer, OnlyWhatChangedIsDrawnAgainThroughAShot) {
    launch({.mode = quorvel::GAME_MODE::PRACTICE}, {.draw = true});
    engine::Renderer& r = app().renderer();
    ASSERT_TRUE(r.partialFrames());
    const std::uint64_t screen = std::uint64_t(r.size().x) * std::uint64_t(r.size().y);
    ASSERT_TRUE(waitStrikerReady(1));
    stepFrames(30);
    std::uint64_t most = 0;
    for (int i = 0; i < 20; ++i) {
        stepFrames(1);
        most = std::max(most, r.lastDrawnPixels());
    }
    EXPECT_LT(most, screen / 50) << "a board at rest drew " << most << " of " << screen
                                 << " pixels";
    expectSameAsEveryLayerDrawn("partial-at-rest");
    stepFrames(1);  // the comparison drew a whole frame: the next one starts from it

    const glm::vec2 press = pressStriker(1);
    most = r.lastDrawnPixels();
    const glm::vec2 pulled = pullTo(1, press, 1.2f, 0.2f);
    most = std::max(most, r.lastDrawnPixels());
    stepFrames(3);
    EXPECT_GT(most, 0u);
    EXPECT_LT(most, screen / 2) << "pulling the striker redraws its corner only";
    expectSameAsEveryLayerDrawn("partial-pulling");

    pointerUp(pulled);
    for (int i = 0; i < 6; ++i) {
        stepFrames(1);
        expectSameAsEveryLayerDrawn("partial-rolling-" + std::to_string(i));
    }
    ASSERT_TRUE(waitShotOver(1));
    stepFrames(30);
    expectSameAsEveryLayerDrawn("partial-after-the-shot");
}

// The home screen waiting for the player: its Rewards button pulses every 2 s, and nothing else
// moves. Only the button's corner is drawn again, and the picture is the whole screen's.
TEST_F(StaticLayer, TheIdleHomeScreenRedrawsOnlyThePulsingButton) {
    makeApp({.draw = true});
    quorvel::crossScene().prefs().setString("tutorialShown", "1");
    quorvel::crossScene().prefs().setInt("totalPlayed", 1);
    quorvel::launchApp();
    auto shown = [&](const char* name) {
        engine::Object* o = app().runtime().find(name);
        return o && o->activeInHierarchy();
    };
    ASSERT_TRUE(stepUntil(
        [&] { return app().runtime().activeScene().name() == "Home2" && shown("HomePanel"); },
        8.0f));
    stepSeconds(3.0f);  // the title's entrance is over
    engine::Renderer& r = app().renderer();
    const std::uint64_t screen = std::uint64_t(r.size().x) * std::uint64_t(r.size().y);
    std::uint64_t most = 0, drawn = 0;
    int framesDrawn = 0;
    for (int i = 0; i < 120; ++i) {  // two seconds: one whole pulse
        stepFrames(1);
        most = std::max(most, r.lastDrawnPixels());
        drawn += r.lastDrawnPixels();
        if (r.lastDrawnPixels() > 0) ++framesDrawn;
    }
    EXPECT_GT(framesDrawn, 30) << "the pulse is drawn";
    EXPECT_LT(most, screen / 20) << "the pulse redrew " << most << " of " << screen << " pixels";
    EXPECT_LT(drawn, screen * 2) << "two seconds of the idle home screen drew " << drawn;
    for (int i = 0; i < 4; ++i) {
        stepFrames(20);
        expectSameAsEveryLayerDrawn("home-pulse-" + std::to_string(i));
    }
}

// A few rectangles drawn as items over a backdrop, the third through a clip of its own (the next
// item must not inherit it); `drawnBefore` draws something outside the items first.
struct RectItems {
    struct Item {
        engine::PixelRect rect;
        engine::Color color;
        bool clipped = false;
    };
    std::vector<Item> items = {{{4, 4, 60, 40}, engine::Color::rgb(0x884422)},
                               {{10, 8, 20, 20}, engine::Color::rgb(0x2255AA).withAlpha(0.6f)},
                               {{0, 0, 96, 64}, engine::Color::rgb(0xFFFFFF).withAlpha(0.3f), true},
                               {{30, 30, 50, 30}, engine::Color::rgb(0x22AA55).withAlpha(0.8f)},
                               {{70, 2, 20, 20}, engine::Color::rgb(0xAA2222)}};
    engine::Color backdrop = engine::Color::rgb(0x0F3B3A);

    void frame(engine::Renderer& r, bool drawnBefore) {
        r.beginFrame(backdrop);
        if (drawnBefore) r.fillRect({0, 50, 96, 14}, engine::Color::white());
        r.drawItems(items.size(), [&](std::size_t i) {
            if (items[i].clipped) r.setClip(engine::PixelRect{20, 10, 30, 30});
            r.fillRect(items[i].rect, items[i].color);
        });
        r.present();
    }
};

// A bare renderer drawing a few rectangles as items, frame after frame, against a second one that
// draws every item anew: every pixel equal through the changes that shorten, end or regrow the
// kept run.
TEST(DrawItems, KeptRunFollowsEveryChangeAndLooksLikeDrawingEveryItem) {
    using engine::Color;
    using engine::PixelRect;
    engine::Renderer kept, every;
    ASSERT_TRUE(kept.openHeadless(96, 64));
    ASSERT_TRUE(every.openHeadless(96, 64));
    kept.setPartialFrames(false);
    every.setStaticLayers(false);
    RectItems scene;
    auto& items = scene.items;
    Color& backdrop = scene.backdrop;
    auto frame = [&](engine::Renderer& r, bool drawnBefore) { scene.frame(r, drawnBefore); };
    struct Step {
        const char* what;
        std::function<void()> change;
        bool drawnBefore;
        std::size_t keptAfter;
    };
    const Step steps[] = {
        {"the first frame has nothing to compare with", [] {}, false, 0},
        {"the same frame again is kept whole", [] {}, false, 5},
        {"the last item changes colour", [&] { items[4].color = Color::rgb(0x22AAAA); }, false, 4},
        {"the second item moves", [&] { items[1].rect.x += 3; }, false, 1},
        {"and moves on", [&] { items[1].rect.x += 3; }, false, 1},
        {"it stops, and the run grows back", [] {}, false, 5},
        {"something is drawn before the items", [] {}, true, 5},
        {"the picture still holds after it", [] {}, false, 5},
        // The item after the clipped one is the first drawn anew: it starts unclipped either way.
        {"the fourth item changes colour", [&] { items[3].color = Color::rgb(0x5522AA); }, false,
         3},
        {"the backdrop changes", [&] { backdrop = Color::rgb(0x202830); }, false, 0},
        {"and stays", [] {}, false, 5},
        {"the screen changes size",
         [&] {
             kept.resize(80, 64);
             every.resize(80, 64);
         },
         false, 0},
        {"at the new size", [] {}, false, 5},
        {"the device drops its targets", [&] { kept.targetsLost(); }, false, 0},
        {"and the picture is made again", [] {}, false, 5},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        frame(kept, step.drawnBefore);
        frame(every, step.drawnBefore);
        EXPECT_EQ(kept.keptItems(), step.keptAfter);
        EXPECT_EQ(every.keptItems(), 0u);
        int differing = 0;
        for (int y = 0; y < kept.size().y; ++y)
            for (int x = 0; x < kept.size().x; ++x)
                if (!(kept.readPixel(x, y) == every.readPixel(x, y))) ++differing;
        EXPECT_EQ(differing, 0);
    }
}

// The same rectangles with only what changed drawn again: each frame draws the rectangle around
// what its changed items drew before and draw now (two pixels of margin, cut by their own clips),
// nothing when nothing changed, and all of it when the frame cannot start from the last one.
TEST(DrawItems, OnlyTheChangedRectangleIsDrawnAgainAndLooksLikeDrawingEveryItem) {
    using engine::Color;
    using engine::PixelRect;
    engine::Renderer partial, every;
    ASSERT_TRUE(partial.openHeadless(96, 64));
    ASSERT_TRUE(every.openHeadless(96, 64));
    every.setStaticLayers(false);
    RectItems scene;
    auto& items = scene.items;
    Color& backdrop = scene.backdrop;
    auto frame = [&](engine::Renderer& r, bool drawnBefore) { scene.frame(r, drawnBefore); };
    const std::uint64_t all = 96 * 64;
    struct Step {
        const char* what;
        std::function<void()> change;
        bool drawnBefore;
        std::uint64_t drawn;
    };
    const Step steps[] = {
        {"the first frame is drawn whole", [] {}, false, all},
        {"the same frame again draws nothing", [] {}, false, 0},
        // x 68..92, y 0..24
        {"the last item changes colour", [&] { items[4].color = Color::rgb(0x22AAAA); }, false,
         24 * 24},
        // where it was (8..32) and is (11..35), y 6..30
        {"the second item moves", [&] { items[1].rect.x += 3; }, false, 27 * 24},
        {"it stops", [] {}, false, 0},
        // the clipped item: its own clip (20..50, 10..40) holds its margin in
        {"the clipped item changes colour",
         [&] { items[2].color = Color::rgb(0x000000).withAlpha(0.3f); }, false, 30 * 30},
        // an item under others: the items over it are drawn again inside its rectangle too
        {"the first item grows", [&] { items[0].rect.w += 4; }, false, 68 * 44},
        {"something is drawn beside the items", [] {}, true, all},
        {"the frame after it starts anew", [] {}, false, all},
        {"and then nothing again", [] {}, false, 0},
        {"the backdrop changes", [&] { backdrop = Color::rgb(0x202830); }, false, all},
        {"the screen changes size",
         [&] {
             partial.resize(80, 64);
             every.resize(80, 64);
         },
         false, 80 * 64},
        {"at the new size", [] {}, false, 0},
        {"the device drops its targets", [&] { partial.targetsLost(); }, false, 80 * 64},
        {"the most of the screen changes",
         [&] {
             items[2].rect.x += 1;
             items[0].rect.y += 1;
             items[3].rect.x -= 2;
             items[4].rect.y += 1;
         },
         false, 80 * 64},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        frame(partial, step.drawnBefore);
        frame(every, step.drawnBefore);
        EXPECT_EQ(partial.lastDrawnPixels(), step.drawn);
        int differing = 0;
        for (int y = 0; y < partial.size().y; ++y)
            for (int x = 0; x < partial.size().x; ++x)
                if (!(partial.readPixel(x, y) == every.readPixel(x, y))) ++differing;
        EXPECT_EQ(differing, 0);
    }
}

}  // namespace
