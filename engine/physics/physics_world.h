#pragma once
// The physics world: upright rigid bodies on the board plane, stepped at a fixed rate, with
// contact and trigger events collected after each step and exact horizontal casts.
//
// Timing guarantees
// - `step()` advances exactly one fixed step (`fixedStep()`, default 1/240 s). The frame loop calls
//   it as many times as the frame needs; nothing moves between calls except what code teleports.
// - Per step, in this order: forces added since the last step act (Δv = F·Δt/m, once), board
//   friction and damping act, then the solver resolves contacts and bodies move. A body that
//   would move further in the step than a quarter of its radius sweeps a sphere of 0.9 of its
//   radius along the way (exactly, in the board plane) and stops at the first solid it meets
//   head-on; it then overlaps it slightly and the next step's contact bounces it off. So a body
//   at the top shot speed never passes through a rim or another piece.
// - Events are gathered after the step, never from inside the solver. `contactEvents()` and
//   `triggerEvents()` hold the events of the last `step()` until the next one, preceded by the
//   exits caused by code since the step before (a collider switched between solid and trigger,
//   disabled or destroyed ends its contacts and overlaps with an Exit).
// - A trigger pair reports Enter on the first step it overlaps, Stay on every later step while it
//   still overlaps, and Exit once. At least one of the two must be a trigger; two static bodies
//   never report anything.
// - Casts see the positions as they are now, including bodies teleported since the last step.
//
// Sleep: a dynamic body that stands still (speed below kSleepSpeed, far below the match's own "at
// rest", squared speed 0.001, so a creeping piece keeps creeping) for `sleepDelay` falls asleep:
// its spin is zeroed and no step spends anything on it until it wakes. It wakes on a force, a
// velocity or spin set from code, a teleport (position or yaw set), being enabled, a change of
// kind, mass or material, and on any awake body coming near it (the library wakes whole touching
// groups before it solves them, so no contact is missed). A static body teleported wakes every
// dynamic body. While every dynamic body sleeps and no force is pending, a step does no physics
// work at all: overlaps with triggers cannot change, so the last step's pairs report Stay again. A
// sliding piece on the board stops at exactly zero long before it could fall asleep, so sleeping
// changes no path; it only ends a rested piece's leftover spin. `PhysicsSettings::sleep = false`
// keeps every body awake (the old behaviour, for comparison).
//
// The board's dynamic friction is Coulomb friction (deceleration μ·|g|, μ the average of the body's
// and the board's dynamic friction), so a sliding piece whose speed is below what friction removes
// in one step stops at exactly zero in that step; that is the only place a speed is snapped to 0.
// A piece at rest stays put when a force is no larger than its static friction (μs·m·|g|).
//
// Bodies keep their height: y is fixed at creation (or by teleport) and they turn only about y.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/physics/physics_types.h"

namespace engine {

struct PhysicsSettings {
    float fixedStep = 1.0f / 240.0f;
    // Only its length matters on the board: it presses pieces onto the board for friction.
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    // Relative approach speed below which contacts stop bouncing (units per second).
    float restitutionThreshold = 0.001f;
    // Bodies at rest sleep (see above); off keeps them all awake forever.
    bool sleep = true;
    // How long a body must stay below kSleepSpeed before it sleeps, in seconds.
    float sleepDelay = 0.1f;
};

// How the generic casts run (see PhysicsWorld::rayCastGeneric).
struct GenericCast {
    bool skipStartOverlaps = true;
    bool refine = true;
};

class PhysicsWorld {
  public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    // Speed below which a body counts as standing still, for sleep. A piece on the board stops at
    // exactly zero (see below), so this only tells a stopped piece from one gliding freely.
    static constexpr float kSleepSpeed = 1e-4f;

    explicit PhysicsWorld(PhysicsSettings settings = {});
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Empties the world for a new layout: no bodies, no materials, no events, no contact
    // history, the step counts at zero, and `settings` in force; the ids of the old layout must
    // not be used again (the new layout's start as a new world's do). From then on the world
    // steps exactly as a new PhysicsWorld(settings) would, bit for bit: what it keeps is only
    // what the physics library costs to make.
    void reset(PhysicsSettings settings);

    float fixedStep() const;
    void step();
    std::uint64_t stepCount() const;
    // Steps that ran the solver; the others found every body asleep and did no physics work.
    std::uint64_t simulatedStepCount() const;

    // --- Materials ---------------------------------------------------------------------------
    MaterialId createMaterial(const Material& material);
    void destroyMaterial(MaterialId id);  // its users fall back to the default Material
    bool isValid(MaterialId id) const;
    Material material(MaterialId id) const;  // the default Material for an invalid id
    void setMaterial(MaterialId id, const Material& material);  // every user changes at once
    // The board surface under every dynamic body: its friction is averaged with each body's.
    // Without one, pieces slide without board friction.
    void setBoardMaterial(MaterialId id);

