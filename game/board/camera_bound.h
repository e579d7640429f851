#pragma once
// Keeps a box of the board fully in view on any screen shape: after every frame's updates the
// main camera's orthographic size is fitted to the box's height, or to its width on a screen
// narrower than the box.
#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace quorvel {

struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};  // x: width on screen, y: height on screen
};

class CameraBound : public engine::Component {
  public:
    Bounds targetBounds;
    void lateUpdate() override;
};

}  // namespace quorvel
