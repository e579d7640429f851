/*
 * Exercises a physics world through its public calls: each test lays out a few bodies, steps the
 * world by hand and reads back events, speeds and positions. The event lists describe the latest
 * step, so they are read after one step() and before the next. A change made between steps, such
 * as turning a solid body into a trigger, shows in the events of the step that follows. Loop
 * lengths stand for time at 240 steps a second, which is where many of the expected numbers come
 * from.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include "engine/physics/physics_snapshot.h"
#include "engine/physics/world_copy.h"
#include "tests/engine/physics/test_board.h"

namespace engine {
namespace {

using test::Board;

// Fields not set here keep the BodyDesc defaults, so a test overrides only what it varies, such as
// the owner, the material or the trigger flag.
BodyDesc puckDesc(glm::vec3 p, float mass = test::kPuckMass) {
    BodyDesc d;
    d.shape = Shape::capsule(test::kPuckRadius, test::kPuckHeight);
    d.position = p;
    d.mass = mass;
    d.tag = "Coin";
    return d;
}

// The size is given as half extents: a half x of 0.2 reaches 0.2 to each side of the position. No
// mass is set.
BodyDesc boxDesc(glm::vec3 p, glm::vec3 half, bool trigger) {
    BodyDesc d;
    d.shape = Shape::box(half);
    d.position = p;
    d.trigger = trigger;
    d.tag = trigger ? "PocketTrigger" : "Boundary";
    return d;
}

// The world may report a pair in either order, so both are accepted. A caller that needs one
// body's side of the event compares e.a itself.
bool involves(const TriggerEvent& e, BodyId x, BodyId y) {
    return (e.a == x && e.b == y) || (e.a == y && e.b == x);
}
bool involves(const ContactEvent& e, BodyId x, BodyId y) {
    return (e.a == x && e.b == y) || (e.a == y && e.b == x);
}

// --- Trigger events
// -------------------------------------------------------------------------------

struct SlideCase {
    // Becomes the end of the generated test's name, so it must be unique in the suite and hold
    // only letters, digits and underscores.
    const char* name;
    bool moverIsTrigger;  // the sliding puck is the trigger, the box solid
    // Each case sets at least one of the two flags, because two solid bodies would collide instead
    // of overlapping.
    bool boxIsTrigger;
};

class TriggerSlide : public ::testing::TestWithParam<SlideCase> {};

// The puck starts at x = -1 and moves at 1 unit per second. The 600 steps are 2.5 seconds, so it
// ends near x = 1.5, well past the box, and the enter, the stays and the exit all fall inside the
// loop.
TEST_P(TriggerSlide, EnterOnceStayEveryOverlappingStepExitOnce) {
    const SlideCase c = GetParam();
    PhysicsWorld world;
    BodyDesc mover = puckDesc({-1.0f, 0, 0});
    mover.trigger = c.moverIsTrigger;
    // The two owners differ, so the checks below can tell whether each one travels with its own
    // body, whichever side of the pair that body is on.
    mover.owner = 7;
    const BodyId puck = world.createBody(mover);
    BodyDesc boxD = boxDesc({0, 0, 0}, {0.2f, 0.5f, 0.5f}, c.boxIsTrigger);
    boxD.owner = 9;
    const BodyId box = world.createBody(boxD);
    const float speed = 1.0f;
    world.setVelocity(puck, {speed, 0, 0});

    int enters = 0, stays = 0, exits = 0;
    int enterStep = -1, exitStep = -1;
    int overlappingSteps = 0;
    for (int step = 0; step < 600; ++step) {
        world.step();
        const float x = world.position(puck).x;
        // Works out the overlap from geometry alone, as a second opinion on the events: the shapes
        // meet while the centre is nearer than the box's half width plus the puck's radius. The
        // position is read after the step, so an event has to agree with where that step left the
        // puck.
        const bool overlapping = std::fabs(x) < 0.2f + test::kPuckRadius;
        overlappingSteps += overlapping ? 1 : 0;
        for (const TriggerEvent& e : world.triggerEvents()) {
            ASSERT_TRUE(involves(e, puck, box));
            EXPECT_EQ(e.a == puck ? e.ownerA : e.ownerB, 7u);
            EXPECT_EQ(e.a == box ? e.ownerA : e.ownerB, 9u);
            switch (e.phase) {
                case TriggerPhase::Enter:
                    ++enters;
                    enterStep = step;
                    EXPECT_TRUE(overlapping) << "step " << step;
                    break;
                case TriggerPhase::Stay:
                    ++stays;
                    EXPECT_TRUE(overlapping) << "step " << step;
                    // A stay must come after the enter and before the exit, which pins down the
                    // order as well as the totals.
                    EXPECT_EQ(enters, 1);
                    EXPECT_EQ(exits, 0);
                    break;
                case TriggerPhase::Exit:
                    ++exits;
                    exitStep = step;
                    EXPECT_FALSE(overlapping) << "step " << step;
                    break;
            }
        }
        EXPECT_TRUE(world.contactEvents().empty()) << "a trigger pair must not collide";
    }
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(exits, 1);
    // Stays fill the steps strictly between the two ends: an enter at step 10 and an exit at step
    // 15 leave steps 11 to 14, which is 15 - 10 - 1 = 4.
    EXPECT_EQ(stays, exitStep - enterStep - 1);
    // The entering step overlaps too but reports Enter instead of Stay, hence the one added. In
    // the same example steps 10 to 14 overlap, five in all.
    EXPECT_EQ(stays + 1, overlappingSteps);
    // It slid straight through: nothing pushed it.
    EXPECT_NEAR(world.velocity(puck).x, speed, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(PhysicsWorld, TriggerSlide,
                         ::testing::Values(SlideCase{"SolidThroughTriggerBox", false, true},
                                           SlideCase{"TriggerThroughSolidBox", true, false},
                                           SlideCase{"TriggerThroughTriggerBox", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Follows one overlapping pair from trigger to solid and back. Each switch must close the old kind
// of pair and open the new kind in the same step, so game code that counts enters and exits is
// left with nothing open.
TEST(PhysicsWorld, SwitchingSolidAndTriggerMidOverlapEndsTheOldKindWithAnExit) {
    PhysicsWorld world;
    // A resting striker as a trigger with a puck already inside it.
    BodyDesc s = puckDesc({0, 0, 0}, test::kStrikerMass);
    s.shape = Shape::capsule(test::kStrikerRadius, test::kStrikerHeight);
    s.trigger = true;
    const BodyId striker = world.createBody(s);
    const BodyId puck = world.createBody(puckDesc({0.2f, 0, 0}));

    world.step();
    ASSERT_EQ(world.triggerEvents().size(), 1u);
    EXPECT_EQ(world.triggerEvents()[0].phase, TriggerPhase::Enter);
    world.step();
    ASSERT_EQ(world.triggerEvents().size(), 1u);
    EXPECT_EQ(world.triggerEvents()[0].phase, TriggerPhase::Stay);
    EXPECT_EQ(world.sqrSpeed(puck), 0.0f) << "a trigger pushes nothing";

    world.setTrigger(striker, false);
    world.step();
    ASSERT_EQ(world.triggerEvents().size(), 1u);
    EXPECT_EQ(world.triggerEvents()[0].phase, TriggerPhase::Exit);
    EXPECT_TRUE(involves(world.triggerEvents()[0], striker, puck));
    // The contact opens in the very step that ends the trigger pair, with no step between them in
    // which the overlap goes unreported.
    ASSERT_EQ(world.contactEvents().size(), 1u);
    EXPECT_EQ(world.contactEvents()[0].phase, ContactPhase::Enter);
    EXPECT_TRUE(involves(world.contactEvents()[0], striker, puck));

    for (int i = 0; i < 60; ++i) {
        world.step();
        EXPECT_TRUE(world.triggerEvents().empty());
    }
    // A quarter of a second is enough for the solver to part the two to the sum of their radii;
    // the 0.01 allows for a shallow overlap that may remain.
    EXPECT_GE(glm::length(world.position(puck) - world.position(striker)),
              test::kPuckRadius + test::kStrikerRadius - 0.01f)
        << "the solid striker pushed the puck out";

    // Pressed together again, then the striker turns back into a trigger mid-contact.
    world.setVelocity(puck, {0, 0, 0});
    // Clears the speed left over from being pushed apart, so the pair starts its second overlap at
    // rest.
    world.setVelocity(striker, {0, 0, 0});
    world.setPosition(puck, {0.2f, 0, 0});
    world.setPosition(striker, {0, 0, 0});
    world.step();
    world.setTrigger(striker, true);
    // The solid step has just pushed the two apart. With that speed removed, movement in the steps
    // below could only come from a trigger that pushes.
    world.setVelocity(puck, {0, 0, 0});
    world.setVelocity(striker, {0, 0, 0});
    const glm::vec3 held = world.position(puck);
    world.step();
    ASSERT_EQ(world.contactEvents().size(), 1u);
    EXPECT_EQ(world.contactEvents()[0].phase, ContactPhase::Exit);
    ASSERT_EQ(world.triggerEvents().size(), 1u);
    EXPECT_EQ(world.triggerEvents()[0].phase, TriggerPhase::Enter);
    world.step();
    // The comparison is exact and covers two steps, the one that switches kinds and a plain one
    // after it.
    EXPECT_EQ(world.position(puck), held) << "a trigger pushes nothing";
}

// Disabling and destroying are run through the same checks, since either must close an open
// overlap. The exit comes in the next step, when the body is already out of play, and it comes
// once.
TEST(PhysicsWorld, DisablingOrDestroyingAPartyEndsItsOverlapWithAnExit) {
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroy" : "disable");
        PhysicsWorld world;
        BodyDesc p = puckDesc({0, 0, 0});
        p.owner = 42;
        const BodyId puck = world.createBody(p);
        const BodyId pocket = world.createBody(boxDesc({0, 0, 0}, {0.3f, 0.3f, 0.3f}, true));
        world.step();
        ASSERT_EQ(world.triggerEvents().size(), 1u);
        if (destroy) {
            world.destroyBody(puck);
        } else {
            world.setEnabled(puck, false);
        }
        world.step();
        ASSERT_EQ(world.triggerEvents().size(), 1u);
        // Read in full before the next step, which fills the list anew.
        const TriggerEvent& e = world.triggerEvents()[0];
        EXPECT_EQ(e.phase, TriggerPhase::Exit);
        EXPECT_TRUE(involves(e, puck, pocket));
        EXPECT_EQ(e.a == puck ? e.ownerA : e.ownerB, 42u) << "the owner survives the body";
        world.step();
        EXPECT_TRUE(world.triggerEvents().empty());
        // Only the disabled puck can come back. It is enabled where it stands, still inside the
        // pocket, and that counts as a new overlap: it starts with Enter and does not resume with
        // Stay.
        if (!destroy) {
            world.setEnabled(puck, true);
            world.step();
            ASSERT_EQ(world.triggerEvents().size(), 1u);
            EXPECT_EQ(world.triggerEvents()[0].phase, TriggerPhase::Enter);
        }
    }
}

// --- Collision events
// -----------------------------------------------------------------------------

TEST(PhysicsWorld, CollisionEnterCarriesEachBodysSpeedBeforeTheImpact) {
    // The striker runs up the z axis into a resting puck, which then runs on into a rim. The two
    // enter events are checked for the speeds the bodies had just before each hit.
    Board board(false);
    PhysicsWorld& w = board.world;
    const BodyId puck = board.addPuck({0, 0, 0});
    w.setPosition(board.striker, {0, 0, -1.0f});
    // Damping would slow the striker on its way just as board friction would, and the check on its
    // speed at the hit allows an error of only 0.0001.
    w.setLinearDamping(board.striker, 0.0f);
    w.setMaterial(board.boardMaterial, {0.4f, 0.0f, 0.0f});  // no board friction: speed stays 6
    w.setVelocity(board.striker, {0, 0, 6.0f});

    std::vector<ContactEvent> enters;
    // Ends at the second enter, the puck meeting the rim. The limit of one second turns a missed
    // hit into a failed assertion instead of an endless loop.
    for (int i = 0; i < 240 && enters.size() < 2; ++i) {
        w.step();
        for (const ContactEvent& e : w.contactEvents()) {
            if (e.phase == ContactPhase::Enter) enters.push_back(e);
        }
    }
    ASSERT_GE(enters.size(), 1u);
    const ContactEvent& hit = enters[0];
    ASSERT_TRUE(involves(hit, board.striker, puck));
    const float strikerSpeed = hit.a == board.striker ? hit.speedA : hit.speedB;
    const float puckSpeed = hit.a == puck ? hit.speedA : hit.speedB;
    EXPECT_NEAR(strikerSpeed, 6.0f, 1e-4f);
    // The hit sets the puck moving, so an exact 0 shows that the speed was taken before the
    // collision was solved.
    EXPECT_EQ(puckSpeed, 0.0f);
    // The striker comes from negative z, so it touches the puck on the near side, one radius
    // before the puck's centre at 0.
    EXPECT_NEAR(hit.point.z, -(test::kPuckRadius), 0.05f);
    // The normal points from b to a.
    const float towardsA = (w.position(hit.a) - w.position(hit.b)).z;
    // Only the sign matters: both factors flip if the pair is reported the other way round. The
    // positions are read after the loop, but the puck is still ahead of the striker along z.
    EXPECT_GT(hit.normal.z * towardsA, 0.0f);
    // After the impact the puck runs on and later meets the rim with its own speed.
    ASSERT_EQ(enters.size(), 2u);
    const ContactEvent& rim = enters[1];
    ASSERT_TRUE(involves(rim, puck, board.rims[2]));
    const float puckAtRim = rim.a == puck ? rim.speedA : rim.speedB;
    EXPECT_GT(puckAtRim, 3.0f);
    EXPECT_EQ(rim.a == puck ? rim.speedB : rim.speedA, 0.0f) << "a static rim has no speed";
}

TEST(PhysicsWorld, TouchingPairReportsOneEnterAndOneExit) {
    PhysicsWorld world;
    // The bounce makes sure the pair parts for good. With equal masses and a bounciness of 0.5, an
    // approach at 2 units per second leaves a with about 0.5 and b with about 1.5, so b draws away
    // and a second enter cannot follow.
    const MaterialId bouncy = world.createMaterial({0.5f, 0.0f, 0.0f});
    BodyDesc da = puckDesc({-0.5f, 0, 0});
    da.material = bouncy;
    BodyDesc db = puckDesc({0.5f, 0, 0});
    db.material = bouncy;
    const BodyId a = world.createBody(da);
    const BodyId b = world.createBody(db);
    world.setVelocity(a, {2.0f, 0, 0});
    int enters = 0, exits = 0;
    for (int i = 0; i < 480; ++i) {
        world.step();
        for (const ContactEvent& e : world.contactEvents()) {
            EXPECT_TRUE(involves(e, a, b));
            (e.phase == ContactPhase::Enter ? enters : exits)++;
        }
    }
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(exits, 1);
}

// --- Forces, mass, materials
// ------------------------------------------------------------------------

struct ForceCase {
    float mass;
    glm::vec3 force;
    glm::vec3 startVelocity;
};

// A force changes the speed by force * step / mass and is then used up. For the last case that is
// -3 / 240 / 0.5 = -0.025 units per second. The second step must leave the velocity exactly equal,
// which also shows that these bodies have no damping or board friction by default.
TEST(PhysicsWorld, AddForceActsForExactlyOneStep) {
    const ForceCase cases[] = {
        {test::kStrikerMass, {0, 0, test::kMaxShotForce}, {0, 0, 0}},
        {test::kPuckMass, {100.0f, 0, -50.0f}, {1.0f, 0, 2.0f}},
        {0.5f, {-3.0f, 0, 0}, {0, 0, 0}},
    };
    for (const ForceCase& c : cases) {
        SCOPED_TRACE(c.mass);
        PhysicsWorld world;
        const BodyId body = world.createBody(puckDesc({0, 0, 0}, c.mass));
        world.setVelocity(body, c.startVelocity);
        world.addForce(body, c.force);
        world.step();
        const glm::vec3 expected = c.startVelocity + c.force * (world.fixedStep() / c.mass);
        const glm::vec3 v = world.velocity(body);
        // The tolerance grows with the value because float rounding does: near 37.5 it is about
        // 0.004, near zero 0.0001.
        EXPECT_NEAR(v.x, expected.x, 1e-4f * (1.0f + std::fabs(expected.x)));
        EXPECT_NEAR(v.z, expected.z, 1e-4f * (1.0f + std::fabs(expected.z)));
        world.step();
        EXPECT_EQ(world.velocity(body), v) << "the force must not act a second step";
    }
    // The top shot speed the game relies on.
    PhysicsWorld world;
    const BodyId striker = world.createBody(puckDesc({0, 0, 0}, test::kStrikerMass));
    world.addForce(striker, {0, 0, test::kMaxShotForce});
    world.step();
    // One step lasts 1/240 second, so this speed ties the two constants together: the force over
    // the mass must be 37.5 * 240 = 9000. Changing either one alone breaks the check.
    EXPECT_NEAR(world.velocity(striker).z, 37.5f, 1e-3f);
}

TEST(PhysicsWorld, MassChangedWhilePlayingActsOnForcesAndCollisions) {
    PhysicsWorld world;
    const MaterialId elastic = world.createMaterial({1.0f, 0.0f, 0.0f});
    BodyDesc da = puckDesc({-1.0f, 0, 0});
    da.material = elastic;
    BodyDesc db = puckDesc({0.0f, 0, 0});
    db.material = elastic;
    const BodyId a = world.createBody(da);
    const BodyId b = world.createBody(db);
    // This step runs with the masses the bodies were created with, so the calls below change
    // bodies that are already being simulated.
    world.step();
    world.setMass(a, 3.0f);
    world.setMass(b, 1.0f);
    EXPECT_EQ(world.mass(a), 3.0f);
    world.addForce(a, {3.0f * 240.0f, 0, 0});  // 1 unit/s with the new mass
    world.step();
    ASSERT_NEAR(world.velocity(a).x, 1.0f, 1e-5f);
    // At 1 unit per second two seconds cover more than the one unit between the centres, so the
    // hit is over before the speeds are read.
    for (int i = 0; i < 480; ++i) world.step();
    // Elastic head-on: v_a = (m_a − m_b)/(m_a + m_b) = 0.5, v_b = 2 m_a/(m_a + m_b) = 1.5.
    EXPECT_NEAR(world.velocity(a).x, 0.5f, 0.03f);
    EXPECT_NEAR(world.velocity(b).x, 1.5f, 0.03f);
}

// Speed a puck of this world leaves a head-on hit on a static wall with, coming in at `speed`.
float rebound(PhysicsWorld& world, BodyId puck, float startX, float speed) {
    // Keeps z, so each puck runs in its own lane and does not meet the others.
    world.setPosition(puck, {startX, 0, world.position(puck).z});
    world.setVelocity(puck, {speed, 0, 0});
    // Waits for the x speed to turn round, for one second at most. If the puck never bounces, the
    // result is zero or negative, and the caller's check on the rebound speed fails.
    for (int i = 0; i < 240; ++i) {
        world.step();
        if (world.velocity(puck).x < 0) break;
    }
    // A few more steps let the contact finish before the speed is read.
    for (int i = 0; i < 5; ++i) world.step();
    return -world.velocity(puck).x;
}

// Three pucks share one material and a fourth keeps the default. An edit to the shared material
// must reach the three without any call on the bodies, and must leave the fourth as it was.
TEST(PhysicsWorld, EditingAMaterialChangesEveryBodyThatUsesIt) {
    PhysicsWorld world;
    const MaterialId shared = world.createMaterial({0.2f, 0.0f, 0.0f});
    const MaterialId wallMat = world.createMaterial({0.6f, 0.0f, 0.0f});
    BodyDesc wall = boxDesc({1.0f, 0, 0}, {0.25f, 0.5f, 3.0f}, false);
    wall.material = wallMat;
    world.createBody(wall);
    std::vector<BodyId> pucks;
    for (int i = 0; i < 3; ++i) {
        BodyDesc d = puckDesc({0, 0, -1.0f + float(i)});
        d.material = shared;
        pucks.push_back(world.createBody(d));
    }
    BodyDesc other = puckDesc({0, 0, 2.0f});
    const BodyId outsider = world.createBody(other);  // default material, bounciness 0

    // A pair bounces with the average of its two values: (0.2 + 0.6) / 2 = 0.4 here, (1.0 + 0.6) /
    // 2 = 0.8 after the edit, and (0 + 0.6) / 2 = 0.3 for the outsider. An approach at 2 therefore
    // returns at 0.8, 1.6 and 0.6.
    for (BodyId p : pucks) EXPECT_NEAR(rebound(world, p, 0, 2.0f), 2.0f * 0.4f, 0.05f);
    world.setMaterial(shared, {1.0f, 0.0f, 0.0f});
    EXPECT_EQ(world.material(shared).bounciness, 1.0f);
    for (BodyId p : pucks) EXPECT_NEAR(rebound(world, p, 0, 2.0f), 2.0f * 0.8f, 0.05f);
    EXPECT_NEAR(rebound(world, outsider, 0, 2.0f), 2.0f * 0.3f, 0.05f);

    // Board friction: the average of the body's and the board's dynamic friction.
    const MaterialId boardMat = world.createMaterial({0.0f, 0.0f, 0.4f});
    world.setBoardMaterial(boardMat);
    world.setMaterial(shared, {1.0f, 0.0f, 0.2f});
    for (BodyId p : pucks) {
        // Far enough from the wall that friction alone acts: from a speed of 1 the pucks slide
        // less than 0.2 units before they stop.
        world.setPosition(p, {-2.0f, 0, world.position(p).z});
        world.setVelocity(p, {1.0f, 0, 0});
    }
    for (int i = 0; i < 24; ++i) world.step();
    // The average friction is (0.2 + 0.4) / 2 = 0.3, which takes 0.3 * 9.81 = 2.943 off the speed
    // each second. In 24 steps, a tenth of a second, 1.0 falls to about 0.706.
    const float expected = 1.0f - 0.3f * 9.81f * 24.0f / 240.0f;
    for (BodyId p : pucks) EXPECT_NEAR(world.velocity(p).x, expected, 1e-4f);
    // The remaining 0.706 is gone in about a quarter of a second. An exact zero after a full
    // second shows that friction stops at rest and does not push the puck backwards.
    for (int i = 0; i < 240; ++i) world.step();
    for (BodyId p : pucks) EXPECT_EQ(world.sqrSpeed(p), 0.0f) << "friction stops a piece dead";
}

// A low speed must not be taken for rest, neither by the sleep rule while the puck glides nor by
// the solver when it meets the wall.
TEST(PhysicsWorld, SlowPiecesNeverFallAsleepAndStillBounce) {
    PhysicsWorld world;
    const MaterialId bouncy = world.createMaterial({0.8f, 0.0f, 0.0f});
    BodyDesc wall = boxDesc({0.5f, 0, 0}, {0.25f, 0.5f, 1.0f}, false);
    wall.material = bouncy;
    world.createBody(wall);
    BodyDesc d = puckDesc({0, 0, 0});
    d.material = bouncy;
    const BodyId puck = world.createBody(d);
    world.setVelocity(puck, {0.02f, 0, 0});  // reaches the wall after ~5 s
    float minX = 1.0f;
    for (int i = 0; i < 240 * 12; ++i) {
        world.step();
        minX = std::min(minX, world.position(puck).x);
    }
    // Both materials have a bounciness of 0.8, so 0.02 should come back as about -0.016. A puck
    // that had gone to sleep or lost its bounce would read 0 and fail the -0.01 limit.
    EXPECT_LT(world.velocity(puck).x, -0.01f) << "the slow puck bounced off the wall";
    EXPECT_LT(world.position(puck).x, 0.1f);
}

// --- Ids ----------------------------------------------------------------------------------------

TEST(PhysicsWorld, StaleBodyIdIsDetectedAndNeverReachesTheSlotsNewBody) {
    // An id must go dead with its body, even when a later body takes over the same slot. The test
    // keeps an old id, fills the slot again and then tries the old id on the new body.
    PhysicsWorld world;
    const BodyId old = world.createBody(puckDesc({1, 0, 1}));
    EXPECT_TRUE(world.isValid(old));
    world.destroyBody(old);
    EXPECT_FALSE(world.isValid(old));
    EXPECT_FALSE(world.isValid(BodyId{}));

    BodyDesc d = puckDesc({2, 0, 2});
    d.tag = "Striker";
    const BodyId fresh = world.createBody(d);
    // The same index in two unequal ids means that an id holds more than its slot number; that
    // other part is what lets the world tell the old body from the new one.
    EXPECT_EQ(fresh.index, old.index) << "the slot is reused";
    EXPECT_NE(fresh, old);
    EXPECT_FALSE(world.isValid(old));

    // Each of these calls would visibly change the new body if the id were matched by its index
    // alone. They must all be ignored, the second destroy included.
    world.setPosition(old, {9, 0, 9});
    world.setVelocity(old, {5, 0, 5});
    world.addForce(old, {1000, 0, 0});
    world.setTrigger(old, true);
    world.setEnabled(old, false);
    world.destroyBody(old);
    EXPECT_EQ(world.position(fresh), glm::vec3(2, 0, 2));
    EXPECT_EQ(world.sqrSpeed(fresh), 0.0f);
    EXPECT_FALSE(world.isTrigger(fresh));
    EXPECT_TRUE(world.isEnabled(fresh));
    EXPECT_EQ(world.tag(fresh), "Striker");
    EXPECT_EQ(world.tag(old), "");
    EXPECT_EQ(world.bodyCount(), 1u);
    // A force queued on the wrong body would not show in its speed until a step is taken, so the
    // speed is checked once more afterwards.
    world.step();
    EXPECT_EQ(world.sqrSpeed(fresh), 0.0f);
}

// --- No tunnelling
// --------------------------------------------------------------------------------

TEST(PhysicsWorld, TopSpeedShotsNeverLeaveTheRim) {
    // Fires a thousand top shots in random directions through one world and keeps the farthest
    // distance from the centre that a piece reaches.
    Board board;
    PhysicsWorld& w = board.world;
    std::vector<BodyId> pieces = board.pucks;
    pieces.push_back(board.striker);
    const std::vector<glm::vec3> home = Board::hexagon();
    // The fixed seed repeats the same shots on each run, so the shot number in a failure message
    // can be played again.
    std::mt19937 rng(20261223);
    std::uniform_real_distribution<float> angle(0.0f, 6.2831853f);
    std::uniform_real_distribution<float> along(-2.5f, 2.5f);
    // A piece's centre stays a radius inside the rim's inner face, give or take a shallow
    // overlap during a hit; anything beyond means it went into or through the rim.
    const float limit = test::kHalfBoard - test::kPuckRadius + 0.05f;
    int worstShot = -1;
    float worst = 0.0f;
    for (int shot = 0; shot < 1000; ++shot) {
        // Only places and speeds are put back. The world itself is kept, so later shots run in one
        // that has already been through many collisions.
        for (std::size_t i = 0; i < board.pucks.size(); ++i) {
            w.setPosition(board.pucks[i], home[i]);
            w.setVelocity(board.pucks[i], {0, 0, 0});
        }
        w.setPosition(board.striker, {along(rng), 0, -2.2f});
        w.setVelocity(board.striker, {0, 0, 0});
        const float a = angle(rng);
        w.addForce(board.striker,
                   {test::kMaxShotForce * std::cos(a), 0, test::kMaxShotForce * std::sin(a)});
        // A quarter of a second at 37.5 units per second is more than nine units of free travel.
        for (int s = 0; s < 60; ++s) {
            // At top speed a piece covers about 0.156 units in a step. Looking after every step
            // catches one that leaves the board and comes back.
            w.step();
            for (BodyId p : pieces) {
                const glm::vec3 pos = w.position(p);
                // The board is square and lies along the axes, so the larger of the two
                // coordinates tells how near a piece is to a rim.
                const float out = std::max(std::fabs(pos.x), std::fabs(pos.z));
                if (out > worst) {
                    worst = out;
                    worstShot = shot;
                }
            }
        }
    }
    EXPECT_LT(worst, limit) << "shot " << worstShot << " put a piece at " << worst;
}

// --- Sleep --------------------------------------------------------------------------------------

// Steps until `id` sleeps; false if it is still awake after `maxSteps`.
bool stepUntilAsleep(PhysicsWorld& w, BodyId id, int maxSteps = 240 * 5) {
    for (int i = 0; i < maxSteps && w.isAwake(id); ++i) w.step();
    // Asks the world again instead of judging by the loop count, because the body may fall asleep
    // in the last step allowed.
    return !w.isAwake(id);
}

struct WakeCase {
    const char* name;
    std::function<void(Board&, BodyId)> act;
    bool moves;  // the action itself sets the puck going
};

class SleepingPuck : public ::testing::TestWithParam<WakeCase> {};

// Each case does one thing to a resting board, and the puck must be awake as soon as the call
// returns, before a step is taken.
TEST_P(SleepingPuck, WakesOnWhatCodeDoesToItOrNearIt) {
    Board board(false);
    PhysicsWorld& w = board.world;
    const BodyId puck = board.addPuck({0.5f, 0, 0.5f});
    const BodyId other = board.addPuck({-1.0f, 0, 1.0f});
    // All the loose pieces are brought to rest first, so that what wakes the puck is the action
    // and not a neighbour still in motion.
    ASSERT_TRUE(stepUntilAsleep(w, puck));
    ASSERT_TRUE(stepUntilAsleep(w, other));
    ASSERT_TRUE(stepUntilAsleep(w, board.striker));
    const glm::vec3 before = w.position(puck);
    GetParam().act(board, puck);
    EXPECT_TRUE(w.isAwake(puck));
    // A tenth of a second: a puck set going at 1 unit per second has time to travel well beyond
    // the 0.01 asked for below.
    for (int i = 0; i < 24; ++i) w.step();
    // A false flag does not promise that the puck stays put. The teleport case moves it by itself,
    // so distance proves nothing there and is not checked.
    if (GetParam().moves) {
        EXPECT_GT(glm::distance(w.position(puck), before), 0.01f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    PhysicsWorld, SleepingPuck,
    ::testing::Values(
        WakeCase{"Force",
                 [](Board& b, BodyId p) {
                     b.world.addForce(p, {4000, 0, 0});
                 },
                 true},
        WakeCase{"Velocity",
                 [](Board& b, BodyId p) {
                     b.world.setVelocity(p, {0, 0, 1});
                 },
                 true},
        WakeCase{"Spin", [](Board& b, BodyId p) { b.world.setAngularVelocityY(p, 3.0f); }, false},
        WakeCase{"Teleport",
                 [](Board& b, BodyId p) {
                     b.world.setPosition(p, {0.2f, 0, 0.2f});
                 },
                 false},
        WakeCase{"Yaw", [](Board& b, BodyId p) { b.world.setYaw(p, 1.0f); }, false},
        WakeCase{"ReEnabled",
                 [](Board& b, BodyId p) {
                     // The two calls leave the flag as it was, yet the puck must wake.
                     b.world.setEnabled(p, false);
                     b.world.setEnabled(p, true);
                 },
                 false},
        WakeCase{"MadeATrigger", [](Board& b, BodyId p) { b.world.setTrigger(p, true); }, false},
        WakeCase{"StaticRimMoved",
                 [](Board& b, BodyId) {
                     // The rim ends up far from the puck, which stands at x = 0.5. Moving a static
                     // body wakes a sleeper even when the two do not touch.
                     b.world.setPosition(b.rims[0], {3.25f, 0, 0.01f});
                 },
                 false},
        // A rim slid onto the puck must push it off, not pass through a sleeper.
        WakeCase{"StaticRimMovedOntoIt",
                 [](Board& b, BodyId) {
                     b.world.setPosition(b.rims[0], {0.85f, 0, 0});
                 },
                 true}),
    [](const ::testing::TestParamInfo<WakeCase>& i) { return std::string(i.param.name); });

TEST(PhysicsWorld, StruckSleepersWakeMoveAndNeverLeaveTheRim) {
    Board board;
    PhysicsWorld& w = board.world;
    for (BodyId p : board.pucks) ASSERT_TRUE(stepUntilAsleep(w, p));
    std::vector<glm::vec3> before;
    // The places at rest are the baseline for counting how many pucks the shot moved.
    for (BodyId p : board.pucks) before.push_back(w.position(p));
    // Straight up the middle into the pack at the hardest shot.
    w.addForce(board.striker, {0, 0, test::kMaxShotForce});
    float worst = 0.0f;
    for (int s = 0; s < 240 * 3; ++s) {
        w.step();
        for (BodyId p : board.pucks) {
            const glm::vec3 pos = w.position(p);
            // The maximum is taken over every step, so a puck that goes through the rim and
            // returns still counts.
            worst = std::max({worst, std::fabs(pos.x), std::fabs(pos.z)});
        }
    }
    int moved = 0;
    for (std::size_t i = 0; i < board.pucks.size(); ++i)
        moved += glm::distance(w.position(board.pucks[i]), before[i]) > 0.05f ? 1 : 0;
    EXPECT_GE(moved, 10) << "the break spread the sleeping pack";
    EXPECT_LT(worst, test::kHalfBoard - test::kPuckRadius + 0.05f);
}

TEST(PhysicsWorld, ABoardPutToSleepPlaysAShotAsOneThatFellAsleepByItself) {
    // One board rests until every piece sleeps; a copy of it has the same pieces and no history.
    Board rested;
    for (BodyId p : rested.pucks) ASSERT_TRUE(stepUntilAsleep(rested.world, p));
    ASSERT_TRUE(stepUntilAsleep(rested.world, rested.striker));
    WorldCopy copy(rested.world);
    // The other is laid out and put to sleep at once.
    Board laid;
    for (BodyId p : laid.pucks) {
        // Sleep must take hold at once, so it is checked without a step in between.
        laid.world.putToSleep(p);
        EXPECT_FALSE(laid.world.isAwake(p));
    }
    laid.world.putToSleep(laid.striker);
    // A static rim is left as it is.
    laid.world.putToSleep(laid.rims[0]);
    EXPECT_EQ(laid.world.position(laid.rims[0]), rested.world.position(rested.rims[0]));
    // Standing still, it does no work past the first step (which finds what overlaps what).
    laid.world.step();
    // This counter stands still while every piece sleeps, which makes it the measure of whether a
    // step did any work.
    const std::uint64_t work = laid.world.simulatedStepCount();
    for (int i = 0; i < 10; ++i) laid.world.step();
    EXPECT_EQ(laid.world.simulatedStepCount(), work);
    // Gives the copy the first step that finds its overlaps, as the laid board had. The laid board
    // took ten more, but those did no work, so both worlds are in the same state when the shot is
    // fired.
    copy.world().step();

    for (PhysicsWorld* w : {&copy.world(), &laid.world}) {
        // An id belongs to one world, so the copy's striker is looked up from the rested board's
        // id.
        const BodyId striker = w == &laid.world ? laid.striker : copy[rested.striker];
        w->addForce(striker, {1500, 0, test::kMaxShotForce});
        for (int s = 0; s < 240 * 2; ++s) w->step();
    }
    int moved = 0;
    for (std::size_t i = 0; i < laid.pucks.size(); ++i) {
        const glm::vec3 a = laid.world.position(laid.pucks[i]);
        const glm::vec3 b = copy.world().position(copy[rested.pucks[i]]);
        // Exact equality is meant: the same pieces given the same force must follow the same path,
        // whichever way they came to sleep.
        EXPECT_EQ(a, b) << "puck " << i;
        // The rested board takes no shot, so its pucks still mark where the pack stood. Without
        // this count, two boards on which nothing moved would pass as well.
        moved += glm::distance(a, rested.world.position(rested.pucks[i])) > 0.05f ? 1 : 0;
    }
    EXPECT_GE(moved, 5) << "the shot never reached the pack";
}

TEST(PhysicsWorld, PuttingToSleepDoesNothingWhileSleepIsOff) {
    PhysicsSettings settings;
    settings.sleep = false;
    PhysicsWorld world(settings);
    const BodyId puck = world.createBody(puckDesc({0, 0, 0}));
    // The puck is set moving so that both possible effects would show: a sleeping puck would lose
    // its speed as well as its awake state.
    world.setVelocity(puck, {1, 0, 0});
    world.putToSleep(puck);
    EXPECT_TRUE(world.isAwake(puck));
    EXPECT_EQ(world.velocity(puck), glm::vec3(1, 0, 0));
}

struct RestCase {
    const char* name;
    // Copied into the world's settings. The events must be the same either way; only the amount of
    // simulated work may differ.
    bool sleep;
};

class RestingWorld : public ::testing::TestWithParam<RestCase> {};

TEST_P(RestingWorld, AllAsleepStepsKeepReportingTheOverlapAndTheExitFollowsATeleport) {
    PhysicsSettings settings;
    settings.sleep = GetParam().sleep;
    PhysicsWorld world(settings);
    const MaterialId felt = world.createMaterial({0.0f, 0.5f, 0.5f});
    world.setBoardMaterial(felt);
    BodyDesc d = puckDesc({0, 0, 0});
    d.material = felt;
    const BodyId puck = world.createBody(d);
    // The box spans x from -0.1 to 0.3, so the puck at 0 starts inside it. It is a trigger and
    // pushes nothing, so the puck can come to rest there.
    const BodyId box = world.createBody(boxDesc({0.1f, 0, 0}, {0.2f, 0.5f, 0.5f}, true));
    for (int i = 0; i < 120; ++i) world.step();
    // Half a second at rest is enough to fall asleep when sleep is on, even with a trigger overlap
    // open.
    EXPECT_EQ(world.isAwake(puck), !GetParam().sleep);
    const std::uint64_t simulated = world.simulatedStepCount();
    for (int i = 0; i < 10; ++i) {
        world.step();
        ASSERT_EQ(world.triggerEvents().size(), 1u) << "step " << i;
        EXPECT_EQ(world.triggerEvents()[0].phase, TriggerPhase::Stay);
        EXPECT_TRUE(involves(world.triggerEvents()[0], puck, box));
    }
    // With sleep on, the ten steps are skipped and their stays are reported without simulating;
    // with sleep off, all ten are simulated.
    EXPECT_EQ(world.simulatedStepCount() - simulated, GetParam().sleep ? 0u : 10u);
    // Skipped steps still count as steps, so both cases reach 120 + 10 = 130.
    EXPECT_EQ(world.stepCount(), 130u);
    // At x = 2 the puck is well clear of the box. A sleeping world must notice the move and report
    // the exit in the next step, not repeat the old stay.
    world.setPosition(puck, {2, 0, 0});
    world.step();
    ASSERT_EQ(world.triggerEvents().size(), 1u);
    EXPECT_EQ(world.triggerEvents()[0].phase, TriggerPhase::Exit);
    world.setPosition(puck, {0, 0, 0});
    world.step();
    ASSERT_EQ(world.triggerEvents().size(), 1u);
    // The overlap was closed by the exit, so coming back opens a new one with Enter.
    EXPECT_EQ(world.triggerEvents()[0].phase, TriggerPhase::Enter);
}

INSTANTIATE_TEST_SUITE_P(PhysicsWorld, RestingWorld,
                         ::testing::Values(RestCase{"Sleeping", true},
                                           RestCase{"NeverSleeping", false}),
                         [](const ::testing::TestParamInfo<RestCase>& i) {
                             return std::string(i.param.name);
                         });

}  // namespace
}  // namespace engine
