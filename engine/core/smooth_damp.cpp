/*
 * Moves a value towards a target in one step per call, carrying the velocity between calls through
 * the caller's reference. One template does the arithmetic on vectors, and the scalar version
 * wraps its numbers in one-element vectors to share it.
 */
#include "engine/core/smooth_damp.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/type_precision.hpp>

namespace engine {

namespace {
// Critically damped spring, integrated exactly for a constant target (a Padé approximation of
// the exponential keeps it stable at any frame length).
template <typename V>
V smoothDampVec(V current, V target, V& velocity, float smoothTime, float dt, float maxSpeed) {
    // Keeps the division below finite when the smooth time is zero or negative.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    // For a smooth time of 1 and dt of 0.1, x is 0.2 and decay about 0.819; going from 0 to 10 at
    // rest then gives about 0.17.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    V change = current - target;
    const V originalTo = target;
    const float maxChange = maxSpeed * smoothTime;
    const float len = glm::length(change);
    // Limits the distance the spring sees: speed 4 and time 0.5 allow 2 units. The infinite
    // default never limits.
    if (len > maxChange && len > 0.0f) change = change / len * maxChange;
    target = current - change;
    const V temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    V output = target + (change + temp) * decay;
    // A positive dot product means the step passed the real target, so it lands there with zero
    // velocity; the dt test avoids 0/0.
    if (glm::dot(originalTo - current, output - originalTo) > 0.0f) {
        output = originalTo;
        velocity = dt > 0.0f ? (output - originalTo) / dt : V(0.0f);
    }
    return output;
}
}  // namespace

float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt,
                 float maxSpeed) {
    glm::vec1 v(velocity);
    const float out =
        smoothDampVec(glm::vec1(current), glm::vec1(target), v, smoothTime, dt, maxSpeed).x;
    velocity = v.x;
    return out;
}

glm::vec3 smoothDamp(glm::vec3 c, glm::vec3 t, glm::vec3& v, float st, float dt, float ms) {
    return smoothDampVec(c, t, v, st, dt, ms);
}
glm::vec2 smoothDamp(glm::vec2 c, glm::vec2 t, glm::vec2& v, float st, float dt, float ms) {
    return smoothDampVec(c, t, v, st, dt, ms);
}

}  // namespace engine
