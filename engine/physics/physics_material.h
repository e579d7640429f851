#pragma once
// A physics material that colliders share: bounciness and static and dynamic friction. Editing
// it changes every collider that uses it, from the next physics step on. Two touching colliders
// use the average of their values.
//
//   auto coin = std::make_shared<engine::PhysicsMaterial>(engine::Material{0.6f, 0.0f, 0.0f});
//   collider.setMaterial(coin);
//   coin->setBounciness(0.8f);  // all pucks at once
#include <cstdint>

#include "engine/physics/physics_types.h"

namespace engine {

class PhysicsWorld;

class PhysicsMaterial {
  public:
    explicit PhysicsMaterial(Material values = {}) : values_(values) {}
    ~PhysicsMaterial();
    PhysicsMaterial(const PhysicsMaterial&) = delete;
    PhysicsMaterial& operator=(const PhysicsMaterial&) = delete;

    const Material& values() const { return values_; }
    void setValues(const Material& values);
    float bounciness() const { return values_.bounciness; }
    void setBounciness(float v);
    float staticFriction() const { return values_.staticFriction; }
    void setStaticFriction(float v);
    float dynamicFriction() const { return values_.dynamicFriction; }
    void setDynamicFriction(float v);

    // Makes this the running scene's board surface: the friction of every dynamic body sliding
    // on it is averaged with this material's. Nothing happens while no physics system runs.
    void makeBoardSurface();

    // The material's id in the running physics system's world, made on first use. Not for game
    // code: colliders call it.
    MaterialId idInCurrentWorld();

  private:
    Material values_;
    std::uint64_t systemSerial_ = 0;  // which PhysicsSystem `id_` belongs to; 0: none
    MaterialId id_;
};

}  // namespace engine
