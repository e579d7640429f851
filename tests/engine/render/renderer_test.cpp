// The headless renderer: frames, primitives, screenshots and the picture cache.
#include "engine/render/renderer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/resources.h"
#include "engine/core/runtime.h"
#include "engine/render/camera.h"
#include "engine/render/draw_world.h"
#include "engine/render/particle_burst.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_cache.h"
#include "engine/render/texture_cache.h"

namespace engine {
namespace {

// Compares red, green and blue but not alpha. The default tolerance of 0.02 is about 5 steps of
// 255, enough for rounding in blending and anti-aliasing.
bool near(Color a, Color b, float eps = 0.02f) {
    return std::abs(a.r - b.r) < eps && std::abs(a.g - b.g) < eps && std::abs(a.b - b.b) < eps;
}

TEST(Renderer, HeadlessNeedsNoDisplay) {
    // With both variables gone there is no X11 or Wayland display to find, so opening can only
    // succeed if it does not need one.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    Renderer r;
    ASSERT_TRUE(r.openHeadless(540, 960));
    EXPECT_EQ(r.size(), glm::ivec2(540, 960));
    r.beginFrame(Color::rgb(0x0F3B3A));
    r.present();
    EXPECT_TRUE(near(r.readPixel(10, 10), Color::rgb(0x0F3B3A)));
}

TEST(Renderer, PrimitivesLandWhereAsked) {
    Renderer r;
    ASSERT_TRUE(r.openHeadless(200, 200));
    r.beginFrame(Color::black());
    r.fillRect({10, 10, 20, 20}, Color::rgb(0xFF0000));
    r.fillCircle({100, 100}, 30, Color::rgb(0x00FF00));
    r.drawRing({100, 100}, 60, 50, Color::rgb(0x0000FF));
    r.fillRoundedRect({150, 150, 40, 40}, 15, Color::white());
    r.fillRect({0, 100, 200, 10}, Color::white().withAlpha(0.5f));  // half over the circle
    r.present();
    struct Probe {
        glm::ivec2 at;
        Color want;
    };
    // The probes sit on both sides of each edge. The red square covers 10 to 30, so x 35 is
    // outside it. Above the centre of the circle, y 60 is 40 away, in the gap between the circle's
    // 30 and the ring's inner 50, while y 45 is 55 away, on the ring. At (100, 105) half white
    // lies over green: red and blue become 0.5 and green stays 1.
    const Probe probes[] = {
        {{20, 20}, Color::rgb(0xFF0000)},      {{35, 20}, Color::black()},
        {{100, 90}, Color::rgb(0x00FF00)},     {{100, 60}, Color::black()},
        {{100, 45}, Color::rgb(0x0000FF)},     {{170, 170}, Color::white()},
        {{151, 151}, Color::black()},  // the rounded corner is cut
        {{100, 105}, Color(0.5f, 1.0f, 0.5f)},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(::testing::Message() << p.at.x << "," << p.at.y);
        EXPECT_TRUE(near(r.readPixel(p.at.x, p.at.y), p.want));
    }
}

TEST(Renderer, TranslucentPillsAreEvenAcrossTheirCaps) {
    // Pills whose radius rounds to more than half their height once drew a stray line across
    // both caps (a band of negative height); a translucent fill shows any overlap as a brighter
    // row.
    Renderer r;
    ASSERT_TRUE(r.openHeadless(200, 100));
    // The heights are chosen for their rounding. Half of 45 is 22.5, which rounds to 23, and two
    // caps of 23 make 46, more than the height; 45.5 does the same. 44 is the even case where the
    // caps fit exactly.
    for (float h : {45.0f, 44.0f, 45.5f}) {
        SCOPED_TRACE(h);
        r.beginFrame(Color::black());
        r.fillRoundedRect({20, 20, 160, h}, h / 2.0f, Color::white().withAlpha(0.5f));
        r.present();
        const int mid = 20 + static_cast<int>(h / 2.0f);
        // One column in the left cap, one in the middle and one in the right cap. Half white on
        // black reads 0.5, and a row painted twice would read 0.75, far outside the tolerance.
        for (int x : {30, 100, 170}) {
            SCOPED_TRACE(x);
            EXPECT_TRUE(near(r.readPixel(x, mid), Color(0.5f, 0.5f, 0.5f), 0.03f));
            EXPECT_TRUE(near(r.readPixel(x, mid - 3), Color(0.5f, 0.5f, 0.5f), 0.03f));
        }
    }
    // A panel at fractional pixels: no hairline where the side bands meet the corners.
    r.beginFrame(Color::black());
    r.fillRoundedRect({20.4f, 20.6f, 160.3f, 56.2f}, 20.0f, Color::white());
    r.present();
    // The panel's top edge is at 20.6 and its radius is 20, so the corners end at y 40.6. These
    // rows straddle that seam, and x 25 and 176 lie in the left and right bands, far enough inside
    // the curve to be fully covered.
    for (int y = 38; y <= 44; ++y) {
        SCOPED_TRACE(y);
        EXPECT_TRUE(near(r.readPixel(25, y), Color::white()));
        EXPECT_TRUE(near(r.readPixel(176, y), Color::white()));
    }
}

// A white disc with an anti-aliased edge, `side` pixels square.
TexturePtr discPicture(Renderer& r, int side) {
    // Four bytes per pixel, all starting at 255. Only the alpha is changed below, so the colour is
    // white outside the disc too and filtering across the rim cannot mix in a dark colour.
    std::vector<std::uint8_t> px(static_cast<std::size_t>(side) * side * 4, 255);
    const float radius = side * 0.5f;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // Distances are taken from pixel centres, hence the 0.5. The alpha falls from full to
            // zero over one pixel around the rim: a pixel exactly on the radius gets 0.5, stored
            // as 128.
            const float d = glm::length(glm::vec2(x + 0.5f - radius, y + 0.5f - radius));
            px[(static_cast<std::size_t>(y) * side + x) * 4 + 3] = static_cast<std::uint8_t>(
                std::lround(std::clamp(radius - d + 0.5f, 0.0f, 1.0f) * 255.0f));
        }
    return r.createTexture(side, side, px.data());
}

TEST(Renderer, TurnedPicturesKeepSmoothRims) {
    // A large picture shown small and turned (a puck after a break) once came out with ragged
    // rims: each pixel took one texel of the big picture, all or nothing. Every pixel must be
    // close to how much of it the disc covers; filtering softens the edge a little, so within
    // about a quarter.
    Renderer r;
    ASSERT_TRUE(r.openHeadless(120, 120));
    struct Case {
        int side;  // of the picture
        // The size drawn, in screen pixels, and the turn. 256 shown at 22 shrinks the picture more
        // than eleven times, which is where taking a single texel per pixel shows worst.
        float shown, degrees;
        Color tint;
    };
    const Case cases[] = {
        {256, 22.0f, 17.0f, Color::white()},
        {256, 22.0f, 45.0f, Color::white()},
        {32, 25.0f, 71.0f, Color::white()},  // a picture barely larger than drawn
        {512, 30.0f, 128.0f, Color::white()},
        {64, 40.0f, 33.0f, Color::rgb(0xFF0000).withAlpha(0.5f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.side << " px at " << c.shown << " px, " << c.degrees << " degrees");
        const TexturePtr t = discPicture(r, c.side);
        ASSERT_NE(t, nullptr);
        // Off the pixel grid in both directions, so the disc does not line up evenly with the
        // pixels and its rim takes many different coverages.
        const glm::vec2 centre(60.3f, 59.6f);
        r.beginFrame(Color::black());
        r.drawTexture(t.get(), centre, glm::vec2(c.shown), c.degrees, c.tint);
        r.present();
        const float radius = c.shown * 0.5f;
        float worst = 0.0f;
        glm::ivec2 worstAt{-1, -1};
        // The window holds the whole turned picture, not just the disc. At 40 pixels shown, the
        // square's corners reach about 28 from the centre, inside the 30 scanned, so a corner that
        // is not transparent fails as well.
        for (int y = 30; y < 90; ++y)
            for (int x = 30; x < 90; ++x) {
                const float d = glm::length(glm::vec2(x + 0.5f, y + 0.5f) - centre);
                // The expected colour over black is the coverage times the tint. For the
                // half-transparent red a fully covered pixel should read 0.5 in red, and one half
                // covered 0.25.
                const float cover = std::clamp(radius - d + 0.5f, 0.0f, 1.0f) * c.tint.a;
                const Color got = r.readPixel(x, y);
                const float err = std::max({std::abs(got.r - cover * c.tint.r),
                                            std::abs(got.g - cover * c.tint.g),
                                            std::abs(got.b - cover * c.tint.b)});
                if (err > worst) {
                    worst = err;
                    worstAt = {x, y};
                }
            }
        // A half-covered pixel drawn all or nothing in opaque white would be off by 0.5, so ragged
        // rims fail while the slight softening from filtering passes.
        EXPECT_LT(worst, 0.3f) << "at " << worstAt.x << "," << worstAt.y;
    }
}

TEST(Renderer, TurnedPicturesStayInsideTheClip) {
    Renderer r;
    ASSERT_TRUE(r.openHeadless(100, 100));
    const TexturePtr t = discPicture(r, 128);
    r.beginFrame(Color::black());
    r.fillRect({0, 0, 100, 100}, Color::black());
    // The disc spans x 30 to 70 and the clip ends at 50. Both probes, at 45 and 55, are well
    // inside the disc, so only the clip can keep the second one black.
    r.setClip(PixelRect{0, 0, 50, 100});
    r.drawTexture(t.get(), {50, 50}, {40, 40}, 30.0f, Color::white());
    r.setClip(std::nullopt);
    r.present();
    EXPECT_TRUE(near(r.readPixel(45, 50), Color::white()));
    EXPECT_TRUE(near(r.readPixel(55, 50), Color::black()));
}

TEST(Renderer, ScreenshotWritesAValidPng) {
    Renderer r;
    ASSERT_TRUE(r.openHeadless(120, 80));
    r.beginFrame(Color::rgb(0x336699));
    r.fillRect({0, 0, 60, 80}, Color::rgb(0xFFFFFF));
    r.present();
    const auto dir = std::filesystem::temp_directory_path() / "quorvel_render_test";
    const auto path = dir / "shots" / "shot.png";
    // Removes the picture of an earlier run, so the checks below cannot pass on an old file. The
    // test does not create the folder itself: screenshot has to make the missing directories.
    std::filesystem::remove(path);
    ASSERT_TRUE(r.screenshot(path));
    // The signature and the header's size.
    std::ifstream in(path, std::ios::binary);
    // Zeroed, so a file that is too short fails the comparisons instead of leaving them to read
    // unset bytes.
    unsigned char head[24]{};
    in.read(reinterpret_cast<char*>(head), 24);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(head), 8), std::string("\x89PNG\r\n\x1a\n", 8));
    // PNG stores its numbers with the highest byte first. Eight bytes of signature, four of chunk
    // length and four of chunk type come before the width, which puts it at 16 and the height at
    // 20.
    auto be32 = [&](int at) {
        return (head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3];
    };
    EXPECT_EQ(be32(16), 120);
    EXPECT_EQ(be32(20), 80);
    // It decodes to the same picture: load it as a resource and draw it again.
    auto roots = resources::roots();
    // The roots are shared by the whole process. They are put back straight after the load and
    // before the assert, which would leave the test early and let later tests look in this folder.
    resources::setRoots({dir});
    Renderer again;
    ASSERT_TRUE(again.openHeadless(120, 80));
    TexturePtr t = again.textures().get("shots/shot.png", {120, 80});
    resources::setRoots(roots);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width(), 120);
    again.beginFrame(Color::black());
    // The corners go round from the top left and cover the whole frame, so the picture is drawn at
    // its own size: white left of x 60 and the blue background right of it.
    const glm::vec2 c[4] = {{0, 0}, {120, 0}, {120, 80}, {0, 80}};
    again.drawQuad(t.get(), c, Color::white());
    again.present();
    EXPECT_TRUE(near(again.readPixel(10, 40), Color::white()));
    EXPECT_TRUE(near(again.readPixel(100, 40), Color::rgb(0x336699)));
    // No directory can be created under /proc, so this checks that a failed write is returned as
    // false.
    EXPECT_FALSE(r.screenshot("/proc/no/such/dir/shot.png"));
}

