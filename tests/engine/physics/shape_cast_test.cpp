// Ray and sphere casts of PhysicsWorld: the closed-form horizontal casts and the generic ones must
// give the same first hit.
#include "engine/physics/shape_cast.h"

#include <cmath>
#include <functional>
#include <optional>
#include <random>
#include <vector>

#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include "engine/physics/physics_world.h"
#include "tests/engine/physics/test_board.h"

namespace engine {
namespace {

using test::Board;

// Upright puck-like body 0.4 high. Its surface stands `radius` away from `p` on every side in the
// horizontal plane, so a level cast through its middle stops at the centre distance minus both
// radii.
BodyDesc capsuleDesc(glm::vec3 p, float radius, const char* tag, bool trigger = false) {
    BodyDesc d;
    d.shape = Shape::capsule(radius, 0.4f);
    d.position = p;
    d.mass = 1.0f;
    d.trigger = trigger;
    d.tag = tag;
    return d;
}

// `half` holds half extents, so a box centred at x 3.25 with a half width of 0.25 has its near
// face at x 3.0. `yaw` is in radians and turns the box about the vertical axis; no mass is set
// here, unlike for the capsules.
BodyDesc boxDesc(glm::vec3 p, glm::vec3 half, const char* tag, bool trigger = false,
                 float yaw = 0.0f) {
    BodyDesc d;
    d.shape = Shape::box(half);
    d.position = p;
    d.trigger = trigger;
    d.tag = tag;
    d.yaw = yaw;
    return d;
}

// A cast that is run through both implementations in every test below.
struct Caster {
    // Goes into the SCOPED_TRACE text, so a failure tells which of the two implementations gave
    // the wrong answer.
    const char* name;
    // Arguments are origin, radius, direction and reach. A radius of 0 selects the ray functions,
    // which lets one table row describe either kind of cast.
    std::function<std::optional<CastHit>(const PhysicsWorld&, glm::vec3, float, glm::vec3, float)>
        cast;
};

// Both entries must take the same branch on the radius; otherwise a row would compare a ray in one
// implementation with a sphere in the other.
const Caster kCasters[] = {
    {"fast", [](const PhysicsWorld& w, glm::vec3 o, float r, glm::vec3 d,
                float m) { return r > 0 ? w.sphereCast(o, r, d, m) : w.rayCast(o, d, m); }},
    {"generic",
     [](const PhysicsWorld& w, glm::vec3 o, float r, glm::vec3 d, float m) {
         return r > 0 ? w.sphereCastGeneric(o, r, d, m) : w.rayCastGeneric(o, d, m);
     }},
};

// Each expected distance is how far the centre of the cast travels, not how far its surface does.
// A sphere of 0.18 meets the puck of 0.15 at x 1 after 1 - 0.33 = 0.67, while a ray gets to 0.85.
TEST(PhysicsCasts, FirstHitFollowsTheOrderAlongTheCastTriggersIncluded) {
    PhysicsWorld w;
    // Along +x from the origin: a puck at 1, a pocket trigger behind it at 2, a rim at 3.
    const BodyId puck = w.createBody(capsuleDesc({1.0f, 0, 0}, 0.15f, "Coin"));
    const BodyId pocket = w.createBody(capsuleDesc({2.0f, 0, 0}, 0.25f, "PocketTrigger", true));
    const BodyId rim = w.createBody(boxDesc({3.25f, 0, 0}, {0.25f, 0.5f, 3.0f}, "Boundary"));
    // Stands off the x axis, covering z 0.9 to 1.1, so the casts from the origin pass it by even
    // with a radius of 0.18. Only the row that starts at z 1 meets it, at 0.5 - 0.1 = 0.4.
    const BodyId front = w.createBody(boxDesc({0.5f, 0, 1.0f}, {0.1f, 0.5f, 0.1f}, "Front", true));

    struct Case {
        const char* what;
        float radius;
        // Bodies switched off during this row's cast, which uncovers whatever stands behind them:
        // without the puck the pocket is first, and without both the rim is.
        std::vector<BodyId> disabled;
        BodyId expected;
        float distance;
        // The defaults give a cast from the origin along +x; only the last two rows override them.
        glm::vec3 start{0.0f};
        glm::vec3 dir{1, 0, 0};
    };
    const Case cases[] = {
        {"ray meets the puck", 0.0f, {}, puck, 0.85f},
        {"sphere meets the puck", 0.18f, {}, puck, 1.0f - 0.33f},
        {"ray meets the trigger behind the puck", 0.0f, {puck}, pocket, 1.75f},
        {"sphere meets the trigger behind", 0.18f, {puck}, pocket, 2.0f - 0.43f},
        {"ray meets the rim last", 0.0f, {puck, pocket}, rim, 3.0f},
        {"sphere meets the rim last", 0.1f, {puck, pocket}, rim, 2.9f},
        {"a trigger in front is met first", 0.0f, {}, front, 0.4f, {0, 0, 1.0f}},
        {"along -z", 0.0f, {}, puck, 1.85f, {1.0f, 0, 2.0f}, {0, 0, -1}},
    };
    for (const Caster& caster : kCasters) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(caster.name) + ": " + c.what);
            for (BodyId id : c.disabled) w.setEnabled(id, false);
            const auto hit = caster.cast(w, c.start, c.radius, c.dir, PhysicsWorld::kInfinity);
            // Switched back on before any check, because the EXPECT failures below do not stop the
            // loop and the next row counts on the full set of bodies.
            for (BodyId id : c.disabled) w.setEnabled(id, true);
            ASSERT_TRUE(hit.has_value());
            EXPECT_EQ(hit->body, c.expected);
            EXPECT_EQ(hit->tag, w.tag(c.expected));
            EXPECT_EQ(hit->owner, w.owner(c.expected));
            EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
            // The contact lies on the surface the cast reached: radius away from where the
            // centre stopped.
            const glm::vec3 centre = c.start + c.dir * hit->distance;
            // For a ray the radius is 0, so this asks that the contact point be the end of the ray
            // itself.
            EXPECT_NEAR(glm::length(hit->point - centre), c.radius, 2e-3f);
        }
        // Too short to reach anything.
        EXPECT_FALSE(caster.cast(w, {0, 0, 0}, 0.0f, {1, 0, 0}, 0.8f).has_value()) << caster.name;
        // Pointing away from everything.
        EXPECT_FALSE(caster.cast(w, {0, 0, 0}, 0.1f, {-1, 0, -1}, 100.0f).has_value())
            << caster.name;
    }
}

