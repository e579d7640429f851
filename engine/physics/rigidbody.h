#pragma once
// Makes the object's collider move under physics: mass, velocity, drag and forces. The body
// itself belongs to the collider on the same object; without one, the calls below only keep
// their values for when a collider arrives.
//
// Timing: addForce acts during the next fixed step only (Δv = F·Δt/m, Δt = the fixed step). The
// object's transform follows the body after every step; moving the transform teleports the body.
#include <glm/vec3.hpp>

#include "engine/core/component.h"

namespace engine {

class Collider;

class Rigidbody : public Component {
  public:
    explicit Rigidbody(float mass = 1.0f) : mass_(mass) {}
    ~Rigidbody() override;
    Rigidbody(const Rigidbody&) = delete;
    Rigidbody& operator=(const Rigidbody&) = delete;

    float mass() const { return mass_; }
    void setMass(float mass);             // takes effect from the next step, also while playing
    float drag() const { return drag_; }  // linear damping per second
    void setDrag(float drag);

    glm::vec3 velocity() const;
    void setVelocity(glm::vec3 velocity);
    float sqrSpeed() const;
    // Turning speed about y, radians per second. Contacts can set a piece spinning; code that
    // needs a piece to keep its facing (a striker waiting to shoot) stops it.
    float angularVelocityY() const;
    void setAngularVelocityY(float radiansPerSecond);
    void addForce(glm::vec3 force);

    Collider* collider() const;
    // The collider whose body moves with this, else collider().
    Collider* bodyCollider() const { return bodyCollider_ ? bodyCollider_ : collider(); }

    void awake() override;
    void onDestroy() override;

  private:
    float mass_;
    float drag_ = 0.0f;
    bool removed_ = false;  // destroyed: the collider turns static again
    // The collider whose body this one drives, while it has one: asked for the body on every
    // speed query, so it is not looked up among the object's components each time.
    Collider* bodyCollider_ = nullptr;
    friend class Collider;
};

}  // namespace engine
