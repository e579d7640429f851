/*
 * Copies the moving state of a world's bodies into a list and writes it back, reaching the bodies
 * through PhysicsWorldInternals.
 */
#include "engine/physics/physics_snapshot.h"

#include <algorithm>

namespace engine {

PhysicsSnapshot captureWorld(const PhysicsWorld& world) {
    PhysicsSnapshot s;
    std::vector<BodyId> ids = world.bodyIds();
    // bodyIds lists enabled bodies before disabled ones; sorting by slot makes two captures
    // comparable.
    std::sort(ids.begin(), ids.end(), [](BodyId a, BodyId b) { return a.index < b.index; });
    for (BodyId id : ids) s.bodies.push_back({id, PhysicsWorldInternals::motion(world, id)});
    return s;
}

void restoreWorld(PhysicsWorld& world, const PhysicsSnapshot& snapshot) {
    for (const PhysicsSnapshot::Body& b : snapshot.bodies)
        if (world.isValid(b.id)) PhysicsWorldInternals::setMotion(world, b.id, b.motion);
}

}  // namespace engine
