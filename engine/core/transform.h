#pragma once
// Position, rotation and scale of an object, relative to its parent. World values are computed
// through the parent chain on every call, so they are always current. Every local change (and
// every reparenting) bumps one counter shared by all transforms, so code that mirrors transforms
// elsewhere can skip its whole pass while nothing moved.
#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class Object;

class Transform {
  public:
    explicit Transform(Object& owner) : owner_(owner) {}

    glm::vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(glm::vec3 p) {
        localPosition_ = p;
        ++changes_;
    }
    glm::quat localRotation() const { return localRotation_; }
    void setLocalRotation(glm::quat q) {
        localRotation_ = q;
        ++changes_;
    }
    glm::vec3 localScale() const { return localScale_; }
    void setLocalScale(glm::vec3 s) {
        localScale_ = s;
        ++changes_;
    }
    // Euler angles in degrees, applied as y, then x, then z (yaw, pitch, roll).
    glm::vec3 localEulerAngles() const;
    void setLocalEulerAngles(glm::vec3 degrees);

    glm::vec3 position() const;
    void setPosition(glm::vec3 world);
    glm::quat rotation() const;
    void setRotation(glm::quat world);
    glm::vec3 eulerAngles() const;
    void setEulerAngles(glm::vec3 degrees);
    // The world rotation's turn about +y in radians, in (-π, π]: the y of eulerAngles without
    // the rest of the conversion (the same angle while pitch stays clear of ±90°).
    float yaw() const { return yawOf(rotation()); }
    static float yawOf(glm::quat q);
    // Turns the world rotation about the world's +y by `radians`, keeping pitch and roll.
    void turnAboutY(float radians);

    // Changes of any transform so far (see above).
    static std::uint64_t changeCount() { return changes_; }
    static void noteChange() { ++changes_; }
    // Product of the scales up the chain (exact for unrotated parents).
    glm::vec3 lossyScale() const;

    glm::mat4 localToWorld() const;
    glm::vec3 transformPoint(glm::vec3 local) const;
    glm::vec3 inverseTransformPoint(glm::vec3 world) const;
    // The object's forward axis (+z) and right axis (+x) in world space.
    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }

    Object& object() const { return owner_; }

    static glm::quat fromEuler(glm::vec3 degrees);
    static glm::vec3 toEuler(glm::quat q);

  private:
    const Transform* parentTransform() const;

    Object& owner_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    static inline std::uint64_t changes_ = 0;
};

}  // namespace engine
