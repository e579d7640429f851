// The end of a match: the end test after each scored shot, the winner, the toast and the stored
// result, on boards set up with only a few pucks left.
#include <gtest/gtest.h>

#include <map>

#include "engine/core/runtime.h"
#include "game/board/coin_controller.h"
#include "game/match/game_manager.h"
#include "game/match/player_manager.h"
#include "game/player/cross_scene.h"
#include "game/player/local_storage.h"
#include "game/striker/striker_controller.h"
#include "game/ui/toast_controller.h"
#include "tests/support/game_fixture.h"

namespace {
using quorvel::CoinController;
using quorvel::GAME_MODE;
using quorvel::LocalStorage;
using quorvel::TURN;

// Sets up a nearly finished board, plays one deciding shot on it and checks whether the match ends
// and for whom. Each EndCase row feeds one run of the parameterised test: its pucks are placed,
// the tallies written, the shot played and the outcome compared. A separate fixture covers a board
// that is empty from the start. The short names keep the rows of the table readable.
constexpr int B = CoinController::COIN_BLACK;
constexpr int W = CoinController::COIN_WHITE;
constexpr int Q = CoinController::COIN_QUEEN;

// One board, its deciding shot and the outcome. Every kind in `pots` must also be in `board`, as
// often as it is listed, or the test stops before the shot.
struct EndCase {
    const char* name;
    bool blackWhite;
    std::vector<int> board;  // kinds left on the board
    int p1b, p1w, p2b, p2w;  // tallies before the deciding shot
    int shooter;             // player 2 shoots after an empty shot of player 1
    std::vector<int> pots;   // the deciding shot's pots (taken from `board` in order)
    bool striker;
    bool over;
    // Compared only when `over` is true, as is queenOwned; rows where the match goes on carry
    // NONE.
    TURN winner;
    bool queenOwned;
};
// GoogleTest finds this by argument-dependent lookup and prints the row's name in place of its raw
// bytes.
void PrintTo(const EndCase& c, std::ostream* os) {
    *os << c.name;
}

class MatchEndTest : public game_test::GameFixture,
                     public ::testing::WithParamInterface<EndCase> {};

TEST_P(MatchEndTest, EndsWhenTheRulesSayAndNamesTheWinner) {
    const EndCase& c = GetParam();
    launchLocal("OppositeNoRotationButton", c.blackWhite);
    clearBoard();
    std::vector<CoinController*> onBoard;
    std::map<int, std::vector<CoinController*>> pool;
    for (int k : {B, W, Q}) pool[k] = coinsOfType(k);
    float x = -1.6f;
    for (int kind : c.board) {
        // front() needs a puck left in the pool, so a row cannot ask for more of a kind than the
        // match has.
        CoinController* p = pool[kind].front();
        pool[kind].erase(pool[kind].begin());
        placePuck(*p, {x, 1.0f});
        onBoard.push_back(p);
        // Keeps the pucks apart in one row: three of them stand at x = -1.6, -1.15 and -0.7.
        x += 0.45f;
    }
    setTallies(c.p1b, c.p1w, c.p2b, c.p2w);
    // Player 1 has the first turn, so a shot that pots nothing hands it to player 2.
    if (c.shooter == 2) shotWithPots(1, {});
    ASSERT_FALSE(gm().isMatchOver());
    std::vector<CoinController*> pots;
    // Turns kinds into pucks, skipping those already taken, so that a kind listed twice would
    // yield two different pucks.
    for (int kind : c.pots)
        for (CoinController* p : onBoard)
            if (p->coinType == kind && std::find(pots.begin(), pots.end(), p) == pots.end()) {
                pots.push_back(p);
                break;
            }
    ASSERT_EQ(pots.size(), c.pots.size());
    shotWithPots(c.shooter, pots, c.striker);

    EXPECT_EQ(gm().isMatchOver(), c.over);
    auto& ls = quorvel::crossScene().localStorage();
    if (c.over) {
        EXPECT_TRUE(gm().isGameWon());
        // A tie goes to player 2: in FreeStyleTieGoesToPlayerTwo, player 1 goes from 0 to 1 with
        // this shot and only equals player 2's 1.
        EXPECT_EQ(gm().winnerIndex(), c.winner);
        EXPECT_TRUE(textVisible("Game Completed...")) << "toast reads " << toastText();
        // Only red, green and blue are compared; alpha is left out.
        const engine::Color green = gm().toastController->color_green, got = toastColor();
        EXPECT_TRUE(green.r == got.r && green.g == got.g && green.b == got.b)
            << "a won match's toast is green";
        ASSERT_TRUE(ls.lastGameInfo);
        EXPECT_EQ(ls.lastGameInfo->wonIndex, c.winner);
        EXPECT_EQ(ls.lastGameInfo->gameMode, GAME_MODE::LOCAL);
        // True if either player holds the queen; potting it last, as in
        // FreeStyleQueenLastEndsUncovered, must leave it with neither.
        EXPECT_EQ(gm().state().hasQueen(1) || gm().state().hasQueen(2), c.queenOwned);
        // No more turns are given while the toast shows; then the result scene follows.
        const TURN turn = gm().currentPlayerTurn();
        // Short enough to still be in the match scene; the wait below allows one more second for
        // the scene change.
        stepSeconds(1.5f);
        EXPECT_EQ(gm().currentPlayerTurn(), turn);
        EXPECT_FALSE(strikerReady(1));
        EXPECT_FALSE(strikerReady(2));
        EXPECT_TRUE(
            stepUntil([&] { return app().runtime().activeScene().name() == "SceneOver"; }, 1.0f))
            << "the result scene follows the end of the match";
    } else {
        EXPECT_FALSE(gm().isGameWon());
        EXPECT_FALSE(textVisible("Game Completed..."));
        stepSeconds(1.1f);
        // Any turn other than PLAYER_1 counts as player 2 here, so a turn given to nobody shows up
        // as a striker that never gets ready.
        const int next = gm().currentPlayerTurn() == TURN::PLAYER_1 ? 1 : 2;
        EXPECT_TRUE(waitStrikerReady(next, 2.0f)) << "the match goes on";
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Boards, MatchEndTest,
    ::testing::Values(
        EndCase{"FreeStyleLastPuckClean", false, {W}, 0, 0, 0, 0, 1, {W}, false, true, TURN::PLAYER_1, false},
        EndCase{"FreeStyleTieGoesToPlayerTwo", false, {W}, 0, 0, 1, 0, 1, {W}, false, true, TURN::PLAYER_2, false},
        EndCase{"FreeStylePlayerTwoAhead", false, {B}, 2, 0, 1, 3, 1, {B}, false, true, TURN::PLAYER_2, false},
        EndCase{"FreeStylePlayerTwoFinishes", false, {B, W}, 0, 0, 0, 0, 2, {B, W}, false, true, TURN::PLAYER_2,
                false},
        EndCase{"FreeStyleLastPuckWithTheStrikerGoesOn", false, {W}, 0, 0, 0, 0, 1, {W}, true, false, TURN::NONE,
                false},
        EndCase{"FreeStyleQueenLastEndsUncovered", false, {Q}, 3, 0, 1, 0, 1, {Q}, false, true, TURN::PLAYER_1,
                false},
        EndCase{"BlackWhitePlayerOneClearsWhites", true, {W, B}, 0, 8, 5, 0, 1, {W}, false, true, TURN::PLAYER_1,
                false},
        EndCase{"BlackWhiteNineAllGoesToPlayerTwo", true, {W, B}, 0, 8, 9, 0, 1, {W}, false, true, TURN::PLAYER_2,
                false},
        EndCase{"BlackWhitePlayerTwoClearsBlacks", true, {W, W, B}, 0, 3, 2, 0, 2, {B}, false, true, TURN::PLAYER_2,
                false},
        EndCase{"BlackWhiteWrongColourClearsTheOtherSide", true, {W, B}, 0, 1, 1, 0, 1, {B}, false, true,
                TURN::PLAYER_2, false},
        EndCase{"BlackWhiteOneColourLeftWithTheQueenStillEnds", true, {W, Q, B}, 0, 4, 2, 0, 2, {B}, false, true,
                TURN::PLAYER_1, false},
        EndCase{"BlackWhiteBothColoursLeftGoesOn", true, {W, W, B}, 0, 0, 0, 0, 1, {W}, false, false, TURN::NONE,
                false}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

class LaunchEndTest : public game_test::GameFixture {};

// The board is emptied before the first turn is given, so reaching a ready striker shows that
// having no pucks is not enough to end the match. The empty shot then brings on the end test, with
// both tallies still at 0.
TEST_F(LaunchEndTest, AnEmptyBoardCannotEndTheMatchAtLaunchOnlyAfterAShot) {
    launch({.mode = GAME_MODE::CPU});
    clearBoard();
    ASSERT_TRUE(waitStrikerReady(1));
    EXPECT_FALSE(gm().isMatchOver());
    EXPECT_FALSE(textVisible("Game Completed..."));
    shotWithPots(1, {});
    EXPECT_TRUE(gm().isMatchOver());
    EXPECT_EQ(gm().winnerIndex(), TURN::PLAYER_2) << "0 to 0 is a tie";
    EXPECT_TRUE(textVisible("Game Completed..."));
}

}  // namespace
