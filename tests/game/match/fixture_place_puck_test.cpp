// The test fixture's placePuck gives a potted puck back to the board as a solid puck: a test that
// reuses potted pucks must not be shooting at ghosts.
#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "game/board/coin_controller.h"
#include "game/common/board_geometry.h"
#include "game/match/game_manager.h"
#include "tests/support/game_fixture.h"

namespace {
using quorvel::CoinController;

class FixturePlacePuck : public game_test::GameFixture {};

TEST_F(FixturePlacePuck, APottedPuckPlacedAgainIsHitByTheStriker) {
    launch({.mode = quorvel::GAME_MODE::PRACTICE});
    ASSERT_TRUE(waitStrikerReady(1));
    clearBoard();
    CoinController& puck = *coinsOfType(CoinController::COIN_BLACK).at(0);
    placePuck(puck, {1.5f, 1.0f});
    // One more far off, so the board is not cleared and the match goes on.
    placePuck(*coinsOfType(CoinController::COIN_WHITE).at(0), {-2.0f, 1.5f});
    shotWithPots(1, {&puck});
    stepSeconds(1.0f);  // its glide into the pocket and flight to the tray are under way or done
    ASSERT_TRUE(puck.object().getComponent<engine::Collider>()->isTrigger())
        << "a potted puck passes through everything";

    // Straight up the board from the striker's place on its baseline.
    ASSERT_TRUE(waitStrikerReady(1));
    const glm::vec3 from = strikerBody(1).transform().position();
    placePuck(puck, {from.x, 0.0f});
    EXPECT_FALSE(puck.object().getComponent<engine::Collider>()->isTrigger());
    EXPECT_EQ(puck.transform().localScale(), puck.coinScale);
    stepFrames(2);
    EXPECT_TRUE(puck.object().activeInHierarchy()) << "no glide left over hides it again";
    EXPECT_FLOAT_EQ(puck.transform().position().y, quorvel::board::kPieceY) << "on the board";
    shoot(1, 1.0f);
    stepSeconds(1.5f);
    const glm::vec3 at = puck.transform().position();
    EXPECT_GT(at.z, 0.3f) << "the striker drove the puck up the board";
}

}  // namespace
