/*
 * Converts between local and world values by recursing through the parents, with nothing cached.
 * World setters solve for the local value that gives the requested result under the current
 * parent, then bump the shared change counter. Euler setters and getters go through quaternions,
 * so the angles read back may differ from those set while describing the same rotation.
 */
#include "engine/core/transform.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/object.h"

namespace engine {

glm::quat Transform::fromEuler(glm::vec3 d) {
    const glm::vec3 r = glm::radians(d);
    // y (yaw), then x (pitch), then z (roll), as a camera or a piece is usually turned.
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

// Pitch comes from an arcsine, so it lies within 90 degrees of level: a pitch of 120 with no yaw
// or roll reads back as pitch 60, yaw 180, roll 180.
glm::vec3 Transform::toEuler(glm::quat q) {
    // Inverse of fromEuler (R = Ry * Rx * Rz).
    const glm::mat3 m = glm::mat3_cast(q);
    // m[col][row]
    float sx = -m[2][1];
    // Rounding can push the sine just past 1, where asin would return NaN.
    sx = glm::clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Near straight up or down, yaw and roll turn about the same axis, so the whole turn goes
        // to yaw and roll is set to zero.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    glm::vec3 deg = glm::degrees(glm::vec3(x, y, z));
    for (int i = 0; i < 3; ++i) {
        if (deg[i] < 0.0f) deg[i] += 360.0f;
        // Without this, a tiny negative angle such as -0.0001 would read as almost 360 instead of
        // 0.
        if (deg[i] >= 359.9995f) deg[i] = 0.0f;
    }
    return deg;
}

const Transform* Transform::parentTransform() const {
    Object* p = owner_.parent();
    return p ? &p->transform() : nullptr;
}

glm::vec3 Transform::localEulerAngles() const {
    return toEuler(localRotation_);
}
void Transform::setLocalEulerAngles(glm::vec3 d) {
    setLocalRotation(fromEuler(d));
}

float Transform::yawOf(glm::quat q) {
    // The rotated +z axis projected on the board: the same column toEuler reads y from.
    const float x = 2.0f * (q.x * q.z + q.w * q.y);
    // Expects a unit quaternion. A quarter turn about y has w and y near 0.707, giving x = 1, z =
    // 0 and a yaw of π/2.
    const float z = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
    return std::atan2(x, z);
}

void Transform::turnAboutY(float radians) {
    // Multiplying on the left turns about the world's axis; on the right it would use the object's
    // own tilted one.
    setRotation(glm::angleAxis(radians, glm::vec3(0, 1, 0)) * rotation());
}

glm::mat4 Transform::localToWorld() const {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                  glm::scale(glm::mat4(1.0f), localScale_);
    // A point is scaled, rotated and moved locally first, then handed to the parent's matrix, up
    // to the root.
    if (auto* p = parentTransform()) m = p->localToWorld() * m;
    return m;
}

glm::vec3 Transform::position() const {
    if (auto* p = parentTransform()) return p->transformPoint(localPosition_);
    return localPosition_;
}

void Transform::setPosition(glm::vec3 world) {
    if (auto* p = parentTransform()) {
        localPosition_ = p->inverseTransformPoint(world);
    } else {
        localPosition_ = world;
    }
    ++changes_;
}

glm::quat Transform::rotation() const {
    if (auto* p = parentTransform()) return p->rotation() * localRotation_;
    return localRotation_;
}

void Transform::setRotation(glm::quat world) {
    if (auto* p = parentTransform()) {
        // Undoes the parent's turn, so that parent rotation times local rotation gives `world`
        // again.
        localRotation_ = glm::inverse(p->rotation()) * world;
    } else {
        localRotation_ = world;
    }
    ++changes_;
}

glm::vec3 Transform::eulerAngles() const {
    return toEuler(rotation());
}
void Transform::setEulerAngles(glm::vec3 d) {
    setRotation(fromEuler(d));
}

glm::vec3 Transform::lossyScale() const {
    if (auto* p = parentTransform()) return p->lossyScale() * localScale_;
    return localScale_;
}

glm::vec3 Transform::transformPoint(glm::vec3 local) const {
    return glm::vec3(localToWorld() * glm::vec4(local, 1.0f));
}

// Needs a non-zero scale on every axis up the chain, or the matrix has no inverse; `setPosition`
// depends on this through the parent.
glm::vec3 Transform::inverseTransformPoint(glm::vec3 world) const {
    return glm::vec3(glm::inverse(localToWorld()) * glm::vec4(world, 1.0f));
}

}  // namespace engine