TEST(Renderer, WindowFramesGoThroughTheFrameTarget) {
    // The dummy video driver gives a real window code path without a display.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    Renderer r;
    ASSERT_TRUE(r.openWindow(270, 480, "test"));
    EXPECT_FALSE(r.isHeadless());
    r.beginFrame(Color::rgb(0x0F3B3A));
    r.fillRect({0, 0, 100, 100}, Color::rgb(0xFF0000));
    r.present();
    // The presented frame stays readable after present.
    EXPECT_TRUE(near(r.readPixel(50, 50), Color::rgb(0xFF0000)));
    EXPECT_TRUE(near(r.readPixel(200, 400), Color::rgb(0x0F3B3A)));
    const auto path = std::filesystem::temp_directory_path() / "quorvel_render_test" / "window.png";
    EXPECT_TRUE(r.screenshot(path));
    r.resize(300, 200);
    EXPECT_EQ(r.size(), glm::ivec2(300, 200));
    r.beginFrame(Color::white());
    r.present();
    // This pixel lies beyond the old width of 270, so it can only be white if the frame being
    // drawn into grew with the window.
    EXPECT_TRUE(near(r.readPixel(290, 190), Color::white()));
    unsetenv("SDL_VIDEODRIVER");
}

TEST(TextureCache, BucketsSizesAndSurvivesBadFiles) {
    // Sizes round up to a bucket so that nearly equal sizes share one picture. The steps widen as
    // sizes grow: 100 goes to 104, the next multiple of 8, but 1000, already a multiple of 8, goes
    // to 1024.
    EXPECT_EQ(TextureCache::bucket(1), 8);
    EXPECT_EQ(TextureCache::bucket(30), 32);
    EXPECT_EQ(TextureCache::bucket(100), 104);
    EXPECT_EQ(TextureCache::bucket(1000), 1024);
    // A bucket is at least the size asked for, so a cached picture is shrunk when drawn rather
    // than stretched.
    for (int px : {5, 33, 77, 300, 999}) EXPECT_GE(TextureCache::bucket(px), px);

    Renderer r;
    ASSERT_TRUE(r.openHeadless(64, 64));
    auto a = r.textures().get("art/pucks/black_1.svg", {100, 100});
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->width(), 104);
    EXPECT_EQ(r.textures().get("art/pucks/black_1.svg", {101, 101}),
              a);  // same bucket, same picture

    // Four ways to fail: a malformed SVG, a PNG that is not one, an SVG without a width, height or
    // viewBox, and a path with no file behind it.
    const auto dir = std::filesystem::temp_directory_path() / "quorvel_render_bad";
    std::filesystem::create_directories(dir / "art");
    std::ofstream(dir / "art" / "broken.svg") << "<svg this is not";
    std::ofstream(dir / "art" / "broken.png") << "not a png";
    std::ofstream(dir / "art" / "nosize.svg")
        << "<svg xmlns=\"http://www.w3.org/2000/svg\"><circle r=\"3\"/></svg>";
    auto roots = resources::roots();
    resources::setRoots({dir});
    // Empties the recent log, so the checks after the loop see what these loads wrote and not the
    // lines of earlier tests.
    log::clearRecent();
    for (const char* path :
         {"art/broken.svg", "art/nosize.svg", "art/broken.png", "art/missing.svg"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(r.textures().get(path, {50, 50}), nullptr);
        // Asked a second time because a failure must be remembered too: the answer is null again,
        // and the log check below allows no second line about it.
        EXPECT_EQ(r.textures().get(path, {50, 50}), nullptr);
    }
    const std::string lines = log::recent();
    // The first and last positions agree only if the path is named no more than once in the log.
    EXPECT_EQ(lines.find("art/missing.svg"), lines.rfind("art/missing.svg"));
    EXPECT_NE(lines.find("art/broken.png"), std::string::npos);
    resources::setRoots(roots);
}

