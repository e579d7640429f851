#pragma once
// Collider components: give an object a physics shape. Without a Rigidbody on the same object the
// collider is static (the board, its rim, the pockets); with one it moves. Either may be a
// trigger, which reports overlaps and pushes nothing; switching is allowed at any time and ends
// the collider's current contacts or overlaps with an Exit.
//
// The body exists while the collider is enabled on an active object of a live scene with a
// PhysicsSystem running; turning the object off takes it out of the world with its state kept.
// Shapes stand upright (capsules along y) and turn only about y. Sizes are in world units and are
// multiplied by the object's scale on x/z (radius) and y (height) when the body is made; changing
// a size remakes the body.
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/physics/physics_types.h"

namespace engine {

class PhysicsMaterial;
class Rigidbody;

// What onCollisionEnter receives.
struct Collision {
    ObjectId otherId;
    Collider* otherCollider = nullptr;  // valid during the callback
    float selfSpeed = 0.0f;   // this body's speed just before the impact, units per second
    float otherSpeed = 0.0f;  // the other body's speed just before the impact
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};  // points from the other collider towards this one

    Object* other() const { return registry::resolve(otherId); }
};

class Collider : public Component {
  public:
    ~Collider() override;

    bool isTrigger() const { return trigger_; }
    void setTrigger(bool trigger);
    const std::shared_ptr<PhysicsMaterial>& material() const { return material_; }
    void setMaterial(std::shared_ptr<PhysicsMaterial> material);

    // The body in the running world; invalid while the collider has none.
    BodyId body() const { return body_; }
    Rigidbody* attachedRigidbody() const;
    // The yaw last exchanged with the body (a copy of the world turns its pieces from it).
    float syncedYaw() const { return syncedYaw_; }

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

  protected:
    virtual Shape localShape() const = 0;
    // Remakes the body (new shape or mass), keeping its velocity.
    void rebuild();

  private:
    friend class PhysicsSystem;
    friend class Rigidbody;
    bool hasLiveBody() const;
    void createBody();
    void releaseBody();

    bool trigger_ = false;
    Rigidbody* rigidbody_ = nullptr;  // the one that knows this collider as its body's
    void forgetRigidbody();
    std::shared_ptr<PhysicsMaterial> material_;
    BodyId body_;
    std::uint64_t systemSerial_ = 0;  // the PhysicsSystem `body_` lives in
    // The transform values last exchanged with the body, to notice moves made by code.
    glm::vec3 syncedPosition_{0.0f};
    float syncedYaw_ = 0.0f;
    // Local values of the object and each parent at the last exchange: while none changed, the
    // world values did not either, and the costly world transform is not recomputed.
    struct LocalSnapshot {
        const Object* object;
        glm::vec3 position;
        glm::quat rotation;
        glm::vec3 scale;
    };
    std::vector<LocalSnapshot> chain_;
    bool chainUnchanged() const;
    void snapshotChain();
};

class CapsuleCollider : public Collider {
  public:
    explicit CapsuleCollider(float radius = 0.5f, float height = 1.0f)
        : radius_(radius), height_(height) {}
    float radius() const { return radius_; }
    void setRadius(float radius);
    float height() const { return height_; }  // end to end, caps included
    void setHeight(float height);

  protected:
    Shape localShape() const override;

  private:
    float radius_;
    float height_;
};

class BoxCollider : public Collider {
  public:
    explicit BoxCollider(glm::vec3 size = glm::vec3(1.0f)) : size_(size) {}
    glm::vec3 size() const { return size_; }  // full edge lengths
    void setSize(glm::vec3 size);

  protected:
    Shape localShape() const override;

  private:
    glm::vec3 size_;
};

}  // namespace engine
