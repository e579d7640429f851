// The referee against the board scene: the same shot judged by the referee and played on the
// board ends the same way. From the opening board a shot fired the way the computer fires it
// ends on the same bits; a person's pull, read as the numbers a client sends, is judged by the
// referee to end where the match's own shot ends, from either seat.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "game/board/coin_controller.h"
#include "game/match/game_manager.h"
#include "game/online/referee/referee_board.h"
#include "game/striker/shot_trial.h"
#include "game/striker/striker_controller.h"
#include "tests/support/game_fixture.h"

namespace {

using namespace quorvel;

bool sameBits(glm::vec3 a, glm::vec3 b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

class RefereeOnTheBoard : public game_test::GameFixture {
  protected:
    // The board the scene shows, as a client would describe it to the referee.
    referee::Board boardOfScene(int turn) {
        referee::Board b = referee::openingBoard(1, turn, true);
        const auto list = coins();
        for (std::size_t i = 0; i < list.size() && i < b.pos.size(); ++i) {
            const glm::vec3 p = list[i]->transform().position();
            b.pos[i] = {p.x, p.z};
            b.inPlay[i] = list[i]->isCoinActive && list[i]->object().activeInHierarchy();
        }
        return b;
    }
};

TEST_F(RefereeOnTheBoard, FromTheOpeningAShotEndsOnTheSameBitsAsOnTheBoardScene) {
    launch({.mode = GAME_MODE::PRACTICE});
    ASSERT_TRUE(waitStrikerReady(1));
    const referee::Board opening = boardOfScene(1);
    const referee::Board fresh = referee::openingBoard(1, 1, true);
    ASSERT_EQ(referee::posBits(opening), referee::posBits(fresh));
    struct Plan {
        const char* name;
        referee::ShotNumbers numbers;
    };
    const Plan plans[] = {{"full break", {0.0f, 0.0f, 14400.0f}},
                          {"off centre", {0.3f, 345.0f, 11000.0f}},
                          {"soft", {-0.5f, 8.0f, 4000.0f}},
                          {"from the edge", {1.35f, 330.0f, 13000.0f}}};
    for (const Plan& p : plans) {
        const ShotPlan plan = referee::planFor(1, p.numbers);
        ShotTrial onBoard(gm().coins(), striker(1), plan);
        while (!onBoard.run(1 << 16)) {
        }
        const TrialOutcome& scene = onBoard.outcome();
        const TrialOutcome judged = referee::runShot(fresh, plan);
        EXPECT_EQ(judged.potted, scene.potted) << p.name;
        EXPECT_EQ(judged.strikerPotted, scene.strikerPotted) << p.name;
        EXPECT_EQ(judged.frames, scene.frames) << p.name;
        EXPECT_TRUE(sameBits(judged.strikerPos, scene.strikerPos)) << p.name;
        int moved = 0;
        for (std::size_t i = 0; i < 19; ++i) {
            EXPECT_TRUE(sameBits(judged.coinPos[i], scene.coinPos[i]))
                << p.name << ": puck " << i << " at (" << scene.coinPos[i].x << ", "
                << scene.coinPos[i].z << ") on the board, (" << judged.coinPos[i].x << ", "
                << judged.coinPos[i].z << ") by the referee";
            moved += !sameBits(judged.coinPos[i],
                               glm::vec3(fresh.pos[i].x, judged.coinPos[i].y, fresh.pos[i].y));
        }
        EXPECT_GT(moved, 0) << p.name << " moved nothing";
    }
    // Watching the frames changes nothing of the shot, and the last frame is where it ends.
    const ShotPlan plan = referee::planFor(1, plans[1].numbers);
    int frames = 0;
    referee::ShotFrame last;
    const TrialOutcome watched = referee::runShot(fresh, plan, [&](const referee::ShotFrame& f) {
        EXPECT_EQ(f.frame, ++frames);
        last = f;
    });
    const TrialOutcome plain = referee::runShot(fresh, plan);
    EXPECT_EQ(frames, plain.frames);
    for (std::size_t i = 0; i < 19; ++i) {
        EXPECT_TRUE(sameBits(watched.coinPos[i], plain.coinPos[i])) << i;
        EXPECT_TRUE(sameBits(last.pucks[i], plain.coinPos[i])) << i;
    }
}

// A person's shot at one puck, from either seat, through their own slider and pull.
struct PersonShot {
    int player;
    float slider;    // world x of the striker
    glm::vec2 puck;  // where the puck stands
    float pull, sideways;
};

class RefereeReadsAPersonsShot : public RefereeOnTheBoard,
                                 public ::testing::WithParamInterface<PersonShot> {};

TEST_P(RefereeReadsAPersonsShot, AndEndsItWhereTheMatchEndsIt) {
    const PersonShot& s = GetParam();
    launchLocal("OppositeSideButton");
    ASSERT_TRUE(waitStrikerReady(1));
    clearBoard();
    CoinController& puck = *coins()[7];
    if (s.player == 2) {
        // Player 1 passes the turn with a shot that touches nothing (the puck stays in a corner,
        // so the board is not cleared).
        placePuck(puck, {2.2f, 2.2f});
        shoot(1, 0.5f);
        ASSERT_TRUE(waitShotOver(1));
        ASSERT_TRUE(waitStrikerReady(2));
        ASSERT_EQ(gm().currentPlayerTurn(), TURN::PLAYER_2);
    }
    placePuck(puck, s.puck);
    dragSlider(s.player, s.slider);
    stepFrames(30);
    const referee::Board board = boardOfScene(s.player);

    const glm::vec2 at = pressStriker(s.player);
    glm::vec2 last = at;
    for (int i = 1; i <= 4; ++i)
        last = pullTo(s.player, at, s.pull * i / 4.0f, s.sideways * i / 4.0f);
    pointerUp(last);
    ASSERT_TRUE(striker(s.player).hasShotSinceScored());
    // What the client reads off its striker as the player lets go, in the seat's own terms.
    const auto& body = strikerBody(s.player).transform();
    ShotPlan seen;
    seen.strikerPos = body.position();
    seen.headingDegrees = glm::degrees(engine::Transform::yawOf(body.rotation()));
    seen.thrust = striker(s.player).thrust;
    referee::ShotNumbers numbers = referee::numbersFor(s.player, seen);
    EXPECT_NEAR(numbers.place, s.player == 1 ? s.slider : -s.slider, 1e-3f);
    EXPECT_EQ(referee::refusal(board, s.player, numbers), "");

    ASSERT_TRUE(stepUntil([&] { return gm().turnPhase() != TurnPhase::Shooting; }, 30.0f));
    const glm::vec3 played = puck.transform().position();
    referee::Board judged = board;
    const referee::ShotResult r = referee::applyShot(judged, s.player, numbers);
    EXPECT_TRUE(r.potted.empty());
    EXPECT_GT(glm::distance(glm::vec2(played.x, played.z), s.puck), 0.1f) << "the puck was missed";
    EXPECT_NEAR(judged.pos[7].x, played.x, 5e-3f);
    EXPECT_NEAR(judged.pos[7].y, played.z, 5e-3f);
}

INSTANTIATE_TEST_SUITE_P(Seats, RefereeReadsAPersonsShot,
                         ::testing::Values(PersonShot{1, 0.3f, {0.32f, -1.0f}, 1.0f, 0.0f},
                                           PersonShot{1, -0.7f, {-0.45f, -0.9f}, 1.2f, -0.3f},
                                           PersonShot{2, -0.3f, {-0.32f, 1.0f}, 1.0f, 0.0f},
                                           PersonShot{2, 0.7f, {0.45f, 0.9f}, 1.2f, 0.3f}),
                         [](const auto& info) {
                             return "player" + std::to_string(info.param.player) + "_" +
                                    std::to_string(info.index);
                         });

}  // namespace
