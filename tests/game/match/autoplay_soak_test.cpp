// Whole matches played by the computer on both sides, headless and without drawing: every match
// ends within an hour of game time, and no puck in play ever leaves the board.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/object.h"
#include "game/board/coin_controller.h"
#include "game/common/board_geometry.h"
#include "game/match/game_manager.h"
#include "game/match/player_manager.h"
#include "game/player/cross_scene.h"
#include "game/player/local_storage.h"
#include "tests/support/game_fixture.h"

namespace {
using quorvel::CoinController;
using quorvel::GAME_MODE;
namespace board = quorvel::board;

// Odd matches are black and white and even ones free style, so ten gives five of each.
constexpr int kMatches = 10;
constexpr int kMaxFrames = 60 * 60 * 60;  // an hour of game time

class AutoplaySoakTest : public game_test::GameFixture {};

TEST_F(AutoplaySoakTest, TenComputerMatchesEndWithEveryPuckOnTheBoard) {
    for (int m = 0; m < kMatches; ++m) {
        const bool blackWhite = m % 2 == 1;
        // Seeds run from 1000 to 1009 and are fixed. The trace names the seed, so a failing match
        // can be launched again with the same one.
        const std::uint64_t seed = 1000 + static_cast<std::uint64_t>(m);
        SCOPED_TRACE("match " + std::to_string(m) +
                     (blackWhite ? " black and white" : " free style") + ", seed " +
                     std::to_string(seed));
        launch({.mode = GAME_MODE::CPU, .blackWhite = blackWhite, .autoplay = true},
               {.seed = seed});
        // Declared outside the loop because the checks and the report after it turn the frame
        // count into seconds.
        int frame = 0;
        bool offBoard = false;
        for (; frame < kMaxFrames && !gm().isMatchOver(); ++frame) {
            stepFrames(1);
            for (CoinController* c : coins()) {
                // Pucks no longer in play are skipped, since the board's limits do not apply to
                // them.
                if (!c->isCoinActive) continue;
                const glm::vec3 p = c->transform().position();
                // The board is a square centred on the origin, reaching kHalf each way in x and z.
                // Height has no limit here and must only be finite.
                if (std::abs(p.x) > board::kHalf || std::abs(p.z) > board::kHalf ||
                    !std::isfinite(p.y)) {
                    // ADD_FAILURE does not stop the test, so each puck found outside in this frame
                    // is named before the match is given up.
                    ADD_FAILURE() << c->object().name() << " in play at (" << p.x << ", " << p.z
                                  << ") at frame " << frame;
                    offBoard = true;
                }
            }
            if (offBoard) break;
        }
        // Whole seconds: a match that uses up all 216000 frames reports 3600.
        EXPECT_TRUE(gm().isMatchOver()) << "not over after " << frame / 60 << " s of game time";
        EXPECT_GT(gm().shotsPlayed(), 0);
        const quorvel::Tally p1t = gm().state().tally[0], p2t = gm().state().tally[1];
        // What the players see and what is kept: the end toast, and the result with the winner
        // the tallies give (the queen never counts, a tie goes to player 2).
        EXPECT_TRUE(textVisible("Game Completed...")) << "toast reads " << toastText();
        // In black and white player 1 scores whites and player 2 blacks, while free style counts
        // both colours. A tally of 2 blacks and 5 whites gives player 1 5 points in the first and
        // 7 in the second.
        const int p1 = blackWhite ? p1t.whites : p1t.blacks + p1t.whites;
        const int p2 = blackWhite ? p2t.blacks : p2t.blacks + p2t.whites;
        const auto& ls = quorvel::crossScene().localStorage();
        // Has to be an ASSERT, as the lines below read through lastGameInfo.
        ASSERT_TRUE(ls.lastGameInfo) << "no result was recorded";
        EXPECT_EQ(ls.lastGameInfo->gameMode, GAME_MODE::CPU);
        EXPECT_EQ(ls.lastGameInfo->wonIndex,
                  p1 > p2 ? quorvel::TURN::PLAYER_1 : quorvel::TURN::PLAYER_2)
            << "P1 " << p1 << ", P2 " << p2;
        // left counts each active puck whatever its type, while the other two count one colour
        // each.
        int left = 0, blacks = 0, whites = 0;
        for (CoinController* c : coins()) {
            if (!c->isCoinActive) continue;
            ++left;
            blacks += c->coinType == CoinController::COIN_BLACK;
            whites += c->coinType == CoinController::COIN_WHITE;
        }
        // Black and white ends once one colour is gone, so pucks of the other may remain. Free
        // style must clear the board.
        if (blackWhite)
            EXPECT_TRUE(blacks == 0 || whites == 0) << "both colours still on the board";
        else
            EXPECT_EQ(left, 0) << "pucks still on the board";
        // The match number is in the key because a repeated key would replace the earlier value.
        RecordProperty(
            "match" + std::to_string(m),
            std::to_string(frame / 60) + " s, " + std::to_string(gm().shotsPlayed()) + " shots");
        std::printf("match %d (%s, seed %llu): %d s of game time, %d shots, P1 %d/%d, P2 %d/%d\n",
                    m, blackWhite ? "black and white" : "free style",
                    static_cast<unsigned long long>(seed), frame / 60, gm().shotsPlayed(),
                    p1t.blacks, p1t.whites, p2t.blacks, p2t.whites);
        // Ends this run before the next pass launches another match.
        endRun();
    }
}

}  // namespace
