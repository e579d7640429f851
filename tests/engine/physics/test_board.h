#pragma once
// A carrom-like board built straight on a PhysicsWorld, shared by the physics tests and the
// physics benchmark: a 6 × 6 playing field, four rim boxes, four pocket triggers in the corners,
// 19 pucks in a hexagon in the middle and one striker.
#include <cmath>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/physics/physics_world.h"

namespace engine::test {

constexpr float kHalfBoard = 3.0f;
constexpr float kRimThickness = 0.5f;
constexpr float kPuckRadius = 0.15f;
constexpr float kPuckHeight = 0.4f;
constexpr float kPuckMass = 1.8f;
constexpr float kStrikerRadius = 0.18f;
constexpr float kStrikerHeight = 0.4f;
constexpr float kStrikerMass = 2.4f;
constexpr float kPocketRadius = 0.25f;
constexpr float kPocketInset = 0.3f;  // pocket centre from each side
// The hardest shot the game fires: 21600 for one 1/240 s step on the striker.
constexpr float kMaxShotForce = 21600.0f;

struct Board {
    PhysicsWorld world;
    MaterialId puckMaterial;
    MaterialId strikerMaterial;
    MaterialId rimMaterial;
    MaterialId boardMaterial;
    std::vector<BodyId> rims;
    std::vector<BodyId> pockets;
    std::vector<BodyId> pucks;
    BodyId striker;

    // Owners are numbered in creation order starting at 1, so tests can check them.
    std::uint64_t nextOwner = 1;

    BodyId add(BodyDesc d) {
        d.owner = nextOwner++;
        return world.createBody(d);
    }

    BodyId addPuck(glm::vec3 p) {
        BodyDesc d;
        d.shape = Shape::capsule(kPuckRadius, kPuckHeight);
        d.position = p;
        d.mass = kPuckMass;
        d.linearDamping = 0.3f;
        d.material = puckMaterial;
        d.tag = "Coin";
        BodyId id = add(d);
        pucks.push_back(id);
        return id;
    }

    explicit Board(bool withPucks = true) {
        puckMaterial = world.createMaterial({0.6f, 0.0f, 0.0f});
        strikerMaterial = world.createMaterial({0.4f, 0.0f, 0.0f});
        rimMaterial = world.createMaterial({0.7f, 0.0f, 0.0f});
        boardMaterial = world.createMaterial({0.4f, 0.3f, 0.2f});
        world.setBoardMaterial(boardMaterial);

        const float off = kHalfBoard + 0.5f * kRimThickness;
        const float len = kHalfBoard + kRimThickness;
        const glm::vec3 rimCentres[4] = {{off, 0, 0}, {-off, 0, 0}, {0, 0, off}, {0, 0, -off}};
        const glm::vec3 rimHalves[4] = {{0.5f * kRimThickness, 0.5f, len},
                                        {0.5f * kRimThickness, 0.5f, len},
                                        {len, 0.5f, 0.5f * kRimThickness},
                                        {len, 0.5f, 0.5f * kRimThickness}};
        for (int i = 0; i < 4; ++i) {
            BodyDesc d;
            d.shape = Shape::box(rimHalves[i]);
            d.position = rimCentres[i];
            d.material = rimMaterial;
            d.tag = "Boundary";
            rims.push_back(add(d));
        }
        const float p = kHalfBoard - kPocketInset;
        const glm::vec3 pocketCentres[4] = {{-p, 0, -p}, {p, 0, -p}, {-p, 0, p}, {p, 0, p}};
        for (const glm::vec3& c : pocketCentres) {
            BodyDesc d;
            d.shape = Shape::capsule(kPocketRadius, 0.6f);
            d.position = c;
            d.trigger = true;
            d.tag = "PocketTrigger";
            pockets.push_back(add(d));
        }
        if (withPucks) {
            for (glm::vec3 q : hexagon()) addPuck(q);
        }
        BodyDesc s;
        s.shape = Shape::capsule(kStrikerRadius, kStrikerHeight);
        s.position = glm::vec3(0, 0, -2.2f);
        s.mass = kStrikerMass;
        s.linearDamping = 0.3f;
        s.material = strikerMaterial;
        s.tag = "Striker";
        striker = add(s);
    }

    // 19 places: a centre and two rings of a hexagonal grid, pucks just apart.
    static std::vector<glm::vec3> hexagon() {
        std::vector<glm::vec3> out;
        const float d = 2.0f * kPuckRadius + 0.01f;
        for (int q = -2; q <= 2; ++q) {
            for (int r = -2; r <= 2; ++r) {
                if (std::abs(q + r) > 2) continue;
                out.emplace_back(d * (float(q) + 0.5f * float(r)), 0.0f, d * float(r) * 0.8660254f);
            }
        }
        return out;
    }
};

}  // namespace engine::test
