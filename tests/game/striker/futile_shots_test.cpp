// The computer does not play the same shot for ever: from a board it has found before at its turn
// it plays something other than what it played there, and a computer-against-computer match that
// used to go round in circles comes to its end.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/object.h"
#include "game/board/coin_controller.h"
#include "game/match/game_manager.h"
#include "game/striker/futile_shots.h"
#include "game/striker/hard_search.h"
#include "game/striker/striker_controller.h"
#include "tests/support/game_fixture.h"

namespace {
using quorvel::CoinController;
using quorvel::Difficulty;
using quorvel::GAME_MODE;
using quorvel::SearchPhase;
using quorvel::StrikerController;
using quorvel::TURN;
using quorvel::TurnPhase;

// A shot as the player sees it leave: from where on the baseline, which way, how hard.
struct Fired {
    float x = 0.0f;
    float heading = 0.0f;
    float thrust = 0.0f;
};
bool same(const Fired& a, const Fired& b) {
    return std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.heading - b.heading) < 0.5f &&
           std::fabs(a.thrust - b.thrust) < 1.0f;
}

class FutileShotsTest : public game_test::GameFixture {
  protected:
    void TearDown() override {
        quorvel::setComputerDifficulty(TURN::PLAYER_1, Difficulty::Normal);
        quorvel::setComputerDifficulty(TURN::PLAYER_2, Difficulty::Normal);
        GameFixture::TearDown();
    }
    struct Spot {
        CoinController* coin;
        glm::vec2 at;
        bool inPlay;
    };
    // Where every puck lies as the computer's search begins.
    std::vector<Spot> boardAtTurn(StrikerController& s) {
        EXPECT_TRUE(stepUntil([&] { return s.searchPhase() == SearchPhase::Thinking; }, 10.0f));
        std::vector<Spot> board;
        for (CoinController* c : coins()) {
            const glm::vec3 p = c->transform().position();
            board.push_back({c, {p.x, p.z}, c->isCoinActive && c->object().activeInHierarchy()});
        }
        return board;
    }
    // Steps until the striker fires, and reads the shot as it leaves the baseline.
    Fired nextShot(StrikerController& s) {
        const int before = s.shotsFired();
        EXPECT_TRUE(stepUntil([&] { return s.shotsFired() > before; }, 10.0f)) << "no shot";
        const glm::vec3 f = s.visualObject->transform().forward();
        return {s.visualObject->transform().position().x, glm::degrees(std::atan2(f.x, f.z)),
                s.thrust};
    }
    // Once the shot is scored, before the next turn is given, the pucks go back where they were.
    void putBack(const std::vector<Spot>& board) {
        ASSERT_TRUE(stepUntil([&] { return gm().turnPhase() == TurnPhase::HandingOver; }, 30.0f));
        for (const Spot& spot : board) {
            if (spot.inPlay) {
                placePuck(*spot.coin, spot.at);
            } else {
                spot.coin->isCoinActive = false;
                spot.coin->object().setActive(false);
            }
        }
    }
};

TEST_F(FutileShotsTest, FromABoardItHasFoundBeforeTheComputerPlaysAnotherShot) {
    for (Difficulty level : {Difficulty::Normal, Difficulty::Hard}) {
        SCOPED_TRACE(toString(level));
        quorvel::setComputerDifficulty(TURN::PLAYER_1, level);
        // Practice: the computer (the autoplay seat) keeps the turn shot after shot. Its board:
        // a white the search sees going into the top right pocket from several baseline places
        // (so its choice is the longest of those, no chance in it), and a black out of the way.
        launch({.mode = GAME_MODE::PRACTICE, .autoplay = true});
        clearBoard();
        placePuck(*coinsOfType(CoinController::COIN_WHITE).at(0), {2.14f, 1.54f});
        placePuck(*coinsOfType(CoinController::COIN_BLACK).at(0), {-2.0f, 0.3f});
        StrikerController& s = striker(1);
        const std::vector<Spot> board = boardAtTurn(s);
        std::vector<Fired> shots{nextShot(s)};
        ASSERT_GE(s.pocketList.size(), 2u) << "the board should offer more than one pocket shot";
        for (int again = 1; again <= 3; ++again) {
            SCOPED_TRACE("the same board again, time " + std::to_string(again));
            putBack(board);
            ASSERT_FALSE(gm().isMatchOver());
            boardAtTurn(s);
            const Fired shot = nextShot(s);
            for (const Fired& earlier : shots)
                EXPECT_FALSE(same(shot, earlier)) << "played again: x " << shot.x << ", heading "
                                                  << shot.heading << ", thrust " << shot.thrust;
            shots.push_back(shot);
        }
        endRun();
    }
}

