#pragma once
// Inside the engine only: a body's whole state as the physics library holds it, and the hook
// through which the scene's physics system keeps bodies up to date before the world is read.
// Snapshots and copies (physics_snapshot.h, world_copy.h) and the physics system use it.
#include <array>
#include <functional>

#include <glm/vec3.hpp>

#include "engine/physics/physics_world.h"

namespace engine {

// The whole moving state of a body exactly as the library holds it, so that a copy of the world
// goes on the same way.
struct BodyMotion {
    std::array<float, 12> transform{};  // the three rows of the turn, then the place
    glm::vec3 velocity{0.0f};
    glm::vec3 angularVelocity{0.0f};
    glm::vec3 force{0.0f};  // waiting for the next step
    int activation = 1;     // the library's activation state
    float stillFor = 0.0f;  // the library's clock towards sleep
    bool trigger = false;
    bool enabled = true;
};

struct PhysicsWorldInternals {
    static BodyMotion motion(const PhysicsWorld& world, BodyId id);
    static void setMotion(PhysicsWorld& world, BodyId id, const BodyMotion& m);
    // Runs before every cast and copy, so whoever mirrors bodies elsewhere (the scene's
    // transforms) can bring moved bodies up to date first. Empty: nothing runs.
    static void setBeforeRead(PhysicsWorld& world, std::function<void()> hook);
    static void beforeRead(const PhysicsWorld& world);
};

}  // namespace engine