// Starting inside a collider must neither give a hit at distance 0 nor end the cast: that one body
// is skipped and the search goes on to the next one along the direction.
TEST(PhysicsCasts, ACastIgnoresTheColliderItStartsIn) {
    PhysicsWorld w;
    const BodyId striker = w.createBody(capsuleDesc({0, 0, 0}, 0.18f, "Striker"));
    const BodyId puck = w.createBody(capsuleDesc({1.0f, 0, 0}, 0.15f, "Coin"));
    const BodyId far = w.createBody(capsuleDesc({2.0f, 0, 0}, 0.15f, "Coin"));
    // Turned by 0.4 radians so that the inside check has to work in the box's own axes as well.
    const BodyId box =
        w.createBody(boxDesc({-1.0f, 0, 0}, {0.3f, 0.5f, 0.3f}, "Boundary", false, 0.4f));
    for (const Caster& caster : kCasters) {
        SCOPED_TRACE(caster.name);
        // From inside the striker (the computer's own casts do this).
        auto hit = caster.cast(w, {0, 0, 0}, 0.0f, {1, 0, 0}, 100.0f);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->body, puck);
        // The cast has the striker's own radius and starts at its centre, as when asking how far
        // the striker could travel.
        hit = caster.cast(w, {0, 0, 0}, 0.18f, {1, 0, 0}, 100.0f);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->body, puck);
        // A sphere that starts overlapping the puck passes through it to the next one.
        hit = caster.cast(w, {0.75f, 0, 0}, 0.15f, {1, 0, 0}, 100.0f);
        ASSERT_TRUE(hit);
        // The centres are 0.25 apart and the radii add up to 0.30, so the puck at x 1 is
        // overlapped from the start and the one at x 2 is the first real hit.
        EXPECT_EQ(hit->body, far);
        // From inside a turned box.
        hit = caster.cast(w, {-1.0f, 0, 0}, 0.0f, {1, 0, 0}, 100.0f);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->body, striker);
        hit = caster.cast(w, {0, 0, 0}, 0.1f, {-1, 0, 0}, 100.0f);
        ASSERT_TRUE(hit);
        // Starts inside the striker, which is skipped, and must still find the box on the other
        // side.
        EXPECT_EQ(hit->body, box);
    }
}