// Two normal computers on seed 192 used to trade the same two shots for ever: one put the queen
// in with its striker after it (a foul, the queen back on the spot), the other struck that queen
// on its way home, and the last black, behind a baseline, was never reached.
TEST_F(FutileShotsTest, TheComputerMatchThatWentRoundInCirclesEnds) {
    launch({.mode = GAME_MODE::CPU, .autoplay = true}, {.seed = 192});
    const int hour = 60 * 60 * 60;
    int frame = 0;
    while (frame < hour && !gm().isMatchOver()) {
        stepFrames(60);
        frame += 60;
    }
    EXPECT_TRUE(gm().isMatchOver()) << gm().shotsPlayed() << " shots in an hour of game time";
    EXPECT_LT(gm().shotsPlayed(), 200);
}

}  // namespace

namespace {

quorvel::AI_Shot shotFrom(float slider, float heading) {
    const float h = glm::radians(heading);
    return {{std::sin(h), 0.0f, std::cos(h)}, slider, 1.0f, false, {slider, 0.04f, -2.17f}};
}

// When every shot found from a board has been played from it, they are all open again: the
// computer always has a shot to play.
TEST(FutileShots, OnceEveryShotFromABoardHasBeenPlayedTheyAreAllOpenAgain) {
    quorvel::FutileShots memory;
    memory.turnStarts(7);
    memory.played(shotFrom(0.25f, 30.0f));
    memory.played(shotFrom(-0.15f, 10.0f));
    std::vector<quorvel::AI_Shot> pockets{shotFrom(0.25f, 30.0f), shotFrom(0.25f, 32.0f)};
    std::vector<quorvel::AI_Shot> plain{shotFrom(-0.15f, 10.0f)};
    memory.screen(pockets, plain);
    ASSERT_EQ(pockets.size(), 1u) << "the shot played from here is left out";
    EXPECT_FLOAT_EQ(pockets[0].direction.x, shotFrom(0.25f, 32.0f).direction.x);
    EXPECT_TRUE(plain.empty());
    // Another board remembers nothing of this one.
    memory.turnStarts(8);
    std::vector<quorvel::AI_Shot> elsewhere{shotFrom(0.25f, 30.0f)}, none;
    memory.screen(elsewhere, none);
    EXPECT_EQ(elsewhere.size(), 1u);
    // Back on the first board with only the played shots found: all of them open again.
    memory.turnStarts(7);
    memory.played(shotFrom(0.25f, 32.0f));
    std::vector<quorvel::AI_Shot> again{shotFrom(0.25f, 30.0f), shotFrom(0.25f, 32.0f)};
    std::vector<quorvel::AI_Shot> againPlain{shotFrom(-0.15f, 10.0f)};
    memory.screen(again, againPlain);
    EXPECT_EQ(again.size(), 2u);
    EXPECT_EQ(againPlain.size(), 1u);
    // And the round starts afresh: the next shot played is the only one left out.
    memory.played(again[1]);
    memory.screen(again, againPlain);
    EXPECT_EQ(again.size(), 1u);
    EXPECT_EQ(againPlain.size(), 1u);
}

}  // namespace
