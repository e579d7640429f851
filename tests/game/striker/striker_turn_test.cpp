// Whose striker may shoot: only the one whose player holds the turn takes a press, the other is
// off the board, a pull held past the turn clock is dropped, and after the end of a match nothing
// shoots. Every gesture goes through pointer events, on the spot where a player would put a
// finger: the striker's body when it is shown, else the middle of its baseline.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/input.h"
#include "engine/render/sprite_renderer.h"
#include "game/board/coin_controller.h"
#include "game/common/board_geometry.h"
#include "game/common/tags.h"
#include "game/match/game_manager.h"
#include "game/match/player_manager.h"
#include "game/player/cross_scene.h"
#include "game/player/local_storage.h"
#include "game/striker/striker_controller.h"
#include "tests/support/game_fixture.h"

namespace {
using quorvel::CoinController;
using quorvel::GAME_MODE;
using quorvel::GameManager;
using quorvel::LocalStorage;
using quorvel::StrikerController;
using quorvel::TURN;
namespace board = quorvel::board;

constexpr const char* kSame = "SameSideButton";
constexpr const char* kFace = "OppositeSideButton";
constexpr const char* kFaceNoTurn = "OppositeNoRotationButton";

class StrikerTurnTest : public game_test::GameFixture {
  protected:
    // A CPU match, or a LOCAL one seated with `seat`.
    void start(GAME_MODE mode, const char* seat = kFaceNoTurn, bool blackWhite = false) {
        if (mode == GAME_MODE::LOCAL) {
            launchLocal(seat, blackWhite);
        } else {
            launch({.mode = mode, .blackWhite = blackWhite});
        }
    }
    int shots(int player) { return striker(player).shotsFired(); }
    TURN turnOf(int player) { return player == 1 ? TURN::PLAYER_1 : TURN::PLAYER_2; }
    // Where a finger goes for this player's striker.
    glm::vec3 fingerSpot(int player) {
        StrikerController& s = striker(player);
        if (s.visualObject->activeInHierarchy()) return s.visualObject->transform().position();
        return s.strikerBasePos;
    }
    // Press there, pull `pull` straight back in four moves, release.
    void flick(int player, float pull) {
        const glm::vec2 press = screenOf(fingerSpot(player));
        pointerDown(press);
        glm::vec2 last = press;
        for (int i = 1; i <= 4; ++i)
            last = pullTo(player, press, pull * static_cast<float>(i) / 4.0f);
        pointerUp(last);
    }
    // The place along the player's baseline farthest from every puck in play.
    float freeBaselineSpot(int player) {
        const float z = strikerBody(player).transform().position().z;
        float best = 0.0f, bestGap = -1.0f;
        for (float x = -1.2f; x <= 1.2f; x += 0.05f) {
            float gap = 1e9f;
            for (quorvel::CoinController* c : coins()) {
                if (!c->object().activeInHierarchy()) continue;
                const glm::vec3 p = c->transform().position();
                gap = std::min(gap, glm::length(glm::vec2(p.x - x, p.z - z)));
            }
            if (gap > bestGap) {
                bestGap = gap;
                best = x;
            }
        }
        return best;
    }
    // Steps frame by frame; fails when a striker fires while its player does not hold the turn
    // (another player's turn, or the turn is over and its hand-over pending, or the match over).
    void stepWatching(float seconds) {
        const int frames = static_cast<int>(seconds * 60.0f + 0.5f);
        for (int i = 0; i < frames; ++i) {
            const int before[2] = {shots(1), shots(2)};
            const TURN turn = gm().currentPlayerTurn();
            const bool handingOver = gm().isInvoking(&GameManager::changePlayerTurnPhase2);
            const bool over = gm().isMatchOver();
            stepFrames(1);
            for (int p : {1, 2}) {
                if (shots(p) == before[p - 1]) continue;
                EXPECT_TRUE(turn == turnOf(p) && !handingOver && !over)
                    << "striker " << p << " fired in player " << static_cast<int>(turn) << "'s turn"
                    << (handingOver ? " during the hand-over" : "")
                    << (over ? " after the end" : "");
            }
        }
    }
    bool glowShown(int player) { return striker(player).glowCircleObject->activeInHierarchy(); }
};

// ------------------------------------------------------------------ a press without the turn

struct IdleCase {
    const char* name;
    GAME_MODE mode;
    const char* seat;
    int idle;  // the striker pressed; the other player holds the turn
};
void PrintTo(const IdleCase& c, std::ostream* os) {
    *os << c.name;
}

class StrikerWithoutTheTurnTest : public StrikerTurnTest,
                                  public ::testing::WithParamInterface<IdleCase> {};

TEST_P(StrikerWithoutTheTurnTest, TakesNoPressShowsNoGlowAndLeavesTheShootersClockRunning) {
    const IdleCase& c = GetParam();
    start(c.mode, c.seat);
    const int shooter = 3 - c.idle;
    ASSERT_TRUE(waitStrikerReady(1));
    if (shooter == 2) {
        shotWithPots(1, {});
        ASSERT_TRUE(stepUntil([&] { return gm().currentPlayerTurn() == TURN::PLAYER_2; }, 3.0f));
        if (c.mode == GAME_MODE::LOCAL) {
            ASSERT_TRUE(waitStrikerReady(2));
        }
    }
    stepFrames(2);
    EXPECT_FALSE(glowShown(c.idle)) << "only the striker that may shoot glows";
    if (c.mode == GAME_MODE::LOCAL) {
        EXPECT_TRUE(glowShown(shooter));
    }
    const float clock = pm().timeLeft;
    const int before = shots(c.idle);

    flick(c.idle, 1.0f);
    stepWatching(0.5f);
    EXPECT_EQ(shots(c.idle), before);
    EXPECT_EQ(gm().currentPlayerTurn(), turnOf(shooter)) << "the shooter keeps the turn";
    EXPECT_FALSE(pm().isTimerPaused) << "the shooter's clock runs on";
    EXPECT_LT(pm().timeLeft, clock);
    EXPECT_FALSE(glowShown(c.idle));
    if (c.mode == GAME_MODE::LOCAL) {
        EXPECT_TRUE(strikerReady(shooter)) << "the shooter can still shoot";
        shoot(shooter, 1.0f);
        EXPECT_EQ(shots(shooter), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Seats, StrikerWithoutTheTurnTest,
    ::testing::Values(IdleCase{"LocalSameSidePlayerTwo", GAME_MODE::LOCAL, kSame, 2},
                      IdleCase{"LocalFaceToFacePlayerTwo", GAME_MODE::LOCAL, kFace, 2},
                      IdleCase{"LocalNoTurningPlayerTwo", GAME_MODE::LOCAL, kFaceNoTurn, 2},
                      IdleCase{"LocalSameSidePlayerOne", GAME_MODE::LOCAL, kSame, 1},
                      IdleCase{"LocalFaceToFacePlayerOne", GAME_MODE::LOCAL, kFace, 1},
                      IdleCase{"ComputerMatchPlayerOne", GAME_MODE::CPU, kFaceNoTurn, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StrikerTurnTest, AfterAClockSkipEachStrikerShootsOnlyInItsOwnTurn) {
    start(GAME_MODE::CPU);
    ASSERT_TRUE(waitStrikerReady(1));
    // Player 1 lets the clock run out; the turn passes to the computer.
    ASSERT_TRUE(stepUntil([&] { return gm().currentPlayerTurn() == TURN::PLAYER_2; }, 33.0f));
    stepFrames(30);
    flick(1, 1.0f);
    stepWatching(0.2f);
    EXPECT_EQ(shots(1), 0) << "the skipped striker fired in the computer's turn";
    // The computer takes its shot, the turn comes back, and nothing more of the computer fires.
    stepWatching(4.0f);
    EXPECT_EQ(shots(2), 1);
    // (A shot that pots keeps the turn, so the computer may have shot again by then.)
    ASSERT_TRUE(stepUntil([&] { return gm().currentPlayerTurn() == TURN::PLAYER_1; }, 20.0f));
    ASSERT_TRUE(waitStrikerReady(1));
    const int computerShots = shots(2);
    stepWatching(4.0f);
    EXPECT_EQ(shots(2), computerShots);
    // A puck left on the baseline may stand where the striker waits: it slides to a free spot.
    dragSlider(1, freeBaselineSpot(1));
    stepFrames(2);
    shoot(1, 1.0f);
    EXPECT_EQ(shots(1), 1);
}

// ------------------------------------------------------------------ a pull held past the clock

class HeldPullTest : public StrikerTurnTest, public ::testing::WithParamInterface<GAME_MODE> {};

TEST_P(HeldPullTest, IsCancelledWhenTheClockPassesTheTurn) {
    start(GetParam());
    ASSERT_TRUE(waitStrikerReady(1));
    const glm::vec2 press = pressStriker(1);
    const glm::vec2 pulled = pullTo(1, press, 1.0f);
    ASSERT_TRUE(striker(1).isMouseDown());
    ASSERT_TRUE(stepUntil([&] { return gm().currentPlayerTurn() == TURN::PLAYER_2; }, 33.0f))
        << "the clock never passed the turn";
    EXPECT_FALSE(striker(1).isMouseDown()) << "the held press is dropped";
    pointerUp(pulled);
    stepWatching(0.2f);
    EXPECT_EQ(shots(1), 0) << "the release fired into the other player's turn";
    if (GetParam() == GAME_MODE::CPU) {
        // The computer's turn is its own: it shoots, and its shot is what ends the turn.
        ASSERT_TRUE(stepUntil([&] { return shots(2) == 1; }, 5.0f));
        EXPECT_EQ(gm().currentPlayerTurn(), TURN::PLAYER_2);
    } else {
        ASSERT_TRUE(waitStrikerReady(2));
        shoot(2, 1.0f);
        EXPECT_EQ(shots(2), 1);
    }
    stepWatching(1.0f);
}

INSTANTIATE_TEST_SUITE_P(Modes, HeldPullTest, ::testing::Values(GAME_MODE::CPU, GAME_MODE::LOCAL),
                         [](const auto& info) {
                             return std::string(info.param == GAME_MODE::CPU ? "Computer"
                                                                             : "Local");
                         });

// ------------------------------------------------------------------ challenges and practice

class SoloModeTest : public StrikerTurnTest, public ::testing::WithParamInterface<GAME_MODE> {};

TEST_P(SoloModeTest, NothingOfPlayerTwoTakesTouches) {
    start(GetParam());
    ASSERT_TRUE(waitStrikerReady(1));
    const int lives = gm().state().level.lives;
    EXPECT_FALSE(strikerBody(2).activeInHierarchy());
    // The empty top baseline, pressed and pulled hard.
    flick(2, 1.2f);
    EXPECT_NE(app().input().lastPressTarget(), &striker(2).object());
    stepWatching(3.0f);
    EXPECT_EQ(shots(2), 0) << "an invisible shot";
    EXPECT_EQ(gm().state().level.lives, lives);
    EXPECT_TRUE(strikerReady(1));
    EXPECT_FALSE(gm().slider2->activeInHierarchy());
}

INSTANTIATE_TEST_SUITE_P(Modes, SoloModeTest,
                         ::testing::Values(GAME_MODE::CHALLENGE, GAME_MODE::PRACTICE),
                         [](const auto& info) {
                             return std::string(info.param == GAME_MODE::CHALLENGE ? "Challenge"
                                                                                   : "Practice");
                         });

// ------------------------------------------------------------------ the end of a match

class AfterTheEndTest : public StrikerTurnTest, public ::testing::WithParamInterface<IdleCase> {};

TEST_P(AfterTheEndTest, NothingShootsAndTheFirstResultStands) {
    const IdleCase& c = GetParam();
    start(c.mode, c.seat, /*blackWhite=*/true);
    // Player 1 (whites) sinks the last white and wins 5 to 4; two blacks are still on the board,
    // enough for a late shot to turn the result round.
    clearBoard();
    CoinController* white = coinsOfType(CoinController::COIN_WHITE).at(0);
    std::vector<CoinController*> blacks = coinsOfType(CoinController::COIN_BLACK);
    placePuck(*white, {-1.0f, 1.0f});
    placePuck(*blacks[0], {0.0f, 1.0f});
    placePuck(*blacks[1], {1.0f, 1.0f});
    setTallies(0, 4, 4, 0);
    shotWithPots(1, {white});
    ASSERT_TRUE(gm().isMatchOver());
    auto& ls = quorvel::crossScene().localStorage();
    ASSERT_TRUE(ls.lastGameInfo);
    const quorvel::LastGameInfo result = *ls.lastGameInfo;
    ASSERT_EQ(result.wonIndex, TURN::PLAYER_1);
    const int shotsAtEnd[2] = {shots(1), shots(2)};

    // Both presses land in the two seconds the board stays up before the result screen.
    for (int p : {2, 1}) {
        flick(p, 1.0f);
        if (shots(p) != shotsAtEnd[p - 1]) {
            // What the late shot could sink.
            dropInPocket(*blacks[0], 2);
            dropInPocket(*blacks[1], 3);
        }
        stepWatching(0.8f);
    }
    EXPECT_EQ(shots(1), shotsAtEnd[0]);
    EXPECT_EQ(shots(2), shotsAtEnd[1]);
    EXPECT_EQ(gm().winnerIndex(), TURN::PLAYER_1);
    EXPECT_EQ(gm().state().tally[0].whites, 5);
    EXPECT_EQ(gm().state().tally[1].blacks, 4);
    EXPECT_FALSE(strikerReady(1));
    EXPECT_FALSE(strikerReady(2));
    // The result screen comes up on the first result, and the stored one is unchanged.
    auto& rt = engine::Runtime::instance();
    ASSERT_TRUE(stepUntil([&] { return rt.activeScene().name() == "SceneOver"; }, 5.0f));
    EXPECT_EQ(ls.lastGameInfo->wonIndex, result.wonIndex);
    EXPECT_EQ(ls.lastGameInfo->gameMode, result.gameMode);
}

INSTANTIATE_TEST_SUITE_P(
    Seats, AfterTheEndTest,
    ::testing::Values(IdleCase{"LocalNoTurning", GAME_MODE::LOCAL, kFaceNoTurn, 2},
                      IdleCase{"LocalSameSide", GAME_MODE::LOCAL, kSame, 2},
                      IdleCase{"ComputerMatch", GAME_MODE::CPU, kFaceNoTurn, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------ the idle striker

class IdleStrikerTest : public StrikerTurnTest, public ::testing::WithParamInterface<IdleCase> {};

TEST_P(IdleStrikerTest, IsOffTheBoardHiddenOutOfThePhysicsAndUntouchable) {
    const IdleCase& c = GetParam();
    start(c.mode, c.seat);
    // Nothing in the way of the casts below; one puck in the middle keeps the match going.
    clearBoard();
    placePuck(*coinsOfType(CoinController::COIN_BLACK).at(0), {0.0f, 0.0f});
    ASSERT_TRUE(waitStrikerReady(1));
    auto* physics = engine::Runtime::instance().physics;
    // A ray across the board along a line: the tag of the first thing it meets.
    auto firstAlong = [&](float z) {
        auto hit = physics->rayCast({-board::kHalf + 0.05f, board::kPieceY, z}, {1, 0, 0}, 10.0f);
        return hit ? hit->tag : std::string("nothing");
    };
    auto checkAway = [&](int idle, glm::vec3 stoppedAt) {
        SCOPED_TRACE("idle striker " + std::to_string(idle));
        StrikerController& s = striker(idle);
        EXPECT_FALSE(s.visualObject->activeInHierarchy()) << "still drawn";
        EXPECT_EQ(firstAlong(stoppedAt.z), quorvel::tags::kBoundary)
            << "its collider is still in play";
        EXPECT_EQ(firstAlong(s.strikerBasePos.z), quorvel::tags::kBoundary);
        for (glm::vec3 spot : {stoppedAt, s.strikerBasePos}) {
            const glm::vec2 at = screenOf(spot);
            pointerDown(at);
            EXPECT_NE(app().input().lastPressTarget(), &s.object()) << "it takes touches";
            pointerUp(at);
        }
    };

    // Before its first turn player 2's striker is away.
    checkAway(2, striker(2).strikerBasePos);

    shotWithPots(1, {});
    const glm::vec3 stopped1 = strikerBody(1).transform().position();
    ASSERT_TRUE(stepUntil([&] { return gm().currentPlayerTurn() == TURN::PLAYER_2; }, 3.0f));
    checkAway(1, stopped1);
    EXPECT_TRUE(strikerBody(2).activeInHierarchy()) << "the shooter's striker is on the board";
    if (c.mode != GAME_MODE::LOCAL) return;

    ASSERT_TRUE(waitStrikerReady(2));
    EXPECT_EQ(firstAlong(striker(2).strikerBasePos.z), quorvel::tags::kStriker);
    shotWithPots(2, {});
    const glm::vec3 stopped2 = strikerBody(2).transform().position();
    ASSERT_TRUE(stepUntil([&] { return gm().currentPlayerTurn() == TURN::PLAYER_1; }, 3.0f));
    checkAway(2, stopped2);
    ASSERT_TRUE(waitStrikerReady(1));
    EXPECT_TRUE(strikerBody(1).activeInHierarchy());
}

INSTANTIATE_TEST_SUITE_P(
    Seats, IdleStrikerTest,
    ::testing::Values(IdleCase{"LocalSameSide", GAME_MODE::LOCAL, kSame, 0},
                      IdleCase{"LocalFaceToFace", GAME_MODE::LOCAL, kFace, 0},
                      IdleCase{"LocalNoTurning", GAME_MODE::LOCAL, kFaceNoTurn, 0},
                      IdleCase{"ComputerMatch", GAME_MODE::CPU, kFaceNoTurn, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StrikerTurnTest, TheTwoPlayersStrikersLookDifferent) {
    for (GAME_MODE mode : {GAME_MODE::LOCAL, GAME_MODE::CPU}) {
        start(mode);
        const auto* a =
            strikerBody(1).findChild("StrikerImg1")->getComponent<engine::SpriteRenderer>();
        const auto* b =
            strikerBody(2).findChild("StrikerImg2")->getComponent<engine::SpriteRenderer>();
        EXPECT_FALSE(a->sprite.empty());
        EXPECT_FALSE(b->sprite.empty());
        EXPECT_NE(a->sprite, b->sprite);
        endRun();
    }
}

// ------------------------------------------------------------------ log lines

TEST_F(StrikerTurnTest, TheShotsLogLinesAreDebugLines) {
    const char* lines[] = {"Not Enough Thrust", "Thrust Value :", "DISTANCE :"};
    for (engine::LogLevel level : {engine::LogLevel::Info, engine::LogLevel::Debug}) {
        const engine::LogLevel previous = engine::log::level();
        engine::log::setLevel(level);
        start(GAME_MODE::CPU);
        engine::log::clearRecent();
        ASSERT_TRUE(waitStrikerReady(1));
        flick(1, 0.1f);  // too little: cancelled
        shoot(1, 1.0f);
        ASSERT_TRUE(stepUntil([&] { return shots(2) == 1; }, 30.0f)) << "the computer never shot";
        const std::string log = engine::log::recent(400);
        for (const char* line : lines)
            EXPECT_EQ(log.find(line) != std::string::npos, level == engine::LogLevel::Debug)
                << '"' << line << "\" at level " << static_cast<int>(level);
        engine::log::setLevel(previous);
        endRun();
    }
}

}  // namespace
