#pragma once
// A copy of the Graphic on the same object drawn behind it, moved by `effectDistance` reference
// pixels (y down), in `effectColor` (its alpha times the graphic's).
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/render/color.h"

namespace engine {

class Shadow : public Component {
  public:
    Color effectColor = Color(0, 0, 0, 0.5f);
    glm::vec2 effectDistance{4.0f, 4.0f};
};

}  // namespace engine
