/*
 * Draws one frame as a single run of items, the world first and the interface on top.
 */
#include "engine/ui/render_frame.h"

#include "engine/core/runtime.h"
#include "engine/render/draw_world.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"

namespace engine {

void drawFrameContent(Runtime& runtime, Renderer& renderer, const Canvas* canvas) {
    const WorldLayer world(runtime);
    // Without a canvas the layer is empty and adds no items.
    const Canvas::Layer ui = canvas ? canvas->layer() : Canvas::Layer{};
    const std::size_t board = world.size();
    renderer.drawItems(board + ui.size(), [&](std::size_t i) {
        if (i < board) {
            world.draw(i, renderer);
        } else {
            // Interface items are numbered after the world's: with 10 world items, item 12 is
            // interface item 2.
            ui.draw(i - board);
        }
    });
}

void renderFrame(Runtime& runtime) {
    Renderer* r = runtime.renderer;
    if (!r || !r->isOpen()) return;
    r->beginFrame(backgroundColor());
    drawFrameContent(runtime, *r, runtime.canvas);
    r->present();
}

}  // namespace engine
