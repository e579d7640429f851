#pragma once
// Snapshots of a physics world, inside the engine (tests of copies compare them).
//
// A snapshot holds every live body's whole moving state (place, turn, both velocities, a force
// waiting for the next step, solid or trigger, in or out of the world, awake or asleep and how
// long it has stood still); restoring it puts those back on the same bodies.
#include <vector>

#include "engine/physics/physics_world_internals.h"

namespace engine {

// Bodies in the order of their ids' slots.
struct PhysicsSnapshot {
    struct Body {
        BodyId id;
        BodyMotion motion;
    };
    std::vector<Body> bodies;
};

PhysicsSnapshot captureWorld(const PhysicsWorld& world);
// Bodies destroyed since the capture are skipped; bodies made since are left as they are.
void restoreWorld(PhysicsWorld& world, const PhysicsSnapshot& snapshot);

}  // namespace engine