// After the single step, bodies are only moved or switched off, with no further step before the
// casts. The answers are right only if casts see the current positions and enabled flags instead
// of those left by the last step.
TEST(PhysicsCasts, ACastSeesABodyMovedEarlierInTheSameFrame) {
    Board board;
    PhysicsWorld& w = board.world;
    board.world.step();
    const BodyId mover = board.pucks[0];
    for (const Caster& caster : kCasters) {
        SCOPED_TRACE(caster.name);
        // Both positions are set again for each caster, since the previous pass left the puck at x
        // 1. The row at z -2.2 is clear of the hexagon, which ends near z -0.54, and runs 0.5 from
        // the pocket centres, more than the 0.18 + 0.25 a striker-wide cast would need to touch
        // them.
        w.setPosition(mover, {2.0f, 0, -2.2f});
        w.setPosition(board.striker, {0.0f, 0, -2.2f});
        auto hit =
            caster.cast(w, w.position(board.striker), test::kStrikerRadius, {1, 0, 0}, 100.0f);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->body, mover);
        // 2.0 - 0.18 - 0.15 = 1.67. The striker's own body adds nothing, because the cast starts
        // inside it.
        EXPECT_NEAR(hit->distance, 2.0f - test::kStrikerRadius - test::kPuckRadius, 1e-3f);
        w.setPosition(mover, {1.0f, 0, -2.2f});
        hit = caster.cast(w, w.position(board.striker), 0.0f, {1, 0, 0}, 100.0f);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->body, mover);
        EXPECT_NEAR(hit->distance, 1.0f - test::kPuckRadius, 1e-3f);
        w.setEnabled(mover, false);
        hit = caster.cast(w, w.position(board.striker), 0.0f, {1, 0, 0}, 100.0f);
        ASSERT_TRUE(hit);
        // With the puck off, nothing else stands in the row, so the ray runs on to the rim.
        EXPECT_EQ(hit->tag, "Boundary");
        w.setEnabled(mover, true);
    }
}

