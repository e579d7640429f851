// The turn cycle as the driver's state names it, walked through a match of each mode: the phases
// follow one another as the match moves on, and a press fires a striker only in the Aiming phase,
// only the striker of the player who holds the turn, and never the computer's. Every press is a
// real flick through pointer events on the spot a player would touch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "game/match/game_manager.h"
#include "game/scenes/match_state.h"
#include "game/striker/striker_controller.h"
#include "tests/support/game_fixture.h"

namespace {
using quorvel::GAME_MODE;
using quorvel::StrikerController;

struct PhaseCase {
    const char* name;
    GAME_MODE mode;
    const char* seat;  // the seat choice of a LOCAL match
    // The phase right after the board loads. A computer match's turn clock starts at 0 and runs
    // out in the first frame, which hands the turn over before the launch does.
    const char* first;
    int next;       // who holds the turn after player 1's first shot, which pots nothing
    bool handOver;  // turns are given after the hand-over pause (all but the challenge)
};
void PrintTo(const PhaseCase& c, std::ostream* os) {
    *os << c.name;
}

class TurnPhaseTest : public game_test::GameFixture,
                      public ::testing::WithParamInterface<PhaseCase> {
  protected:
    std::string phase() { return quorvel::matchState()["turnPhase"].get<std::string>(); }
    std::string searchPhase(int player) {
        return quorvel::matchState()["strikers"][player - 1]["searchPhase"].get<std::string>();
    }
    int shotsShown() { return quorvel::matchState()["shots"].get<int>(); }
    // The striker's body when it is on the board, else the middle of its baseline.
    glm::vec3 fingerSpot(int player) {
        StrikerController& s = striker(player);
        if (s.visualObject->activeInHierarchy()) return s.visualObject->transform().position();
        return s.strikerBasePos;
    }
    // A hard pull straight back from the striker and a release; true when a shot left.
    bool flickFires(int player) {
        const int before = shotsShown();
        const glm::vec2 press = screenOf(fingerSpot(player));
        pointerDown(press);
        glm::vec2 last = press;
        for (int i = 1; i <= 4; ++i) last = pullTo(player, press, 0.25f * static_cast<float>(i));
        pointerUp(last);
        return shotsShown() > before;
    }
    // Both strikers flicked: neither may fire in `where`.
    void expectNoPressFires(const std::string& where) {
        for (int p : {1, 2}) {
            ASSERT_EQ(phase(), where);
            EXPECT_FALSE(flickFires(p)) << "striker " << p << " fired in " << where;
        }
    }
    // Along the baseline toward the left rim: a shot that meets no puck.
    bool sideShotFires(int player) {
        const int before = shotsShown();
        const glm::vec2 press = pressStriker(player);
        pullTo(player, press, 0.0f, 0.2f);
        pointerUp(pullTo(player, press, 0.0f, 0.4f));
        return shotsShown() > before;
    }
    bool waitPhase(const std::string& p, float seconds) {
        return stepUntil([&] { return phase() == p; }, seconds);
    }
};

TEST_P(TurnPhaseTest, OnlyTheShooterFiresAndOnlyWhileAiming) {
    const PhaseCase& c = GetParam();
    launch({.mode = c.mode});
    expectNoPressFires(c.first);
    // The clock only runs once a turn is given: no turn is skipped before the first one (a local
    // match waits for its seat choice, below).
    for (int i = 0; c.mode != GAME_MODE::LOCAL && i < 24; ++i) {
        stepFrames(1);
        ASSERT_FALSE(bannerShown() && bannerText() == "Time's up! Turn Skipped")
            << "a turn skipped " << i + 1 << " frames into the match";
    }
    if (c.mode == GAME_MODE::LOCAL) {
        // The seat choice grows in after half a second; the first turn is being handed over.
        stepSeconds(1.0f);
        tap(*find(c.seat));
        stepFrames(1);
    }
    if (c.handOver) {
        ASSERT_TRUE(waitPhase("HandingOver", 1.0f));
        expectNoPressFires("HandingOver");
    }

    ASSERT_TRUE(waitStrikerReady(1));
    EXPECT_EQ(phase(), "Aiming");
    EXPECT_FALSE(flickFires(2)) << "player 2 fired in player 1's turn";
    ASSERT_TRUE(sideShotFires(1)) << "player 1's own press in the Aiming phase";
    expectNoPressFires("Shooting");

    // The shot pots nothing: the turn is handed to the next shooter (at once in a challenge).
    if (c.handOver) {
        ASSERT_TRUE(waitPhase("HandingOver", 30.0f));
        expectNoPressFires("HandingOver");
    }
    ASSERT_TRUE(waitPhase("Aiming", 30.0f));

    if (c.mode == GAME_MODE::CPU) {
        // The computer holds the turn: neither the waiting player's press nor one on the
        // computer's striker fires, while its search runs through its phases and fires by itself.
        EXPECT_EQ(searchPhase(2), "Thinking");
        EXPECT_FALSE(flickFires(1)) << "player 1 fired in the computer's turn";
        EXPECT_FALSE(flickFires(2)) << "a press fired the computer's striker";
        clearBoard();
        std::vector<std::string> search{searchPhase(2)};
        ASSERT_TRUE(stepUntil(
            [&] {
                if (const std::string p = searchPhase(2); p != search.back()) search.push_back(p);
                return phase() == "Shooting";
            },
            8.0f));
        EXPECT_EQ(search, (std::vector<std::string>{"Thinking", "Aiming", "Idle"}));
    } else {
        ASSERT_TRUE(waitStrikerReady(c.next));
        EXPECT_EQ(phase(), "Aiming");
        EXPECT_FALSE(flickFires(3 - c.next)) << "the player without the turn fired";
        // The last pucks leave the board: this shot ends the match.
        clearBoard();
        ASSERT_TRUE(sideShotFires(c.next)) << "player " << c.next << "'s own press while aiming";
    }
    ASSERT_TRUE(waitPhase("Over", 30.0f));
    expectNoPressFires("Over");
}

INSTANTIATE_TEST_SUITE_P(
    Modes, TurnPhaseTest,
    ::testing::Values(
        PhaseCase{"Computer", GAME_MODE::CPU, nullptr, "Starting", 2, true},
        PhaseCase{"LocalFaceToFace", GAME_MODE::LOCAL, "OppositeSideButton", "Starting", 2, true},
        PhaseCase{"LocalSameSide", GAME_MODE::LOCAL, "SameSideButton", "Starting", 2, true},
        PhaseCase{"Practice", GAME_MODE::PRACTICE, nullptr, "Starting", 1, true},
        PhaseCase{"Challenge", GAME_MODE::CHALLENGE, nullptr, "Starting", 1, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
