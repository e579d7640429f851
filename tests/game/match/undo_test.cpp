// Undo through the board's undo button: nothing to take back before the first hand-over; after a
// shot, the pucks go back to where they lay before it and its shooter takes it again.
#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "game/match/coin_controller.h"
#include "game/match/game_manager.h"
#include "game/match/player_manager.h"
#include "game/striker/striker_controller.h"
#include "tests/support/game_fixture.h"

namespace {
using quorvel::CoinController;
using quorvel::GAME_MODE;
using quorvel::TURN;

class UndoTest : public game_test::GameFixture {
  protected:
    std::vector<glm::vec3> positions() {
        std::vector<glm::vec3> out;
        for (CoinController* c : coins()) out.push_back(c->transform().position());
        return out;
    }
    void tapUndo() { tap(*gm().undoButton); }
};

TEST_F(UndoTest, BeforeTheFirstHandOverNothingHappens) {
    launch({.mode = GAME_MODE::CPU});
    ASSERT_TRUE(gm().undoButton->activeInHierarchy()) << "a CPU match offers undo";
    const auto before = positions();
    tapUndo();
    stepFrames(1);
    EXPECT_TRUE(gm().movesOutputList.empty());
    EXPECT_EQ(positions(), before);
    // The first turn still comes once, at 1.5 s.
    ASSERT_TRUE(waitStrikerReady(1));
    EXPECT_EQ(gm().movesOutputList.size(), 1u);
    EXPECT_EQ(gm().currentPlayerTurn, TURN::PLAYER_1);
}

TEST_F(UndoTest, AfterAShotThePucksReturnAndItsShooterShootsAgain) {
    launchLocal("OppositeNoRotationButton");
    ASSERT_TRUE(gm().undoButton->activeInHierarchy());
    ASSERT_TRUE(waitStrikerReady(1));
    const auto before = positions();
    // Player 1's shot pots nothing and knocks one puck across the board: the turn passes.
    CoinController& moved = *coinsOfType(CoinController::COIN_BLACK).at(2);
    const glm::vec3 from = moved.transform().position();
    const glm::vec2 press = pressStriker(1);
    pointerUp(pullTo(1, press, 0.0f, 0.4f));
    moved.transform().setPosition({1.8f, from.y, 1.8f});
    ASSERT_TRUE(waitShotOver(1));
    ASSERT_TRUE(waitStrikerReady(2));
    ASSERT_EQ(gm().currentPlayerTurn, TURN::PLAYER_2);
    tapUndo();
    stepSeconds(1.5f);
    EXPECT_NEAR(glm::distance(moved.transform().position(), from), 0.0f, 1e-3f)
        << "the moved puck is back";
    const auto after = positions();
    for (std::size_t i = 0; i < after.size(); ++i)
        EXPECT_NEAR(glm::distance(after[i], before[i]), 0.0f, 1e-3f) << coins()[i]->object().name();
    EXPECT_EQ(gm().currentPlayerTurn, TURN::PLAYER_1) << "the undone shot's shooter takes it again";
    EXPECT_TRUE(waitStrikerReady(1, 2.5f));
    EXPECT_TRUE(moved.isCoinActive);
    // Player 2's striker, which was waiting, takes no touches now.
    const glm::vec2 p = screenOf(strikerBody(2).transform().position());
    pointerDown(p);
    EXPECT_FALSE(striker(2).isMouseDown);
    pointerUp(p);
    EXPECT_EQ(striker(2).shotsFired(), 0);
    // And the undone shot can be played again.
    shotWithPots(1, {});
    ASSERT_TRUE(waitStrikerReady(2));
}

TEST_F(UndoTest, UndoIsRefusedDuringAShot) {
    launchLocal("OppositeNoRotationButton");
    ASSERT_TRUE(waitStrikerReady(1));
    const glm::vec2 press = pressStriker(1);
    pointerUp(pullTo(1, press, 0.0f, 0.4f));
    const std::size_t snapshots = gm().movesOutputList.size();
    tapUndo();
    EXPECT_EQ(gm().movesOutputList.size(), snapshots);
    ASSERT_TRUE(waitShotOver(1));
    tapUndo();  // between the end of the shot and the hand-over
    EXPECT_EQ(gm().movesOutputList.size(), snapshots);
}

TEST_F(UndoTest, UndoBringsBackTheShotsPotsButNotTheTallies) {
    launchLocal("OppositeNoRotationButton");
    CoinController& w = *coinsOfType(CoinController::COIN_WHITE).at(0);
    const glm::vec3 home = w.transform().position();
    shotWithPots(1, {});
    shotWithPots(2, {&w});
    ASSERT_EQ(pm().p2_white, 1);
    ASSERT_TRUE(waitStrikerReady(2));
    tapUndo();
    stepSeconds(2.5f);
    EXPECT_EQ(pm().p2_white, 1) << "tallies are not restored";
    EXPECT_EQ(gm().currentPlayerTurn, TURN::PLAYER_2);
    EXPECT_TRUE(w.object().activeSelf());
    EXPECT_TRUE(w.isCoinActive) << "the puck was in play before the undone shot";
    EXPECT_NEAR(glm::distance(w.transform().position(), home), 0.0f, 1e-3f);
}

TEST_F(UndoTest, ASecondUndoFindsThePuckTheFirstBroughtBack) {
    launchLocal("OppositeNoRotationButton");
    CoinController& w = *coinsOfType(CoinController::COIN_WHITE).at(0);
    const glm::vec3 home = w.transform().position();
    shotWithPots(1, {&w});
    ASSERT_TRUE(waitStrikerReady(1));
    tapUndo();  // takes the pot back; the next turn is given while the puck is still flying home
    ASSERT_TRUE(waitStrikerReady(1, 3.0f));
    ASSERT_TRUE(stepUntil([&] { return w.isCoinActive; }, 3.0f));
    // Player 1 now knocks that puck away without potting anything, and takes that shot back.
    const glm::vec2 press = pressStriker(1);
    pointerUp(pullTo(1, press, 0.0f, 0.4f));
    w.transform().setPosition({1.8f, home.y, 1.8f});
    ASSERT_TRUE(waitShotOver(1));
    ASSERT_TRUE(waitStrikerReady(2));
    tapUndo();
    ASSERT_TRUE(stepUntil([&] { return w.isCoinActive && !w.isUndoing; }, 4.0f))
        << "the puck never came back";
    EXPECT_NEAR(glm::distance(w.transform().position(), home), 0.0f, 1e-3f);
    EXPECT_EQ(gm().currentPlayerTurn, TURN::PLAYER_1);
}

TEST_F(UndoTest, ChallengeLevelsOfferNoUndo) {
    launch({.mode = GAME_MODE::CHALLENGE, .level = 1});
    stepFrames(1);
    EXPECT_FALSE(gm().undoButton->activeInHierarchy());
}

}  // namespace