// Random boards: the closed-form answer and the generic one agree on the body, the contact point
// and the distance.
TEST(PhysicsCasts, FastCastsMatchTheGenericCastsOnRandomBoards) {
    // The fixed seed repeats the same boards on every run with a given standard library. Another
    // library may draw other numbers, as the standard does not fix how the distributions compute
    // them.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> coord(-2.6f, 2.6f);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::uniform_real_distribution<float> angle(0.0f, 6.2831853f);
    int casts = 0, hits = 0, boxHits = 0, triggerHits = 0, grazes = 0;
    for (int boardNo = 0; boardNo < 200; ++boardNo) {
        // Without the hexagon, but still with rims, pockets and the striker.
        Board board(false);
        PhysicsWorld& w = board.world;
        std::vector<glm::vec3> placed;
        // Draws places until 19 pucks fit without overlapping. The field of 5.2 by 5.2 has ample
        // room for them, so the loop ends; many more pucks or a larger radius could keep it from
        // finishing.
        while (board.pucks.size() < 19) {
            const glm::vec3 p(coord(rng), 0, coord(rng));
            bool free = true;
            for (const glm::vec3& q : placed)
                free = free && glm::length(p - q) > 2.0f * test::kPuckRadius;
            if (!free) continue;
            placed.push_back(p);
            board.addPuck(p);
        }
        // A turned box and a lifted puck, so every branch of the closed form is met.
        w.createBody(boxDesc({coord(rng), 0, coord(rng)}, {0.3f, 0.2f, 0.15f}, "Box",
                             unit(rng) < 0.5f, angle(rng)));
        w.createBody(capsuleDesc({coord(rng), 0.3f, coord(rng)}, 0.15f, "Lifted"));
        // Not checked against the pucks, so the striker may overlap some of them and a cast from
        // it may start inside several colliders at once.
        w.setPosition(board.striker, {coord(rng), 0, coord(rng)});
        // Four kinds of cast: 0 is striker-sized from the striker, 1 a 0.12 sphere from the
        // striker, 2 striker-sized from a random place, 3 a ray from a random place at height 0.1.
        for (int k = 0; k < 4; ++k) {
            const float a = angle(rng);
            const glm::vec3 dir(std::cos(a), 0, std::sin(a));
            glm::vec3 origin =
                k < 2 ? w.position(board.striker) : glm::vec3(coord(rng), 0, coord(rng));
            if (k == 3) origin.y = 0.1f;
            const float radius = (k % 2 == 0) ? test::kStrikerRadius : (k == 3 ? 0.0f : 0.12f);
            // Every third board limits the reach to 2, so that both versions must also agree on
            // what lies too far away.
            const float reach = (boardNo % 3 == 0) ? 2.0f : PhysicsWorld::kInfinity;
            SCOPED_TRACE(testing::Message()
                         << "board " << boardNo << " cast " << k << " r " << radius);
            const auto fast = radius > 0 ? w.sphereCast(origin, radius, dir, reach)
                                         : w.rayCast(origin, dir, reach);
            const auto slow = radius > 0 ? w.sphereCastGeneric(origin, radius, dir, reach)
                                         : w.rayCastGeneric(origin, dir, reach);
            ++casts;
            if (fast.has_value() != slow.has_value() || (fast && fast->body != slow->body)) {
                // The generic cast counts a pass within its tolerance (1e-3) of a collider as a
                // hit. Such a graze must be what separates the two answers, and it must be rare.
                const float wider = radius + 2e-3f;
                const auto graze = w.sphereCast(origin, wider, dir, reach);
                // When both hit but name different bodies, the generic one is taken, since its
                // tolerance makes it stop at the near pass. If it hit nothing, the fast one must
                // have, or the answers would not differ.
                const auto* grazed = slow ? &*slow : &*fast;
                ASSERT_TRUE(graze.has_value());
                EXPECT_EQ(graze->body, grazed->body);
                ++grazes;
                // A graze counts as a cast but not as a hit, and its distances are not compared
                // because the two belong to different outcomes.
                continue;
            }
            // Here the two agree, so an empty fast result means that both missed.
            if (!fast) continue;
            ++hits;
            // The rims are boxes too, so they count here along with the turned box.
            boxHits += w.shape(fast->body).kind == ShapeKind::Box ? 1 : 0;
            triggerHits += w.isTrigger(fast->body) ? 1 : 0;
            EXPECT_EQ(fast->body, slow->body);
            EXPECT_EQ(fast->tag, slow->tag);
            EXPECT_NEAR(fast->distance, slow->distance, 1e-3f);
            EXPECT_NEAR(glm::length(fast->point - slow->point), 0.0f, 1e-3f);
            EXPECT_NEAR(glm::length(fast->normal), 1.0f, 1e-4f);
        }
    }
    // The table really exercised hits of every kind.
    EXPECT_GT(hits, casts / 2);
    // With 200 boards of 4 casts there are 800, so at most 8 may be grazes.
    EXPECT_LE(grazes, casts / 100);
    EXPECT_GT(boxHits, 50);
    EXPECT_GT(triggerHits, 10);
}

TEST(PhysicsCasts, NonHorizontalCastsFallBackToTheGenericAnswer) {
    PhysicsWorld w;
    w.createBody(capsuleDesc({1.0f, 0, 0}, 0.15f, "Coin"));
    // Slopes downward and is about 1.02 long rather than 1. Both calls get the same vector, so
    // their distances can be compared directly.
    const glm::vec3 down(1.0f, -0.2f, 0.0f);
    const auto fast = w.rayCast({0, 0.1f, 0}, down, 10.0f);
    const auto slow = w.rayCastGeneric({0, 0.1f, 0}, down, 10.0f);
    ASSERT_TRUE(fast && slow);
    EXPECT_EQ(fast->body, slow->body);
    EXPECT_NEAR(fast->distance, slow->distance, 1e-4f);
}

