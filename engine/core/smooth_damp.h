#pragma once
// Critically damped spring toward a target: eases in and out, never overshoots a fixed target.
// `velocity` is carried between calls by the caller; `smoothTime` is roughly the time to reach
// the target; `maxSpeed` caps the speed.
#include <glm/glm.hpp>
#include <limits>

namespace engine {

float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = std::numeric_limits<float>::infinity());
glm::vec3 smoothDamp(glm::vec3 current, glm::vec3 target, glm::vec3& velocity, float smoothTime,
                     float deltaTime, float maxSpeed = std::numeric_limits<float>::infinity());
glm::vec2 smoothDamp(glm::vec2 current, glm::vec2 target, glm::vec2& velocity, float smoothTime,
                     float deltaTime, float maxSpeed = std::numeric_limits<float>::infinity());

}  // namespace engine
