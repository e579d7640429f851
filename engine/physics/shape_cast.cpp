#include "engine/physics/shape_cast.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::shape_cast {
namespace {

// Vertical gap between height y and the span [lo, hi].
float gapTo(float y, float lo, float hi) {
    return y - std::clamp(y, lo, hi);
}

Result castCapsule(const Sweep& s, const Collider& c, Contact& out) {
    const float reach = c.radius + s.radius;
    const float g = gapTo(s.oy, c.y - c.halfSegment, c.y + c.halfSegment);
    const float rr2 = reach * reach - g * g;
    if (rr2 <= 0.0f) return Result::Miss;
    const float mx = s.ox - c.x;
    const float mz = s.oz - c.z;
    const float cc = mx * mx + mz * mz - rr2;
    if (cc < 0.0f) return Result::StartsInside;
    const float b = mx * s.dx + mz * s.dz;
    if (b >= 0.0f) return Result::Miss;  // moving away or grazing from the start
    const float disc = b * b - cc;
    if (disc < 0.0f) return Result::Miss;
    const float t = -b - std::sqrt(disc);
    if (t > s.maxDistance) return Result::Miss;
    const float hx = s.ox + t * s.dx;
    const float hz = s.oz + t * s.dz;
    // The sphere centre is `reach` from the nearest point of the capsule's core segment.
    const float inv = 1.0f / reach;
    out.distance = t;
    out.nx = (hx - c.x) * inv;
    out.ny = g * inv;
    out.nz = (hz - c.z) * inv;
    const float sy = s.oy - g;
    out.px = c.x + out.nx * c.radius;
    out.py = sy + out.ny * c.radius;
    out.pz = c.z + out.nz * c.radius;
    return Result::Hit;
}

// Slab entry of a ray into the rectangle [-ex, ex] × [-ez, ez]; t may be negative when the start
// is already inside. Returns false when the line misses it or it lies behind.
bool slabEntry(float ox, float oz, float dx, float dz, float ex, float ez, float& tEnter,
               int& axis) {
    float t0 = -std::numeric_limits<float>::infinity();
    float t1 = std::numeric_limits<float>::infinity();
    axis = -1;
    if (dx != 0.0f) {
        const float inv = 1.0f / dx;
        float a = (-ex - ox) * inv;
        float b = (ex - ox) * inv;
        if (a > b) std::swap(a, b);
        t0 = a;
        t1 = b;
        axis = 0;
    } else if (std::fabs(ox) > ex) {
        return false;
    }
    if (dz != 0.0f) {
        const float inv = 1.0f / dz;
        float a = (-ez - oz) * inv;
        float b = (ez - oz) * inv;
        if (a > b) std::swap(a, b);
        if (a > t0) {
            t0 = a;
            axis = 2;
        }
        t1 = std::min(t1, b);
    } else if (std::fabs(oz) > ez) {
        return false;
    }
    if (t0 > t1 || t1 < 0.0f) return false;
    tEnter = t0;
    return true;
}

Result castBox(const Sweep& s, const Collider& c, Contact& out) {
    const float g = gapTo(s.oy, c.y - c.hy, c.y + c.hy);
    float rr = 0.0f;
    if (s.radius > 0.0f) {
        const float rr2 = s.radius * s.radius - g * g;
        if (rr2 <= 0.0f) return Result::Miss;
        rr = std::sqrt(rr2);
    } else if (g != 0.0f) {
        return Result::Miss;
    }
    // Into the box's frame (rotation about y by yaw; local = Rᵀ·world).
    const float wx = s.ox - c.x;
    const float wz = s.oz - c.z;
    const float lx = c.cosYaw * wx - c.sinYaw * wz;
    const float lz = c.sinYaw * wx + c.cosYaw * wz;
    const float ldx = c.cosYaw * s.dx - c.sinYaw * s.dz;
    const float ldz = c.sinYaw * s.dx + c.cosYaw * s.dz;

    const float ox = std::max(std::fabs(lx) - c.hx, 0.0f);
    const float oz = std::max(std::fabs(lz) - c.hz, 0.0f);
    if (s.radius > 0.0f ? (ox * ox + oz * oz < rr * rr)
                        : (std::fabs(lx) < c.hx && std::fabs(lz) < c.hz)) {
        return Result::StartsInside;
    }

    float t = 0.0f;
    int axis = -1;
    if (!slabEntry(lx, lz, ldx, ldz, c.hx + rr, c.hz + rr, t, axis)) return Result::Miss;
    t = std::max(t, 0.0f);
    float ex = lx + t * ldx;
    float ez = lz + t * ldz;
    if (rr > 0.0f && std::fabs(ex) > c.hx && std::fabs(ez) > c.hz) {
        // Entered through a rounded corner: the sphere meets the box's vertical edge there. A ray
        // that misses this corner circle cannot reach the rounded shape anywhere else.
        const float cx = ex > 0.0f ? c.hx : -c.hx;
        const float cz = ez > 0.0f ? c.hz : -c.hz;
        const float mx = lx - cx;
        const float mz = lz - cz;
        const float b = mx * ldx + mz * ldz;
        const float cc = mx * mx + mz * mz - rr * rr;
        const float disc = b * b - cc;
        if (b >= 0.0f || disc < 0.0f) return Result::Miss;
        t = -b - std::sqrt(disc);
        ex = lx + t * ldx;
        ez = lz + t * ldz;
    }
    if (t > s.maxDistance) return Result::Miss;

    // Nearest box point to the sphere centre at contact, then back to world.
    const float px = std::clamp(ex, -c.hx, c.hx);
    const float pz = std::clamp(ez, -c.hz, c.hz);
    float nlx = 0.0f, nly = 0.0f, nlz = 0.0f;
    if (s.radius > 0.0f) {
        const float inv = 1.0f / s.radius;
        nlx = (ex - px) * inv;
        nly = g * inv;
        nlz = (ez - pz) * inv;
    } else if (axis == 0) {
        nlx = ldx > 0.0f ? -1.0f : 1.0f;
    } else {
        nlz = ldz > 0.0f ? -1.0f : 1.0f;
    }
    out.distance = t;
    out.px = c.x + c.cosYaw * px + c.sinYaw * pz;
    out.py = s.oy - g;
    out.pz = c.z - c.sinYaw * px + c.cosYaw * pz;
    out.nx = c.cosYaw * nlx + c.sinYaw * nlz;
    out.ny = nly;
    out.nz = -c.sinYaw * nlx + c.cosYaw * nlz;
    return Result::Hit;
}

// Gap between two vertical spans, 0 when they share some height.
float spanGap(float loA, float hiA, float loB, float hiB) {
    return std::max(0.0f, std::max(loA, loB) - std::min(hiA, hiB));
}

float lowOf(const Collider& c) {
    return c.box ? c.y - c.hy : c.y - c.halfSegment;
}
float highOf(const Collider& c) {
    return c.box ? c.y + c.hy : c.y + c.halfSegment;
}

bool capsuleBox(const Collider& cap, const Collider& box) {
    const float g = spanGap(lowOf(cap), highOf(cap), lowOf(box), highOf(box));
    const float wx = cap.x - box.x;
    const float wz = cap.z - box.z;
    const float lx = box.cosYaw * wx - box.sinYaw * wz;
    const float lz = box.sinYaw * wx + box.cosYaw * wz;
    const float ox = std::max(std::fabs(lx) - box.hx, 0.0f);
    const float oz = std::max(std::fabs(lz) - box.hz, 0.0f);
    return ox * ox + oz * oz + g * g < cap.radius * cap.radius;
}

// Separating axes of two rectangles turned about y: their four edge directions.
bool boxBox(const Collider& a, const Collider& b) {
    if (!(std::max(lowOf(a), lowOf(b)) < std::min(highOf(a), highOf(b)))) return false;
    // Local x axis in world: (cos, -sin); local z axis: (sin, cos).
    const float axes[4][2] = {
        {a.cosYaw, -a.sinYaw}, {a.sinYaw, a.cosYaw}, {b.cosYaw, -b.sinYaw}, {b.sinYaw, b.cosYaw}};
    const float dx = b.x - a.x;
    const float dz = b.z - a.z;
    for (const auto& u : axes) {
        const float ra = a.hx * std::fabs(u[0] * a.cosYaw - u[1] * a.sinYaw) +
                         a.hz * std::fabs(u[0] * a.sinYaw + u[1] * a.cosYaw);
        const float rb = b.hx * std::fabs(u[0] * b.cosYaw - u[1] * b.sinYaw) +
                         b.hz * std::fabs(u[0] * b.sinYaw + u[1] * b.cosYaw);
        if (!(std::fabs(u[0] * dx + u[1] * dz) < ra + rb)) return false;
    }
    return true;
}

}  // namespace

bool overlaps(const Collider& a, const Collider& b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    const float reach = a.reach + b.reach;
    if (dx * dx + dz * dz >= reach * reach) return false;
    if (!a.box && !b.box) {
        const float g = spanGap(lowOf(a), highOf(a), lowOf(b), highOf(b));
        const float r = a.radius + b.radius;
        return dx * dx + dz * dz + g * g < r * r;
    }
    if (!a.box) return capsuleBox(a, b);
    if (!b.box) return capsuleBox(b, a);
    return boxBox(a, b);
}

Result cast(const Sweep& sweep, const Collider& collider, Contact& out) {
    return collider.box ? castBox(sweep, collider, out) : castCapsule(sweep, collider, out);
}

}  // namespace engine::shape_cast
