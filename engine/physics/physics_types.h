#pragma once
// Plain value types of the physics world: ids, shape and body descriptions, materials, events and
// cast results. No physics library header is visible from here.
//
// Axes: the board lies in the x–z plane, y points up. Every collider is upright: capsules stand
// along y and boxes only turn about y, so the board can be treated as a plane for casts.
#include <cstdint>
#include <limits>
#include <string>

#include <glm/vec3.hpp>

namespace engine {

// A body in a PhysicsWorld. The generation tells a destroyed body's id from a newer body that
// reuses its slot: a stale id is detected and ignored, never followed.
struct BodyId {
    std::uint32_t index = std::numeric_limits<std::uint32_t>::max();
    std::uint32_t generation = 0;  // 0 is never issued, so a default id is never valid

    friend bool operator==(const BodyId&, const BodyId&) = default;
};

// A material shared by any number of bodies; editing it changes all of them at once.
struct MaterialId {
    std::uint32_t index = std::numeric_limits<std::uint32_t>::max();
    std::uint32_t generation = 0;

    friend bool operator==(const MaterialId&, const MaterialId&) = default;
};

// Two touching colliders use the average of their two values (bounciness and friction alike).
struct Material {
    float bounciness = 0.0f;
    float staticFriction = 0.6f;
    float dynamicFriction = 0.6f;
};

enum class ShapeKind : std::uint8_t { Capsule, Box };

struct Shape {
    ShapeKind kind = ShapeKind::Capsule;
    float radius = 0.5f;  // capsule
    float height = 1.0f;  // capsule, end to end including both caps; below 2·radius it is a sphere
    glm::vec3 halfExtents{0.5f};  // box

    static Shape capsule(float radius, float height) {
        return Shape{ShapeKind::Capsule, radius, height, glm::vec3(0.0f)};
    }
    static Shape box(glm::vec3 halfExtents) {
        return Shape{ShapeKind::Box, 0.0f, 0.0f, halfExtents};
    }
};

struct BodyDesc {
    Shape shape;
    glm::vec3 position{0.0f};
    float yaw = 0.0f;            // rotation about +y, radians
    float mass = 0.0f;           // 0: static (never moves unless code teleports it)
    bool trigger = false;        // overlaps are reported, nothing is pushed
    bool enabled = true;         // a disabled body is out of the world but keeps its state
    float linearDamping = 0.0f;  // per second: v ← v / (1 + damping·Δt) every step
    float angularDamping = 0.05f;
    MaterialId material;  // none: the default Material
    std::string tag;
    std::uint64_t owner = 0;  // the object system's id of the object that owns the body
};

// First thing a ray or a sphere meets.
struct CastHit {
    BodyId body;
    std::uint64_t owner = 0;
    std::string tag;
    glm::vec3 point{0.0f};   // on the hit collider's surface
    glm::vec3 normal{0.0f};  // the hit collider's outward surface normal at `point`
    float distance = 0.0f;   // how far the ray origin / sphere centre travelled until contact
};

enum class ContactPhase : std::uint8_t { Enter, Exit };

// Two solid colliders started or stopped touching.
struct ContactEvent {
    ContactPhase phase = ContactPhase::Enter;
    BodyId a;
    BodyId b;
    std::uint64_t ownerA = 0;
    std::uint64_t ownerB = 0;
    // Speeds in units per second just before the step's collision response (Enter only): the
    // speed each body brought into the contact, not the speed it leaves with.
    float speedA = 0.0f;
    float speedB = 0.0f;
    glm::vec3 point{0.0f};   // Enter only
    glm::vec3 normal{0.0f};  // Enter only; points from b towards a
};

enum class TriggerPhase : std::uint8_t { Enter, Stay, Exit };

// An overlap involving at least one trigger collider. Both parties are named; the receiver
// decides which side it is on.
struct TriggerEvent {
    TriggerPhase phase = TriggerPhase::Enter;
    BodyId a;
    BodyId b;
    std::uint64_t ownerA = 0;
    std::uint64_t ownerB = 0;
};

}  // namespace engine
