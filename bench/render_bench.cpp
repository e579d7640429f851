// One frame of a busy screen (20 board sprites + 40 interface elements, each with a text) drawn
// by the software renderer at 540×960: with the text cache, and with every text rendered afresh
// each frame. Quote the ratio of the two.
// BM_BoardPucks: the board and 19 pucks, every layer drawn, the pucks upright (arg 0) or turned
// (arg 1, filtered by the renderer): quote turned / upright.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_cache.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/render_frame.h"
#include "engine/ui/text.h"

namespace {

using namespace engine;

// Members are destroyed in reverse order, so the canvas goes before the renderer it points at, and
// the runtime with its scene objects goes last.
struct BusyScreen {
    Runtime rt;
    Renderer renderer;
    Canvas canvas{&renderer};

    BusyScreen() {
        renderer.openHeadless(540, 960);
        rt.renderer = &renderer;
        rt.canvas = &canvas;
        Object& cam = rt.createObject("Main Camera");
        cam.setTag("MainCamera");
        cam.transform().setPosition({0, 10, 0});
        // Pitched 90 degrees, the camera looks straight down from y = 10, so x and z spread over
        // the screen and y is depth.
        cam.transform().setEulerAngles({90, 0, 0});
        cam.addComponent<Camera>().orthographicSize = 4.0f;
        rt.createObject("Board").addComponent<SpriteRenderer>("art/boards/board_1.svg",
                                                              glm::vec2(4.4f));
        const char* art[] = {"art/pucks/black_1.svg", "art/pucks/white_1.svg",
                             "art/pucks/queen_1.svg"};
        for (int i = 0; i < 19; ++i) {
            Object& p = rt.createObject("Puck");
            // Pucks step along x from -1.5 to 1.38 while z cycles through five rows from -0.4 to
            // 0.4; puck 7, for example, sits at x = -0.38, z = 0.
            p.transform().setPosition({-1.5f + 0.16f * i, 0, 0.2f * (i % 5) - 0.4f});
            p.addComponent<SpriteRenderer>(art[i % 3], glm::vec2(0.22f)).sortingOrder = 1;
        }
        for (int i = 0; i < 40; ++i) {
            Object& o = rt.createObject("Element");
            auto& r = o.addComponent<RectTransform>();
            r.anchorMin = r.anchorMax = {0, 0};
            r.pivot = {0, 0};
            // Four columns and ten rows: i = 39 is column 3, row 9, at (830, 1660). The 250 by 150
            // size leaves gaps of 20 across and 30 down.
            r.anchoredPosition = {20.0f + 270.0f * (i % 4), 40.0f + 180.0f * (i / 4)};
            r.sizeDelta = {250, 150};
            auto& img = o.addComponent<Image>();
            img.color = Color(1, 1, 1, 0.9f);
            img.cornerRadius = 20;
            Object& t = rt.createObject("Label", &o);
            auto& tr = t.addComponent<RectTransform>();
            tr.stretch();
            auto& text =
                t.addComponent<Text>("Score " + std::to_string(100 + i), 40, FontStyle::Bold);
            text.color = Color::rgb(0x2B2B2B);
        }
        renderFrame(rt);  // warm the picture cache
    }
    ~BusyScreen() {
        // The runtime outlives both members, so its pointers are cleared before the canvas and
        // renderer are gone.
        rt.canvas = nullptr;
        rt.renderer = nullptr;
    }
};

void runFrames(benchmark::State& state, bool textCache) {
    BusyScreen s;
    // Switched only after the constructor's warm-up frame, so both variants start with their
    // pictures loaded.
    s.renderer.text().setEnabled(textCache);
    for (auto _ : state) renderFrame(s.rt);
    // A plain total as renders() gives it after the loop, not a figure per frame, so it depends on
    // the iteration count.
    state.counters["text_renders"] = static_cast<double>(s.renderer.text().renders());
}

void BM_BusyFrameCachedText(benchmark::State& state) {
    runFrames(state, true);
}
void BM_BusyFrameUncachedText(benchmark::State& state) {
    runFrames(state, false);
}

void BM_BoardPucks(benchmark::State& state) {
    Runtime rt;
    Renderer renderer;
    renderer.openHeadless(540, 960);
    renderer.setStaticLayers(false);
    rt.renderer = &renderer;
    Object& cam = rt.createObject("Main Camera");
    cam.setTag("MainCamera");
    cam.transform().setPosition({0, 10, 0});
    cam.transform().setEulerAngles({90, 0, 0});
    cam.addComponent<Camera>().orthographicSize = 4.8f;
    rt.createObject("Board").addComponent<SpriteRenderer>("art/boards/board_1.svg",
                                                          glm::vec2(4.4f));
    const char* art[] = {"art/pucks/black_1.svg", "art/pucks/white_1.svg", "art/pucks/queen_1.svg"};
    for (int i = 0; i < 19; ++i) {
        Object& p = rt.createObject("Puck");
        p.transform().setPosition({-1.5f + 0.16f * i, 0, 0.2f * (i % 5) - 0.4f});
        // Turns about y, the viewing axis, by a different angle each: 17 degrees for puck 0, 40
        // for puck 1, 431 for puck 18.
        if (state.range(0) != 0) p.transform().setEulerAngles({0, 17.0f + 23.0f * i, 0});
        p.addComponent<SpriteRenderer>(art[i % 3], glm::vec2(0.22f)).sortingOrder = 1;
    }
    // An untimed frame first, so loading the pictures does not count in the measured loop.
    renderFrame(rt);
    for (auto _ : state) renderFrame(rt);
    // The local runtime is destroyed after the renderer, so it must not keep the pointer.
    rt.renderer = nullptr;
}
BENCHMARK(BM_BoardPucks)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_BusyFrameCachedText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BusyFrameUncachedText)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
