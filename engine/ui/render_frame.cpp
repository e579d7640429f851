#include "engine/ui/render_frame.h"

#include "engine/core/runtime.h"
#include "engine/render/draw_world.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"

namespace engine {

void renderFrame(Runtime& runtime) {
    Renderer* r = runtime.renderer;
    if (!r || !r->isOpen()) return;
    r->beginFrame(backgroundColor());
    drawWorld(runtime, *r);
    if (runtime.canvas) runtime.canvas->draw();
    r->present();
}

}  // namespace engine
