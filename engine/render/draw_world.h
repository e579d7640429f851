#pragma once
// The board layer of a frame: every active SpriteRenderer of the persistent and active scenes
// through the main camera (lowest sortingOrder first, then creation order), then every playing
// ParticleBurst. Nothing is drawn without a main camera. The caller has begun the frame
// (usually with backgroundColor()).
#include <cstddef>
#include <vector>

#include "engine/render/color.h"

namespace engine {

class Runtime;
class Renderer;
class Camera;
class SpriteRenderer;
class ParticleBurst;

void drawWorld(Runtime& runtime, Renderer& renderer);
// The main camera's background colour, or the default backdrop when there is no camera.
Color backgroundColor();

// The same layer as a list of items (one sprite or burst each) in draw order, for
// Renderer::drawItems. Gathered once; valid until objects change.
class WorldLayer {
  public:
    explicit WorldLayer(Runtime& runtime);
    std::size_t size() const { return camera_ ? sprites_.size() + bursts_.size() : 0; }
    void draw(std::size_t item, Renderer& renderer) const;

  private:
    const Camera* camera_ = nullptr;
    std::vector<const SpriteRenderer*> sprites_;
    std::vector<const ParticleBurst*> bursts_;
};

}  // namespace engine
