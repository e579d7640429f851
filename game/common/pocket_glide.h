#pragma once
// The glide of a potted piece into its pocket: each frame it moves toward the pocket point by a
// growing share of the remaining distance and shrinks toward its pocket size, then lands exactly
// on the point.
#include <glm/glm.hpp>

#include "engine/core/routine.h"

#include <string_view>

namespace engine {
class Object;
class Transform;
}  // namespace engine

namespace quorvel {

// Run as a routine of the piece's own component, so it stops if the piece is taken away.
// The resting point of the pocket volume named `volume` ("PT1" to "PT4"), or `current` when the
// name is another or its point is missing.
glm::vec3 pocketPointFor(std::string_view volume, engine::Object* pt1, engine::Object* pt2,
                         engine::Object* pt3, engine::Object* pt4, glm::vec3 current);

engine::Routine pocketGlide(engine::Transform& piece, glm::vec3 target, glm::vec3 fullScale,
                            glm::vec3 pocketScale, float duration);

}  // namespace quorvel