TEST(TextCache, RendersEachTextOnceUnlessDisabled) {
    Renderer r;
    ASSERT_TRUE(r.openHeadless(64, 64));
    TextCache& t = r.text();
    auto a = t.get("SCORE 12", FontStyle::Bold, 24);
    ASSERT_NE(a, nullptr);
    // The count is taken after the first render, so the checks below count from here. The same
    // text, style and size must return the same picture without raising it.
    const auto renders = t.renders();
    EXPECT_EQ(t.get("SCORE 12", FontStyle::Bold, 24), a);
    EXPECT_EQ(t.renders(), renders);
    EXPECT_NE(t.get("SCORE 13", FontStyle::Bold, 24), a);
    EXPECT_NE(t.get("SCORE 12", FontStyle::Regular, 24), a);
    // A different text and a different style each cost one render, so both are part of what the
    // cache looks up.
    EXPECT_EQ(t.renders(), renders + 2);
    EXPECT_GT(t.measure("SCORE 12", FontStyle::Bold, 48).x,
              t.measure("SCORE 12", FontStyle::Bold, 24).x);
    t.setEnabled(false);
    t.get("SCORE 12", FontStyle::Bold, 24);
    t.get("SCORE 12", FontStyle::Bold, 24);
    // With the cache off, both calls render again although this text was already cached, giving
    // two more. The total of four also shows that the measure calls above counted none.
    EXPECT_EQ(t.renders(), renders + 4);
}

