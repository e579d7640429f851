#pragma once
// A private copy of a physics world: a second, independent world with the same settings,
// materials and bodies in the same states (places, turns, both velocities, a force waiting for
// the next step, solid or trigger, in or out of the world, awake or asleep). Stepping it moves
// nothing in the original, and stepping both the same way gives the same places bit for bit on
// one machine while the original has no contacts left over from earlier steps.
//
// Copying the running scene's world sees what code moved earlier in the frame, as a cast does.
#include <memory>
#include <vector>

#include "engine/physics/physics_world.h"

namespace engine {

class WorldCopy {
  public:
    // The copy is laid out in a world given back by an earlier copy on this thread when there is
    // one (reset first, so it steps as a new world would), and gives its own back when it goes:
    // trials that copy the board for every shot do not make a world for each.
    explicit WorldCopy(const PhysicsWorld& original);
    ~WorldCopy();
    // Off, every copy makes a world of its own (the old way, for benchmarks to compare).
    static inline bool reuseWorlds = true;
    WorldCopy(WorldCopy&&) noexcept = default;
    WorldCopy& operator=(WorldCopy&& other) noexcept;

    PhysicsWorld& world() { return *world_; }
    const PhysicsWorld& world() const { return *world_; }
    // The copy's body for a body of the original (invalid for one the copy does not have).
    BodyId operator[](BodyId original) const;
    // The original's body for a body of the copy.
    BodyId original(BodyId copied) const;

  private:
    std::unique_ptr<PhysicsWorld> world_;
    std::vector<BodyId> toCopy_;      // by the original's slot
    std::vector<BodyId> toOriginal_;  // by the copy's slot
};

}  // namespace engine
