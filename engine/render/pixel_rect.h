#pragma once
// A rectangle on the screen in window pixels (origin top left), as the interface reports the
// bounds of its elements and clips them.
#include <glm/glm.hpp>

namespace engine {

struct PixelRect {
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(glm::vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
};

}  // namespace engine