// A small world with a camera and a headless renderer. The order of the members matters: camObj
// refers to an object that rt creates, so rt has to come first.
struct Board {
    Runtime rt;
    Renderer renderer;
    Object& camObj = rt.createObject("Main Camera");
    Board() {
        renderer.openHeadless(540, 960);
        rt.renderer = &renderer;
        camObj.setTag("MainCamera");
        camObj.transform().setPosition({0, 10, 0});
        // A pitch of 90 degrees points the camera straight down from its height of 10, so the
        // board's x and z axes lie flat on the screen.
        camObj.transform().setEulerAngles({90, 0, 0});
        camObj.addComponent<Camera>().orthographicSize = 4.8f;
    }
    // Members are destroyed in reverse, so the renderer goes before the runtime. Clearing the
    // pointer keeps the runtime from reaching a dead renderer while its objects are torn down.
    ~Board() { rt.renderer = nullptr; }
    // The returned reference belongs to the new object in the runtime, and tests use it to change
    // the sprite afterwards. The order of these calls is the creation order that settles ties in
    // sorting.
    SpriteRenderer& sprite(const char* name, glm::vec3 at, Color c, int order) {
        Object& o = rt.createObject(name);
        o.transform().setPosition(at);
        auto& s = o.addComponent<SpriteRenderer>("", glm::vec2(1, 1));
        s.color = c;
        s.sortingOrder = order;
        return s;
    }
    // Draws the world as it stands and advances no time. A test whose components need updates has
    // to run them itself before this.
    void frame() {
        renderer.beginFrame(backgroundColor());
        drawWorld(rt, renderer);
        renderer.present();
    }
};

