#pragma once
// The bridge between the scene and the physics world: owns the PhysicsWorld, runs its fixed
// steps for each frame, keeps bodies and transforms in step and hands contact and trigger events
// to the objects' components.
//
// One PhysicsSystem runs at a time, next to the Runtime: create it after the Runtime and destroy
// it before (tests make a fresh pair per test). It installs its world as Runtime::physics and is
// reachable through PhysicsSystem::current().
//
// Timing guarantees, per frame (`advance(scaledDelta)`, called from the frame loop):
// - The scaled frame time is added to an accumulator and as many fixed steps run as fit (at most
//   kMaxStepsPerFrame; the rest is dropped so a stall cannot snowball). A time scale of 0 runs
//   no step.
// - Before the first step, objects that code moved since the last sync are teleported: their
//   transform's position and yaw are copied to their bodies (which wakes them). While no
//   transform and no tag changed anywhere since the last exchange, the pass costs nothing.
// - After every step, each awake dynamic body's position (and its yaw, when it turns) is written
//   to its object's transform (a sleeping body did not move; see PhysicsWorld), then that
//   step's events are delivered: trigger Enter/Stay/Exit as onTriggerEnter/Stay/Exit(other
//   collider) and collision Enter as onCollisionEnter(Collision), to every component of both
//   objects while the object is active. An event whose other collider has been destroyed meanwhile
//   is not delivered.
// - Casts through Runtime::physics see transforms moved earlier in the same frame: the system
//   syncs moved objects before each cast.
#include <cstdint>
#include <vector>

#include "engine/physics/physics_world.h"

namespace engine {

class Collider;
class Runtime;

class PhysicsSystem {
  public:
    static constexpr int kMaxStepsPerFrame = 16;

    explicit PhysicsSystem(Runtime& runtime, PhysicsSettings settings = {});
    ~PhysicsSystem();
    PhysicsSystem(const PhysicsSystem&) = delete;
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;

    static PhysicsSystem* current();

    PhysicsWorld& world() { return world_; }
    // Tells this system apart from earlier ones, so stale ids from a previous system are ignored.
    std::uint64_t serial() const { return serial_; }

    void advance(float scaledDelta);
    // One fixed step with its transform sync and event delivery (what `advance` repeats).
    void step();
    // Copies moved transforms into their bodies now.
    void syncTransforms();

    // The collider that owns `body`, or null.
    Collider* colliderOf(BodyId body) const;

    // Used by Collider.
    void attach(Collider& collider);
    void detach(Collider& collider);

  private:
    void writeBack();
    void deliver();
    void markSynced();

    Runtime& runtime_;
    PhysicsWorld world_;
    std::uint64_t serial_;
    double accumulator_ = 0.0;
    std::vector<Collider*> byBody_;  // indexed by BodyId::index
    std::vector<Collider*> colliders_;
    // The transform and tag counters, and the collider count, at the last full exchange.
    std::uint64_t syncedChanges_ = ~std::uint64_t(0);
    std::uint64_t syncedTags_ = ~std::uint64_t(0);
    std::size_t syncedColliders_ = ~std::size_t(0);
};

}  // namespace engine