    // --- Bodies ------------------------------------------------------------------------------
    // Every accessor below ignores a stale or unknown id: getters return zero values, setters do
    // nothing; both log a warning.
    BodyId createBody(const BodyDesc& desc);
    void destroyBody(BodyId id);
    bool isValid(BodyId id) const;
    std::size_t bodyCount() const;

    const std::string& tag(BodyId id) const;
    void setTag(BodyId id, std::string tag);
    std::uint64_t owner(BodyId id) const;
    Shape shape(BodyId id) const;
    bool isDynamic(BodyId id) const;

    glm::vec3 position(BodyId id) const;
    void setPosition(BodyId id, glm::vec3 position);  // teleport; velocity kept
    float yaw(BodyId id) const;                       // radians about +y
    void setYaw(BodyId id, float radians);
    glm::vec3 velocity(BodyId id) const;
    void setVelocity(BodyId id, glm::vec3 velocity);  // y is dropped
    float sqrSpeed(BodyId id) const;
    // Asleep (see above). Static and disabled bodies are never awake; a stale id reads as asleep.
    bool isAwake(BodyId id) const;
    void wake(BodyId id);
    // Puts a dynamic body to sleep now, still, as if it had stood still for the sleep delay: a
    // board laid out at rest is then the same as one that came to rest by itself. Nothing happens
    // while sleep is off or to a static or disabled body.
    void putToSleep(BodyId id);
    float angularVelocityY(BodyId id) const;
    void setAngularVelocityY(BodyId id, float radiansPerSecond);
    // Force mode: acts during the next step only, so that step gains Δv = F·Δt/m.
    void addForce(BodyId id, glm::vec3 force);

    float mass(BodyId id) const;
    void setMass(BodyId id, float mass);  // dynamic bodies only; takes effect from the next step
    float linearDamping(BodyId id) const;
    void setLinearDamping(BodyId id, float damping);

    MaterialId material(BodyId id) const;
    void setMaterial(BodyId id, MaterialId material);

    bool isTrigger(BodyId id) const;
    void setTrigger(BodyId id, bool trigger);  // allowed at any time, also mid-overlap
    bool isEnabled(BodyId id) const;
    void setEnabled(BodyId id, bool enabled);  // disabled: out of the world, state kept

    // --- Events of the last step -------------------------------------------------------------
    const std::vector<ContactEvent>& contactEvents() const;
    const std::vector<TriggerEvent>& triggerEvents() const;

    // --- Casts -------------------------------------------------------------------------------
    // First collider met, triggers included. A ray ignores colliders containing its origin; a
    // sphere cast ignores colliders overlapping its starting sphere. `direction` need not be unit
    // length (a zero direction hits nothing). Horizontal casts are solved in closed form; others
    // go to the generic versions.
    std::optional<CastHit> rayCast(glm::vec3 origin, glm::vec3 direction,
                                   float maxDistance = kInfinity) const;
    std::optional<CastHit> sphereCast(glm::vec3 origin, float radius, glm::vec3 direction,
                                      float maxDistance = kInfinity) const;
    // The same answers from the physics library's own broadphase and sweep tests: slower, any
    // direction. An infinite reach is cut at kGenericReach. The library's sweeps stop within
    // about 1e-3 of a surface; `refine` closes that gap with exact distance queries, and
    // `skipStartOverlaps` runs the overlap query that drops colliders the cast starts in. Both
    // off leaves the bare library sweep, which benchmarks compare against.
    static constexpr float kGenericReach = 1000.0f;
    std::optional<CastHit> rayCastGeneric(glm::vec3 origin, glm::vec3 direction,
                                          float maxDistance = kInfinity,
                                          GenericCast how = {}) const;
    std::optional<CastHit> sphereCastGeneric(glm::vec3 origin, float radius, glm::vec3 direction,
                                             float maxDistance = kInfinity,
                                             GenericCast how = {}) const;

    // --- What a copy needs (world_copy.h) -----------------------------------------------------
    const PhysicsSettings& settings() const;
    MaterialId boardMaterial() const;
    std::vector<MaterialId> materialIds() const;
    // Live bodies: the enabled ones in the order the library holds them, then the disabled ones.
    std::vector<BodyId> bodyIds() const;
    float angularDamping(BodyId id) const;

  private:
    // The library's own state of a body and the scene's hook (physics_world_internals.h).
    friend struct PhysicsWorldInternals;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
