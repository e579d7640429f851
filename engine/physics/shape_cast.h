#pragma once
// Closed-form horizontal casts against upright colliders, used by PhysicsWorld's rayCast and
// sphereCast. Internal to the physics module; game code uses PhysicsWorld.
//
// A cast moves a point (ray) or a sphere of radius R along a horizontal direction at height y.
// An upright capsule cut by that motion is a circle in x–z; a box turned about y is a rectangle
// whose corners are rounded by the sphere. Everything below is exact for that geometry.
#include <cstdint>

namespace engine::shape_cast {

// A collider as the casts see it; refreshed from the simulation when positions change.
struct Collider {
    std::uint32_t body = 0;  // body slot index
    bool box = false;
    float x = 0.0f, y = 0.0f, z = 0.0f;     // centre
    float cosYaw = 1.0f, sinYaw = 0.0f;     // boxes only
    float radius = 0.0f;                    // capsule
    float halfSegment = 0.0f;               // capsule: half the distance between its cap centres
    float hx = 0.0f, hy = 0.0f, hz = 0.0f;  // box half extents
    float reach = 0.0f;                     // horizontal bounding radius about the centre
};

struct Sweep {
    float ox = 0.0f, oy = 0.0f, oz = 0.0f;  // start
    float dx = 0.0f, dz = 0.0f;             // unit horizontal direction
    float radius = 0.0f;                    // 0 for a ray
    float maxDistance = 0.0f;               // may be infinity
};

enum class Result : std::uint8_t { Miss, Hit, StartsInside };

struct Contact {
    float distance = 0.0f;
    float px = 0.0f, py = 0.0f, pz = 0.0f;  // on the collider surface
    float nx = 0.0f, ny = 0.0f, nz = 0.0f;  // outward normal of the collider
};

Result cast(const Sweep& sweep, const Collider& collider, Contact& out);

// True when the two colliders share interior volume (touching surfaces do not overlap).
bool overlaps(const Collider& a, const Collider& b);

}  // namespace engine::shape_cast
