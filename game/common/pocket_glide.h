#pragma once
// The glide of a potted piece into its pocket: each frame it moves toward the pocket point by a
// growing share of the remaining distance and shrinks toward its pocket size, then lands exactly
// on the point.
#include <glm/glm.hpp>

#include "engine/core/routine.h"

namespace engine {
class Transform;
}

namespace quorvel {

// Run as a routine of the piece's own component, so it stops if the piece is taken away.
engine::Routine pocketGlide(engine::Transform& piece, glm::vec3 target, glm::vec3 fullScale,
                            glm::vec3 pocketScale, float duration);

}  // namespace quorvel
