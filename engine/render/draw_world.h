#pragma once
// The board layer of a frame: every active SpriteRenderer of the persistent and active scenes
// through the main camera (lowest sortingOrder first, then creation order), then every playing
// ParticleBurst. Nothing is drawn without a main camera. The caller has begun the frame
// (usually with backgroundColor()).
#include "engine/render/color.h"

namespace engine {

class Runtime;
class Renderer;

void drawWorld(Runtime& runtime, Renderer& renderer);
// The main camera's background colour, or the default backdrop when there is no camera.
Color backgroundColor();

}  // namespace engine