TEST(DrawWorld, SpritesBySortingOrderThenCreation) {
    Board b;
    b.sprite("High", {0, 0, 0}, Color::rgb(0xFF0000), 5);
    // Made after "High" but with a lower order, so drawing by creation alone would put it on top
    // and fail the first probe. "High later" shares order 5 with "High" and overlaps its right
    // part, where the later one must win.
    b.sprite("Low", {0, 0, 0}, Color::rgb(0x00FF00), 1);
    b.sprite("High later", {0.5f, 0, 0}, Color::rgb(0x0000FF), 5);
    b.frame();
    EXPECT_TRUE(near(b.renderer.readPixel(250, 480), Color::rgb(0xFF0000)));  // over "Low"
    EXPECT_TRUE(near(b.renderer.readPixel(300, 480), Color::rgb(0x0000FF)));  // over "High"
    EXPECT_TRUE(near(b.renderer.readPixel(270, 300), Color::rgb(0x0F3B3A)));  // the backdrop
}

TEST(DrawWorld, SpriteFollowsItsTurnAndTheCamera) {
    Board b;
    // A 2×0.2 bar along x, turned 90° about y: it then runs along z (up the screen).
    auto& bar = b.sprite("Bar", {0, 0, 0}, Color::white(), 0);
    bar.size = {2.0f, 0.2f};
    bar.transform().setEulerAngles({0, 90, 0});
    b.frame();
    EXPECT_TRUE(near(b.renderer.readPixel(270, 400), Color::white()));
    // To the right of the centre, where the bar would be if its turn were ignored.
    EXPECT_FALSE(near(b.renderer.readPixel(350, 480), Color::white()));
    // Only the camera changes here. With view and bar turned by the same 90 degrees the bar lies
    // across the screen again, so the pixel that was background a moment ago must now be white.
    b.camObj.transform().setEulerAngles({90, 90, 0});  // the view turns with it
    b.frame();
    EXPECT_TRUE(near(b.renderer.readPixel(350, 480), Color::white()));
}

