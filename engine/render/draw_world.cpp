#include "engine/render/draw_world.h"

#include <algorithm>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/render/camera.h"
#include "engine/render/particle_burst.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"

namespace engine {

Color backgroundColor() {
    const Camera* cam = Camera::main();
    return cam ? cam->backgroundColor : Color::rgb(0x0F3B3A);
}

void drawWorld(Runtime& runtime, Renderer& renderer) {
    const Camera* cam = Camera::main();
    if (!cam) return;
    std::vector<const SpriteRenderer*> sprites;
    std::vector<const ParticleBurst*> bursts;
    for (Object* o : runtime.allObjects()) {
        if (o->isDestroyed() || !o->activeInHierarchy()) continue;
        for (auto& c : o->components()) {
            if (!c->enabled()) continue;
            if (auto* s = dynamic_cast<const SpriteRenderer*>(c.get())) sprites.push_back(s);
            if (auto* b = dynamic_cast<const ParticleBurst*>(c.get()); b && b->isPlaying())
                bursts.push_back(b);
        }
    }
    // allObjects is in creation order; a stable sort keeps it within one sorting order.
    std::stable_sort(sprites.begin(), sprites.end(),
                     [](const SpriteRenderer* a, const SpriteRenderer* b) {
                         return a->sortingOrder < b->sortingOrder;
                     });
    for (const auto* s : sprites) s->draw(renderer, *cam);
    for (const auto* b : bursts) b->draw(renderer, *cam);
}

}  // namespace engine
