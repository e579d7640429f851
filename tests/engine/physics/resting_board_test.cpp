// Sleeping pieces on the real board: a rested puck costs nothing, yet a striker that reaches it
// or a teleport that puts it back (as undo and the foul reset do) brings it straight back to life.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "game/board/coin_controller.h"
#include "game/common/board_geometry.h"
#include "game/striker/striker_controller.h"
#include "tests/support/game_fixture.h"

namespace {

namespace board = quorvel::board;
using quorvel::CoinController;

struct MatchCase {
    const char* name;
    quorvel::GAME_MODE mode;
    const char* seat;  // LOCAL: the seat button; otherwise unused
};

class RestingBoard : public game_test::GameFixture,
                     public ::testing::WithParamInterface<MatchCase> {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        const MatchCase& c = GetParam();
        if (c.mode == quorvel::GAME_MODE::LOCAL) {
            launchLocal(c.seat);
        } else {
            launch({.mode = c.mode});
        }
        ASSERT_TRUE(waitStrikerReady(1));
        clearBoard();
    }

    engine::PhysicsWorld& world() { return app().physics().world(); }
    bool awake(CoinController& c) {
        auto* rb = c.body();
        return rb && rb->collider() && world().isAwake(rb->collider()->body());
    }
    // Steps until the puck sleeps; false if it never does within two seconds.
    bool untilAsleep(CoinController& c) {
        return stepUntil([&] { return !awake(c); }, 2.0f);
    }
    glm::vec2 xz(CoinController& c) {
        const glm::vec3 p = c.transform().position();
        return {p.x, p.z};
    }
};

TEST_P(RestingBoard, ASleepingPuckHitByTheStrikerWakesAndMoves) {
    CoinController& puck = *coins()[0];
    const float x = strikerBody(1).transform().position().x;
    placePuck(puck, {x, 0.0f});
    ASSERT_TRUE(untilAsleep(puck));
    const glm::vec2 before = xz(puck);
    shoot(1, 1.0f);
    ASSERT_TRUE(stepUntil([&] { return glm::distance(xz(puck), before) > 0.2f; }, 3.0f))
        << "the puck the striker ran into stayed where it slept";
    EXPECT_GT(xz(puck).y, before.y) << "it went the way the striker was going";
    // And it comes to rest again by itself.
    EXPECT_TRUE(stepUntil([&] { return !awake(puck) && puck.sqrSpeed() == 0.0f; }, 10.0f));
}

TEST_P(RestingBoard, APuckPutBackWhileAsleepIsAwakeAndCollides) {
    CoinController& moved = *coins()[0];
    CoinController& neighbour = *coins()[1];
    placePuck(moved, {-1.0f, 0.8f});
    placePuck(neighbour, {0.6f, 0.8f});
    ASSERT_TRUE(untilAsleep(moved));
    ASSERT_TRUE(untilAsleep(neighbour));
    // Set back onto a spot that overlaps the sleeping neighbour, the way undo and the foul
    // reset move pucks: through the transform.
    const float r = board::kPuckRadius;
    moved.transform().setPosition({0.6f - 1.2f * r, board::kPieceY, 0.8f});
    const glm::vec2 neighbourBefore = xz(neighbour);
    stepFrames(1);
    EXPECT_TRUE(awake(moved) || awake(neighbour)) << "the teleported puck was left asleep";
    stepFrames(30);
    EXPECT_GE(glm::distance(xz(moved), xz(neighbour)), 2.0f * r - 0.01f)
        << "the two pucks were left inside each other";
    EXPECT_GT(glm::distance(xz(neighbour), neighbourBefore), 1e-3f)
        << "the sleeping neighbour was never pushed";
}

INSTANTIATE_TEST_SUITE_P(
    Modes, RestingBoard,
    ::testing::Values(MatchCase{"Practice", quorvel::GAME_MODE::PRACTICE, ""},
                      MatchCase{"Computer", quorvel::GAME_MODE::CPU, ""},
                      MatchCase{"FaceToFace", quorvel::GAME_MODE::LOCAL, "OppositeSideButton"}),
    [](const ::testing::TestParamInfo<MatchCase>& i) { return std::string(i.param.name); });

}  // namespace
