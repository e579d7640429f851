/*
 * Gathers what the main camera should show in one pass over the runtime's objects, then draws it
 * by index. The layer's constructor looks up the camera once and collects non-owning pointers, so
 * a layer is meant to be built and used within one frame. drawWorld does just that with a
 * temporary layer.
 */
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

WorldLayer::WorldLayer(Runtime& runtime) : camera_(Camera::main()) {
    if (!camera_) return;
    for (Object* o : runtime.allObjects()) {
        if (o->isDestroyed() || !o->activeInHierarchy()) continue;
        for (auto& c : o->components()) {
            if (!c->enabled()) continue;
            if (auto* s = dynamic_cast<const SpriteRenderer*>(c.get())) sprites_.push_back(s);
            if (auto* b = dynamic_cast<const ParticleBurst*>(c.get()); b && b->isPlaying())
                bursts_.push_back(b);
        }
    }
    // allObjects is in creation order; a stable sort keeps it within one sorting order.
    std::stable_sort(sprites_.begin(), sprites_.end(),
                     [](const SpriteRenderer* a, const SpriteRenderer* b) {
                         return a->sortingOrder < b->sortingOrder;
                     });
}

void WorldLayer::draw(std::size_t item, Renderer& renderer) const {
    if (!camera_) return;
    // With 3 sprites and 2 bursts, items 0 to 2 are sprites, item 4 is bursts_[1] and item 5 draws
    // nothing. Testing the sprites first keeps the unsigned subtraction from wrapping.
    if (item < sprites_.size()) {
        sprites_[item]->draw(renderer, *camera_);
    } else if (item - sprites_.size() < bursts_.size()) {
        bursts_[item - sprites_.size()]->draw(renderer, *camera_);
    }
}

void drawWorld(Runtime& runtime, Renderer& renderer) {
    const WorldLayer layer(runtime);
    for (std::size_t i = 0; i < layer.size(); ++i) layer.draw(i, renderer);
}

}  // namespace engine
