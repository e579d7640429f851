#pragma once
// The physics world of the running scene, for code that steps, copies or reads it outside the
// frame's own steps (a shot tried on a copy of the board, a search stepping it in a child
// process).
#include "engine/physics/physics_world.h"

namespace engine {

// Every object that code moved since the last step has been given to its body first, as the
// next step would. Null when no physics runs.
PhysicsWorld* scenePhysics();

}  // namespace engine
