#pragma once
// Four copies of the Graphic on the same object drawn behind it, moved diagonally by
// `effectDistance` reference pixels, in `effectColor` (its alpha times the graphic's).
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/render/color.h"

namespace engine {

class Outline : public Component {
  public:
    Color effectColor = Color(0, 0, 0, 1.0f);
    glm::vec2 effectDistance{2.0f, 2.0f};
};

}  // namespace engine
