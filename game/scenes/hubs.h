#pragma once
// The hubs that live for the whole run. Every scene that can be the first one calls ensureHubs();
// a second copy is never made. The hub is built into `scene` (the home scene being built, or the
// active scene for a direct match launch) and moves itself to the persistent scene when it wakes.
namespace engine {
class Scene;
}
namespace quorvel {
void ensureHubs(engine::Scene& scene);
void ensureHubs();  // into the active scene
}  // namespace quorvel
