// The computer's three strengths: easy misjudges the plain search's shot, hard tries its
// candidates on copies of the board and plays the one with the best outcome, within the wait the
// computer always takes.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/object.h"
#include "engine/physics/rigidbody.h"
#include "game/board/coin_controller.h"
#include "game/common/board_geometry.h"
#include "game/match/game_manager.h"
#include "game/striker/computer_search.h"
#include "game/striker/hard_search.h"
#include "game/striker/striker_controller.h"
#include "tests/support/game_fixture.h"

namespace {
using quorvel::CoinController;
using quorvel::Difficulty;
using quorvel::GAME_MODE;
using quorvel::HardSearch;
using quorvel::ShotPlan;
using quorvel::StrikerController;
using quorvel::TURN;
namespace board = quorvel::board;

class DifficultyTest : public game_test::GameFixture {
  protected:
    void TearDown() override {
        quorvel::setComputerDifficulty(TURN::PLAYER_1, Difficulty::Normal);
        quorvel::setComputerDifficulty(TURN::PLAYER_2, Difficulty::Normal);
        GameFixture::TearDown();
    }
    float headingOf(const StrikerController& s) {
        const glm::vec3 f = s.visualObject->transform().forward();
        return glm::degrees(std::atan2(f.x, f.z));
    }
    // Player 1 shoots softly without potting; the computer's turn is then given.
    StrikerController& computersTurn() {
        EXPECT_TRUE(waitStrikerReady(1));
        shotWithPots(1, {});
        StrikerController& s = striker(2);
        EXPECT_TRUE(stepUntil([&] { return s.isAiFinalPhase(); }, 4.0f));
        return s;
    }
};

TEST_F(DifficultyTest, TheNamesOnTheCommandLine) {
    EXPECT_EQ(quorvel::parseDifficulty("easy"), Difficulty::Easy);
    EXPECT_EQ(quorvel::parseDifficulty("normal"), Difficulty::Normal);
    EXPECT_EQ(quorvel::parseDifficulty("hard"), Difficulty::Hard);
    EXPECT_FALSE(quorvel::parseDifficulty("Hard").has_value());
    EXPECT_FALSE(quorvel::parseDifficulty("").has_value());
}

// Over several seeds the easy computer's aim and power stray from the plain choice, never by
// more than its errors allow; the normal computer plays the plain choice exactly.
TEST_F(DifficultyTest, EasyStraysFromThePlainChoiceWithinItsErrorsNormalDoesNot) {
    for (Difficulty level : {Difficulty::Easy, Difficulty::Normal}) {
        float largestTurn = 0.0f, largestPower = 0.0f;
        for (std::uint64_t seed = 1; seed <= 6; ++seed) {
            quorvel::setComputerDifficulty(TURN::PLAYER_2, level);
            launch({.mode = GAME_MODE::CPU}, {.seed = seed});
            StrikerController& s = computersTurn();
            const quorvel::ComputerChoice plain =
                quorvel::chooseComputerShot(s.pocketList, s.nonPocketList, s.pull.maxDist);
            ASSERT_NE(plain.shot, nullptr);
            stepSeconds(0.6f);  // the turn towards the shot is over
            const float want =
                glm::degrees(std::atan2(plain.shot->direction.x, plain.shot->direction.z));
            const float turn = std::remainder(headingOf(s) - want, 360.0f);
            const float power = s.thrust / (plain.power * 9600.0f);
            EXPECT_LE(std::fabs(turn), 5.0f + 1e-3f) << toString(level) << " seed " << seed;
            EXPECT_NEAR(power, 1.0f, 0.3f + 1e-4f) << toString(level) << " seed " << seed;
            largestTurn = std::max(largestTurn, std::fabs(turn));
            largestPower = std::max(largestPower, std::fabs(power - 1.0f));
            endRun();
        }
        if (level == Difficulty::Easy) {
            EXPECT_GT(largestTurn, 0.5f) << "the easy computer aimed true every time";
            EXPECT_GT(largestPower, 0.03f) << "the easy computer judged every power right";
        } else {
            EXPECT_LT(largestTurn, 1e-3f);
            EXPECT_LT(largestPower, 1e-5f);
        }
    }
}

// One puck lies between player 1's striker and the bottom-right pocket; candidates given in
// either order, the trials find the one that pots it.
TEST_F(DifficultyTest, TheHardSearchPlaysTheCandidateWhoseTrialPots) {
    const glm::vec2 pocket(board::kPocketCentre, -board::kPocketCentre);
    const glm::vec2 from(1.3f, -board::kBaselineZ);
    const glm::vec2 along = glm::normalize(pocket - from);
    const glm::vec2 puck = pocket - 0.5f * along;
    const float potHeading = glm::degrees(std::atan2(along.x, along.y));
    const ShotPlan pot{{from.x, board::kPieceY, from.y}, potHeading, 9600.0f};
    const ShotPlan miss{{from.x, board::kPieceY, from.y}, -90.0f, 9600.0f};
    for (bool potFirst : {false, true}) {
        launch({.mode = GAME_MODE::PRACTICE});
        ASSERT_TRUE(waitStrikerReady(1));
        clearBoard();
        CoinController& c = *coins()[1];
        placePuck(c, puck);
        stepFrames(2);
        const glm::vec3 before = c.transform().position();
        HardSearch search(
            gm(), striker(1),
            potFirst ? std::vector<ShotPlan>{pot, miss} : std::vector<ShotPlan>{miss, pot});
        int frames = 0;
        while (!search.slice() && ++frames < 1000) {
        }
        ASSERT_TRUE(search.done());
        EXPECT_EQ(search.tried(), 2u);
        EXPECT_EQ(search.best(), potFirst ? 0u : 1u);
        EXPECT_FLOAT_EQ(search.bestScore(), 1.0f) << "one puck of the shooter's potted";
        EXPECT_EQ(c.transform().position(), before) << "a trial moved the visible puck";
        EXPECT_TRUE(c.isCoinActive);
        endRun();
    }
}

// The scores of outcomes, for a shooter of the whites in black and white.
TEST_F(DifficultyTest, OutcomesScorePotsFoulsAndWhatIsLeftByThePockets) {
    launch({.mode = GAME_MODE::CPU, .blackWhite = true});
    ASSERT_TRUE(waitStrikerReady(1));
    HardSearch search(gm(), striker(1), {});
    auto indexOf = [&](int type, int nth) {
        int seen = 0;
        for (std::size_t i = 0; i < gm().coins().size(); ++i)
            if (gm().coins()[i]->coinType == type && seen++ == nth) return static_cast<int>(i);
        return -1;
    };
    const int mine = quorvel::seatColour(1);
    const int theirs = mine == CoinController::COIN_WHITE ? CoinController::COIN_BLACK
                                                          : CoinController::COIN_WHITE;
    struct Case {
        const char* name;
        std::vector<int> potted;
        bool foul;
        int nearPocket;  // pucks left lying by a pocket
        float score;
    };
    const Case cases[] = {
        {"nothing", {}, false, 0, 0.0f},
        {"two of mine", {indexOf(mine, 0), indexOf(mine, 1)}, false, 0, 2.0f},
        {"the queen", {indexOf(CoinController::COIN_QUEEN, 0)}, false, 0, 1.5f},
        {"one of theirs", {indexOf(theirs, 0)}, false, 0, -1.0f - 0.0f},
        {"mine and a foul", {indexOf(mine, 0)}, true, 0, -1.0f},
        {"nothing, two left by pockets", {}, false, 2, -0.3f},
        {"mine, the turn kept: what lies by the pockets is mine",
         {indexOf(mine, 0)},
         false,
         2,
         1.0f},
    };
    for (const Case& c : cases) {
        quorvel::TrialOutcome o;
        o.potted = c.potted;
        o.strikerPotted = c.foul;
        for (std::size_t i = 0; i < o.coinPos.size(); ++i) {
            o.inPlay[i] =
                std::find(c.potted.begin(), c.potted.end(), static_cast<int>(i)) == c.potted.end();
            o.coinPos[i] = glm::vec3(0.0f);
        }
        for (int k = 0, placed = 0; placed < c.nearPocket; ++k) {
            if (!o.inPlay[static_cast<std::size_t>(k)]) continue;
            o.coinPos[static_cast<std::size_t>(k)] =
                glm::vec3(board::kPocketCentre - 0.2f, 0.0f, -board::kPocketCentre + 0.2f);
            ++placed;
        }
        EXPECT_NEAR(search.score(o), c.score, 1e-5f) << c.name;
    }
}

// The hard computer fires when the normal one would, 2 s after its choice, with its trials done;
// trying them moves nothing on the visible board.
TEST_F(DifficultyTest, HardFiresOnTheUsualBeatWithItsTrialsDoneAndTheBoardUntouched) {
    quorvel::setComputerDifficulty(TURN::PLAYER_2, Difficulty::Hard);
    launch({.mode = GAME_MODE::CPU});
    StrikerController& s = computersTurn();
    EXPECT_TRUE(s.isTryingShots());
    std::vector<glm::vec3> before;
    for (CoinController* c : coins()) before.push_back(c->transform().position());
    int frames = 0;
    while (s.shotsFired() == 0 && frames < 200) {
        std::vector<glm::vec3> now;
        for (CoinController* c : coins()) now.push_back(c->transform().position());
        ASSERT_EQ(now, before) << "a piece moved before the computer fired, frame " << frames;
        stepFrames(1);
        ++frames;
    }
    EXPECT_FALSE(s.isTryingShots());
    // Aiming lasts 2 s from the frame the choice was made (that frame already stepped).
    EXPECT_NEAR(frames, 120, 2);
}

}  // namespace
