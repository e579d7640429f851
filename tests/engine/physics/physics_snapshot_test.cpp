// Snapshots and copies of a physics world: a restored snapshot and a copy both go on exactly as
// the original does, and neither touches the other world.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/physics/physics_snapshot.h"
#include "engine/physics/world_copy.h"
#include "tests/engine/physics/test_board.h"

namespace {
using engine::BodyId;
using engine::PhysicsWorld;
using engine::test::Board;

bool sameBits(glm::vec3 a, glm::vec3 b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Steps both worlds `steps` times and reports the first step at which a body stood elsewhere.
int firstDifference(PhysicsWorld& a, PhysicsWorld& b, const engine::WorldCopy* map,
                    const std::vector<BodyId>& bodies, int steps) {
    for (int i = 0; i < steps; ++i) {
        a.step();
        b.step();
        for (BodyId id : bodies) {
            const BodyId other = map ? (*map)[id] : id;
            if (!sameBits(a.position(id), b.position(other))) return i;
        }
    }
    return -1;
}

std::vector<BodyId> moving(const Board& b) {
    std::vector<BodyId> out = b.pucks;
    out.push_back(b.striker);
    return out;
}

bool sameMotion(const engine::PhysicsSnapshot& a, const engine::PhysicsSnapshot& b) {
    if (a.bodies.size() != b.bodies.size()) return false;
    for (std::size_t i = 0; i < a.bodies.size(); ++i) {
        const auto& x = a.bodies[i].motion;
        const auto& y = b.bodies[i].motion;
        if (!(a.bodies[i].id == b.bodies[i].id) || x.transform != y.transform ||
            !sameBits(x.velocity, y.velocity) || !sameBits(x.angularVelocity, y.angularVelocity) ||
            !sameBits(x.force, y.force) || x.activation != y.activation ||
            x.stillFor != y.stillFor || x.trigger != y.trigger || x.enabled != y.enabled)
            return false;
    }
    return true;
}

struct Case {
    const char* name;
    glm::vec3 shot;
};

class PhysicsCopyTest : public ::testing::TestWithParam<Case> {};

// A board with no contact history (the library's caches of past contacts are not copied).
TEST_P(PhysicsCopyTest, ACopyOfAFreshBoardStepsExactlyAsTheOriginal) {
    Board board;
    engine::WorldCopy copy(board.world);
    board.world.addForce(board.striker, GetParam().shot);
    copy.world().addForce(copy[board.striker], GetParam().shot);
    EXPECT_EQ(firstDifference(board.world, copy.world(), &copy, moving(board), 2400), -1);
    EXPECT_EQ(copy.original(copy[board.striker]), board.striker);
}

// Copies reuse the worlds earlier copies gave back: one in which a whole break ran (pairs,
// contact manifolds, islands, sleeping bodies) must step a new board exactly as a new world does.
TEST_P(PhysicsCopyTest, ACopyLaidOutInAWorldThatRanABreakStepsExactlyAsTheOriginal) {
    const PhysicsWorld* used = nullptr;
    {
        Board earlier;
        engine::WorldCopy first(earlier.world);
        first.world().addForce(first[earlier.striker], {400, 0, 21600});
        for (int i = 0; i < 900; ++i) first.world().step();
        used = &first.world();
    }
    Board board;
    engine::WorldCopy copy(board.world);
    ASSERT_EQ(&copy.world(), used) << "the copy was not laid out in the world given back";
    EXPECT_EQ(copy.world().stepCount(), 0u);
    EXPECT_EQ(copy.world().bodyCount(), board.world.bodyCount());
    board.world.addForce(board.striker, GetParam().shot);
    copy.world().addForce(copy[board.striker], GetParam().shot);
    EXPECT_EQ(firstDifference(board.world, copy.world(), &copy, moving(board), 2400), -1);
}

// A world emptied with reset() and laid out again steps as a new world with the same layout.
TEST_P(PhysicsCopyTest, AResetWorldLaidOutAgainStepsAsANewOne) {
    // A striker fired into a tight row of pucks against a rim: contacts from the first steps on.
    auto layOut = [](PhysicsWorld& w) {
        const engine::MaterialId m = w.createMaterial({0.6f, 0.2f, 0.1f});
        w.setBoardMaterial(w.createMaterial({0.4f, 0.3f, 0.2f}));
        engine::BodyDesc rim;
        rim.shape = engine::Shape::box({3.0f, 0.5f, 0.25f});
        rim.position = {0.0f, 0.0f, 2.5f};
        rim.material = m;
        w.createBody(rim);
        std::vector<BodyId> moving;
        for (int i = 0; i < 7; ++i) {
            engine::BodyDesc d;
            d.shape = engine::Shape::capsule(0.15f, 0.4f);
            d.position = {0.31f * float(i - 3), 0.0f, 0.4f + 0.05f * float(i % 2)};
            d.mass = 1.8f;
            d.linearDamping = 0.3f;
            d.material = m;
            moving.push_back(w.createBody(d));
        }
        engine::BodyDesc s;
        s.shape = engine::Shape::capsule(0.18f, 0.4f);
        s.position = {0.05f, 0.0f, -2.0f};
        s.mass = 2.4f;
        s.material = m;
        moving.push_back(w.createBody(s));
        return moving;
    };
    PhysicsWorld played;
    const std::vector<BodyId> first = layOut(played);
    played.addForce(first.back(), {-300, 0, 21600});
    for (int i = 0; i < 900; ++i) played.step();
    ASSERT_GT(played.simulatedStepCount(), 0u);
    played.reset(played.settings());
    EXPECT_EQ(played.bodyCount(), 0u);
    EXPECT_EQ(played.stepCount(), 0u);
    EXPECT_TRUE(played.contactEvents().empty());
    const std::vector<BodyId> again = layOut(played);
    PhysicsWorld fresh;
    const std::vector<BodyId> ids = layOut(fresh);
    ASSERT_EQ(ids, again);
    played.addForce(again.back(), GetParam().shot);
    fresh.addForce(ids.back(), GetParam().shot);
    EXPECT_EQ(firstDifference(fresh, played, nullptr, ids, 1200), -1);
}

INSTANTIATE_TEST_SUITE_P(Boards, PhysicsCopyTest,
                         ::testing::Values(Case{"straight", {0, 0, 21600}},
                                           Case{"angled", {3000, 0, 18000}},
                                           Case{"soft", {-800, 0, 6000}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsCopy, SteppingOneWorldLeavesTheOtherAsItWas) {
    Board board;
    board.world.addForce(board.striker, {0, 0, 21600});
    for (int i = 0; i < 30; ++i) board.world.step();
    engine::WorldCopy copy(board.world);
    const engine::PhysicsSnapshot original = engine::captureWorld(board.world);
    const engine::PhysicsSnapshot copied = engine::captureWorld(copy.world());
    for (int i = 0; i < 600; ++i) copy.world().step();
    EXPECT_TRUE(sameMotion(original, engine::captureWorld(board.world)));
    EXPECT_EQ(board.world.stepCount(), 30u);
    for (int i = 0; i < 600; ++i) board.world.step();
    EXPECT_FALSE(sameMotion(copied, engine::captureWorld(copy.world())))
        << "the copy stood still while it was stepped";
    // The copy carries every body's tag, owner and shape.
    for (BodyId id : board.world.bodyIds()) {
        EXPECT_EQ(copy.world().tag(copy[id]), board.world.tag(id));
        EXPECT_EQ(copy.world().owner(copy[id]), board.world.owner(id));
        EXPECT_EQ(copy.world().isTrigger(copy[id]), board.world.isTrigger(id));
    }
}

TEST(PhysicsSnapshotRestore, EveryBodyGoesBackToItsPlaceSpeedSleepAndKind) {
    Board board;
    board.world.addForce(board.striker, {500, 0, 21600});
    for (int i = 0; i < 40; ++i) board.world.step();  // the break is under way
    const engine::PhysicsSnapshot mid = engine::captureWorld(board.world);
    for (int i = 0; i < 1200; ++i) board.world.step();  // pucks fall asleep, some in pockets
    board.world.setEnabled(board.pucks[3], false);      // taken off the board
    board.world.setTrigger(board.pucks[5], true);       // made a trigger, as a potted puck is
    board.world.addForce(board.pucks[7], {900, 0, 0});  // a force waiting
    engine::restoreWorld(board.world, mid);
    EXPECT_TRUE(sameMotion(mid, engine::captureWorld(board.world)));
    EXPECT_TRUE(board.world.isEnabled(board.pucks[3]));
    EXPECT_FALSE(board.world.isTrigger(board.pucks[5]));
}

}  // namespace
