#pragma once
#include <glm/glm.hpp>

namespace quorvel {

// One candidate shot of a computer opponent.
struct AI_Shot {
    glm::vec3 direction{0.0f};
    float sliderPos = 0.0f;
    float distance = 0.0f;
    bool isHardShot = false;
    glm::vec3 strikerPos{0.0f};
};

}  // namespace quorvel
