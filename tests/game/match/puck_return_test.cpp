// A puck brought back to the board is whole: at full size and solid once home, whatever motion
// (the pocket glide, the flight to a tray) was still running on it when it was sent back.
#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/board/coin_controller.h"
#include "game/match/game_manager.h"
#include "game/match/player_manager.h"
#include "game/striker/striker_controller.h"
#include "tests/support/game_fixture.h"

namespace {
using quorvel::CoinController;
using quorvel::GameManager;
using quorvel::TURN;

constexpr int kWhite = CoinController::COIN_WHITE;
constexpr int kBlack = CoinController::COIN_BLACK;

class PuckReturnTest : public game_test::GameFixture, public ::testing::WithParamInterface<int> {};

TEST_P(PuckReturnTest, APuckSentHomeDuringItsPocketGlideComesBackWholeAndSolid) {
    const int shooter = GetParam();
    launchLocal("OppositeNoRotationButton", /*blackWhite=*/true);
    ASSERT_TRUE(waitStrikerReady(1));
    if (shooter == 2) shotWithPots(1, {});
    ASSERT_TRUE(waitStrikerReady(shooter));
    // Black and white: player 1 owns the whites. The shooter sinks one puck of each colour late
    // in the shot; the wrong colour is a foul, so the shooter's own puck goes home.
    CoinController& own = *coinsOfType(shooter == 1 ? kWhite : kBlack).at(0);
    CoinController& other = *coinsOfType(shooter == 1 ? kBlack : kWhite).at(0);
    const glm::vec3 home = own.coinPos;
    const glm::vec3 fullSize = own.transform().localScale();

    const glm::vec2 press = pressStriker(shooter);
    pointerUp(pullTo(shooter, press, 0.0f, 0.4f));  // along the baseline, toward a rim
    ASSERT_EQ(striker(shooter).shotsFired(), 1);
    // The striker stops short of a second; the pucks fall in just before the board is checked,
    // so the scoring finds the shooter's puck still gliding into its pocket.
    stepFrames(50);
    striker(shooter).strikerBody()->setVelocity(glm::vec3(0.0f));
    dropInPocket(own, 1);
    dropInPocket(other, 2);
    int frames = 0;
    ASSERT_TRUE(stepUntil(
        [&] {
            ++frames;
            return own.isResettingCoin;
        },
        2.0f))
        << "no foul return";
    ASSERT_LT(frames, 28) << "sent home after its glide had ended: the case is not tested";
    EXPECT_TRUE(gm().isInvoking(&GameManager::changePlayerTurnPhase2));

    // On the way home and once there it is at full size; home, it is solid and in play.
    for (int frame = 0; frame < 180 && !own.isCoinActive; ++frame) {
        stepFrames(1);
        ASSERT_NEAR(own.transform().localScale().x, fullSize.x, 1e-5f) << "frame " << frame;
    }
    ASSERT_TRUE(own.isCoinActive) << "never arrived";
    EXPECT_NEAR(glm::distance(own.transform().position(), home), 0.0f, 1e-4f);
    stepSeconds(1.0f);
    EXPECT_NEAR(own.transform().localScale().x, fullSize.x, 1e-5f);
    EXPECT_NEAR(own.transform().localScale().z, fullSize.z, 1e-5f);
    EXPECT_FALSE(own.object().getComponent<engine::Collider>()->isTrigger()) << "not solid";
}

INSTANTIATE_TEST_SUITE_P(Shooters, PuckReturnTest, ::testing::Values(1, 2),
                         [](const auto& info) { return "Player" + std::to_string(info.param); });

}  // namespace