// Calls the closed-form function without a world. Both colliders keep their default placement, and
// the expected distances treat that as centred on the origin and unturned.
TEST(ShapeCast, ReportsStartsInsideAndMissesFromTheGeometry) {
    shape_cast::Collider capsule;
    capsule.radius = 0.5f;
    // The caps add the radius to each end of the segment, so the top is at 0.2 + 0.5 = 0.7 and a
    // ray at height 0.71 just misses.
    capsule.halfSegment = 0.2f;
    shape_cast::Collider box;
    box.box = true;
    box.hx = 0.5f;
    box.hy = 0.5f;
    box.hz = 0.25f;
    struct Case {
        const char* what;
        const shape_cast::Collider* collider;
        // Written as start x, y, z, then direction x and z, then radius and reach. There is no
        // vertical direction, as these sweeps are level.
        shape_cast::Sweep sweep;
        shape_cast::Result result;
        // 0 means that only the result is checked, as for misses, inside starts and the diagonal
        // sweep at the box corner.
        float distance;
    };
    // The square roots come from circles. Beside the cap, the sweep is 0.9 - 0.2 = 0.7 above the
    // cap's centre and the radii add up to 0.8, so it stops sqrt(0.64 - 0.49) short of x 0. At the
    // box corner, z 0.34 is 0.09 past the side at 0.25, within the radius of 0.1; z 0.36 is 0.11
    // past it and misses.
    const Case cases[] = {
        {"ray into capsule", &capsule, {-2, 0, 0, 1, 0, 0, 10}, shape_cast::Result::Hit, 1.5f},
        {"ray above capsule cap",
         &capsule,
         {-2, 0.71f, 0, 1, 0, 0, 10},
         shape_cast::Result::Miss,
         0},
        {"sphere beside the cap",
         &capsule,
         {-2, 0.9f, 0, 1, 0, 0.3f, 10},
         shape_cast::Result::Hit,
         2.0f - std::sqrt(0.64f - 0.49f)},
        {"start inside capsule",
         &capsule,
         {0.3f, 0, 0, 1, 0, 0, 10},
         shape_cast::Result::StartsInside,
         0},
        {"behind the ray", &capsule, {2, 0, 0, 1, 0, 0, 10}, shape_cast::Result::Miss, 0},
        {"beyond reach", &capsule, {-2, 0, 0, 1, 0, 0, 1.4f}, shape_cast::Result::Miss, 0},
        {"ray into box face", &box, {0, 0, -2, 0, 1, 0, 10}, shape_cast::Result::Hit, 1.75f},
        {"sphere at box corner",
         &box,
         {-2, 0, -2, 0.70710678f, 0.70710678f, 0.1f, 10},
         shape_cast::Result::Hit,
         0.0f},
        {"sphere grazes box corner",
         &box,
         {-2, 0, 0.34f, 1, 0, 0.1f, 10},
         shape_cast::Result::Hit,
         1.5f - std::sqrt(0.01f - 0.0081f)},
        {"sphere passes box corner",
         &box,
         {-2, 0, 0.36f, 1, 0, 0.1f, 10},
         shape_cast::Result::Miss,
         0},
        {"ray below box", &box, {-2, -0.6f, 0, 1, 0, 0, 10}, shape_cast::Result::Miss, 0},
        {"start inside box", &box, {0.4f, 0, 0, 1, 0, 0, 10}, shape_cast::Result::StartsInside, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shape_cast::Contact contact;
        const shape_cast::Result r = shape_cast::cast(c.sweep, *c.collider, contact);
        EXPECT_EQ(r, c.result);
        // The contact is read only after a hit; for the other results the test makes no demand on
        // it.
        if (r == shape_cast::Result::Hit && c.distance > 0) {
            EXPECT_NEAR(contact.distance, c.distance, 1e-5f);
        }
    }
}

}  // namespace
}  // namespace engine