TEST(DrawWorld, TurnedPieceSpritesHaveSmoothRims) {
    // What a puck at rest after a break is: a disc picture on a sprite turned about the board's
    // up axis, seen by the board camera, straight and in the other player's turned view.
    const auto dir = std::filesystem::temp_directory_path() / "quorvel_render_disc";
    std::filesystem::create_directories(dir / "art");
    std::ofstream(dir / "art" / "disc.svg")
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\" "
           "viewBox=\"0 0 100 100\"><circle cx=\"50\" cy=\"50\" r=\"50\" fill=\"#fff\"/></svg>";
    auto roots = resources::roots();
    // Set before the first frame is drawn, so the sprite's picture is found in this folder. The
    // old roots are put back at the end for the other tests.
    resources::setRoots({dir});
    Board b;
    b.renderer.setStaticLayers(false);
    Object& piece = b.rt.createObject("Piece");
    piece.transform().setPosition({0.31f, 0, -0.17f});
    auto& s = piece.addComponent<SpriteRenderer>("art/disc.svg", glm::vec2(0.26f));
    const Camera& cam = *b.camObj.getComponent<Camera>();
    for (float view : {0.0f, 180.0f})
        for (float turn : {23.0f, 61.0f, 142.0f}) {
            SCOPED_TRACE(::testing::Message() << "view " << view << ", piece turned " << turn);
            b.camObj.transform().setEulerAngles({90, view, 0});
            piece.transform().setEulerAngles({0, turn, 0});
            b.frame();
            const glm::vec2 centre = cam.worldToScreen(piece.transform().position());
            // The radius in pixels is measured by projecting a point half the sprite's width away,
            // so the test assumes no scale. In the view turned by 180 degrees that point lands on
            // the other side, but the length is the same.
            const float radius = glm::length(
                cam.worldToScreen(piece.transform().position() + glm::vec3(s.size.x * 0.5f, 0, 0)) -
                centre);
            // A disc that came out tiny would leave almost no rim to judge, and the comparison
            // below would then prove little.
            ASSERT_GT(radius, 8.0f);
            const Color back = backgroundColor();
            float worst = 0.0f;
            // Three extra pixels on each side take in the rim's soft edge and some plain
            // background, where the coverage is zero.
            for (int y = static_cast<int>(centre.y - radius) - 3; y < centre.y + radius + 3; ++y)
                for (int x = static_cast<int>(centre.x - radius) - 3; x < centre.x + radius + 3;
                     ++x) {
                    const float d = glm::length(glm::vec2(x + 0.5f, y + 0.5f) - centre);
                    const float cover = std::clamp(radius - d + 0.5f, 0.0f, 1.0f);
                    const Color got = b.renderer.readPixel(x, y);
                    // One channel is enough, as the piece is white over a known background. Green
                    // runs from the background's value, about 0.23, up to 1, so a half-covered
                    // pixel should read about 0.62.
                    worst = std::max(worst, std::abs(got.g - (back.g + (1.0f - back.g) * cover)));
                }
            EXPECT_LT(worst, 0.3f);
        }
    resources::setRoots(roots);
}

TEST(ParticleBurst, PlaysFadesAndEnds) {
    Board b;
    Object& o = b.rt.createObject("Pocket");
    auto& p = o.addComponent<ParticleBurst>();
    p.burstCount = 12;
    p.lifetime = 0.5f;
    EXPECT_FALSE(p.isPlaying());
    p.play();
    // The whole burst is alive as soon as play returns, before a single update.
    EXPECT_EQ(p.aliveCount(), 12u);
    int frames = 0;
    // The limit turns a burst that does not end into a failed count instead of a test that hangs.
    while (p.isPlaying() && frames < 100) {
        // The runtime's frame has to begin before the update, as it carries the time step the
        // particles age by. The drawing comes last and shows the updated state.
        b.rt.beginFrame(1.0f / 60.0f);
        b.rt.runUpdate();
        b.frame();
        ++frames;
    }
    // Half a second at 60 frames a second is 30 frames. One frame either way is allowed, since
    // adding up 1/60 in floats may land just short of or past 0.5.
    EXPECT_NEAR(frames, 30, 1);
}

}  // namespace
}  // namespace engine
