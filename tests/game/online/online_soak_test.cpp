// Whole online matches, room to result, with the computer's search playing player 1 against the
// online opponent, over several seeds: every match ends, no puck in play ever leaves the board,
// and the stored coins end as the room's rules say (the fee gone, the prize paid once to a win).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/object.h"
#include "game/common/board_geometry.h"
#include "game/online/rooms.h"
#include "game/player/cross_scene.h"
#include "game/player/local_storage.h"
#include "game/scenes/launch.h"
#include "tests/game/online/online_test_support.h"

namespace {
using quorvel::CoinController;
using quorvel::TURN;
namespace board = quorvel::board;

constexpr int kMaxFrames = 60 * 60 * 60;  // an hour of game time
constexpr float kCoins = 5000.0f;

class OnlineSoak : public online_test::OnlineFixture,
                   public ::testing::WithParamInterface<std::uint64_t> {};

TEST_P(OnlineSoak, TheMatchEndsOnTheBoardAndTheRoomPaysByItsRules) {
    const std::uint64_t seed = GetParam();
    makeApp({.seed = seed});
    onNetwork();
    prefs().setString("tutorialShown", "1");
    prefs().setFloat(quorvel::Constants::KEY_PLAYER_COIN, kCoins);
    quorvel::launchMatch({.mode = quorvel::GAME_MODE::MULTIPLAYER, .autoplay = true, .room = 1});
    ASSERT_TRUE(waitMatch()) << "the room's match never started";
    ASSERT_TRUE(quorvel::crossScene().localStorage().isOnlineMatch);
    const float fee = quorvel::kRooms[0].entryFee;
    const float prize = quorvel::kRooms[0].prize;
    EXPECT_FLOAT_EQ(storedCoins(), kCoins - fee) << "the fee is stored once the opponent is found";

    int frame = 0;
    for (; frame < kMaxFrames && !gm().isMatchOver(); ++frame) {
        stepFrames(1);
        for (CoinController* c : coins()) {
            if (!c->isCoinActive) continue;
            const glm::vec3 p = c->transform().position();
            ASSERT_TRUE(std::abs(p.x) <= board::kHalf && std::abs(p.z) <= board::kHalf &&
                        std::isfinite(p.y))
                << c->object().name() << " in play at (" << p.x << ", " << p.z << ") at frame "
                << frame;
        }
    }
    ASSERT_TRUE(gm().isMatchOver()) << "not over after " << frame / 60 << " s of game time";
    const bool won = gm().winnerIndex() == TURN::PLAYER_1;
    // The result comes up over the board; the prize is paid as it opens, and only then.
    stepSeconds(6.0f);
    EXPECT_FLOAT_EQ(storedCoins(), kCoins - fee + (won ? prize : 0.0f))
        << (won ? "a win pays the prize once" : "a loss pays nothing");
    stepSeconds(4.0f);
    EXPECT_FLOAT_EQ(storedCoins(), kCoins - fee + (won ? prize : 0.0f)) << "and never again";
    std::printf("seed %llu: over after %d s of game time, player %s won\n",
                static_cast<unsigned long long>(seed), frame / 60, won ? "1" : "2");
}

INSTANTIATE_TEST_SUITE_P(Seeds, OnlineSoak, ::testing::Values(21u, 22u, 23u, 24u));

}  // namespace
