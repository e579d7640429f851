// The turn clock: 30 s a turn, the ring round the shooter's avatar, the skipped turn, and the modes
// and moments without a clock.
#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/ui/image.h"
#include "game/board/coin_controller.h"
#include "game/match/game_manager.h"
#include "game/match/player_manager.h"
#include "game/striker/striker_controller.h"
#include "game/ui/game_info_banner.h"
#include "tests/support/game_fixture.h"

namespace {
using quorvel::CoinController;
using quorvel::GAME_MODE;
using quorvel::TURN;

// One way to start a match that has a turn clock. The name serves both as the test's suffix and as
// the text printed on a failure, so it has to be unique and free of spaces.
struct ClockMode {
    const char* name;
    GAME_MODE mode;
    bool blackWhite;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// ClockMode.
void PrintTo(const ClockMode& c, std::ostream* os) {
    *os << c.name;
}

class TurnClockTest : public game_test::GameFixture,
                      public ::testing::WithParamInterface<ClockMode> {
  protected:
    // A local match goes through launchLocal with a seat button, because a plain launch leaves it
    // waiting for the seat choice with the clock standing still.
    void start(const ClockMode& m) {
        if (m.mode == GAME_MODE::LOCAL)
            launchLocal("OppositeNoRotationButton", m.blackWhite);
        else
            launch({.mode = m.mode, .blackWhite = m.blackWhite});
    }
};

TEST_P(TurnClockTest, ATurnWithoutAShotIsSkippedAfterThirtySeconds) {
    start(GetParam());
    ASSERT_TRUE(waitStrikerReady(1));
    // The clock may already have run for about a second by the time the striker is ready, hence
    // the wide tolerance.
    EXPECT_NEAR(pm().timeLeft, 30.0f, 1.1f);
    stepSeconds(15.0f);
    EXPECT_NEAR(pm().profileProgress1->fillAmount, pm().timeLeft / 30.0f, 1e-3f)
        << "the ring shows the time left";
    EXPECT_EQ(pm().profileProgress2->fillAmount, 0.0f);
    // About 15 s are left here, so 16 s are enough to reach zero but not to sit through a second
    // turn.
    ASSERT_TRUE(stepUntil(
        [&] { return bannerShown() && bannerText() == "Time's up! Turn Skipped"; }, 16.0f));
    EXPECT_TRUE(textVisible("Time's up! Turn Skipped"));
    EXPECT_TRUE(pm().isTimerPaused) << "the turn change stops the clock";
    EXPECT_EQ(striker(1).shotsFired(), 0);
    ASSERT_TRUE(stepUntil([&] { return gm().currentPlayerTurn() == TURN::PLAYER_2; }, 1.2f));
    EXPECT_NEAR(pm().timeLeft, 30.0f, 0.05f);
    stepSeconds(1.0f);
    // One second into the new turn the ring stands near 29 / 30 = 0.97.
    EXPECT_GT(pm().profileProgress2->fillAmount, 0.9f);
    EXPECT_EQ(pm().profileProgress1->fillAmount, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Modes, TurnClockTest,
                         ::testing::Values(ClockMode{"Cpu", GAME_MODE::CPU, false},
                                           ClockMode{"CpuBlackWhite", GAME_MODE::CPU, true},
                                           ClockMode{"Local", GAME_MODE::LOCAL, false},
                                           ClockMode{"LocalBlackWhite", GAME_MODE::LOCAL, true}),
                         [](const auto& info) { return std::string(info.param.name); });

class NoClockTest : public game_test::GameFixture {};

TEST_F(NoClockTest, PracticeAndChallengeLevelsHaveNoClock) {
    // Both matches run inside one test, so each ends its run before the next is launched.
    struct Case {
        const char* name;
        quorvel::LaunchOptions options;
    };
    for (const Case& c : {Case{"practice", {.mode = GAME_MODE::PRACTICE}},
                          Case{"challenge level 1", {.mode = GAME_MODE::CHALLENGE, .level = 1}}}) {
        SCOPED_TRACE(c.name);
        launch(c.options);
        ASSERT_TRUE(waitStrikerReady(1));
        // Compared exactly after 40 s, longer than a whole turn: a clock that ran at all would
        // show a different value.
        const float t = pm().timeLeft;
        stepSeconds(40.0f);
        EXPECT_EQ(pm().timeLeft, t);
        EXPECT_FALSE(textVisible("Time's up! Turn Skipped"));
        EXPECT_TRUE(strikerReady(1));
        endRun();
    }
}

TEST_F(NoClockTest, TheClockWaitsForTheSeatChoice) {
    // No seat button is tapped, so the match stays in its starting state throughout.
    launch({.mode = GAME_MODE::LOCAL});
    stepSeconds(40.0f);
    EXPECT_TRUE(gm().isGameStarting());
    EXPECT_NEAR(pm().timeLeft, 30.0f, 1e-4f) << "set at the first hand-over, never counted down";
    EXPECT_FALSE(textVisible("Time's up! Turn Skipped"));
    EXPECT_EQ(gm().currentPlayerTurn(), TURN::PLAYER_1);
}

class ClockShotTest : public game_test::GameFixture {};

TEST_F(ClockShotTest, AReleaseWithHalfASecondLeftStopsTheClock) {
    launch({.mode = GAME_MODE::CPU});
    ASSERT_TRUE(waitStrikerReady(1));
    // The wait stops on the first frame below 0.6 s, which leaves just over half a second for the
    // press, pull and release.
    ASSERT_TRUE(stepUntil([&] { return pm().timeLeft < 0.6f; }, 31.0f));
    CoinController* w = coinsOfType(CoinController::COIN_WHITE).at(0);
    shotWithPots(1, {w});
    EXPECT_TRUE(pm().isTimerPaused);
    // The gesture itself may use up some of the 0.6 s, but the clock must stop before 0.3 s.
    EXPECT_GT(pm().timeLeft, 0.3f) << "the clock stopped at the release";
    // Longer than the time that was left, so a clock still running would have reached zero by now
    // and skipped the turn.
    stepSeconds(1.1f);
    // The shot decided the turn: a clean pot keeps it.
    EXPECT_EQ(gm().currentPlayerTurn(), TURN::PLAYER_1);
    EXPECT_NE(bannerText(), "Time's up! Turn Skipped");
    EXPECT_EQ(gm().state().tally[0].whites, 1);
    EXPECT_TRUE(waitStrikerReady(1, 1.5f));
}

TEST_F(ClockShotTest, ATimeOutWhileABannerIsShownStillSkipsTheTurn) {
    launch({.mode = GAME_MODE::CPU});
    ASSERT_TRUE(waitStrikerReady(1));
    ASSERT_TRUE(stepUntil([&] { return pm().timeLeft < 1.0f; }, 31.0f));
    // The board must be free of banners first, so that the one on screen at the time-out is the
    // one shown below.
    ASSERT_FALSE(bannerShown());
    // Five seconds outlast the three allowed for the turn change, so this banner is still up when
    // the clock reaches zero.
    gm().gameInfoBanner->showInfoBannerWithText("Something else", 5.0f);
    ASSERT_TRUE(stepUntil([&] { return gm().currentPlayerTurn() == TURN::PLAYER_2; }, 3.0f));
    EXPECT_EQ(bannerText(), "Something else") << "the time-out's banner is dropped";
    EXPECT_FALSE(textVisible("Time's up! Turn Skipped"));
}

TEST_F(ClockShotTest, TimeRunningOutSendsAWaitingQueenHome) {
    launchLocal("OppositeNoRotationButton");
    // The queen falls alone, so she waits for a covering puck and player 1 keeps the turn, which
    // is then left to run out.
    shotWithPots(1, {&queen()});
    ASSERT_TRUE((gm().state().queen == quorvel::Queen::Waiting));
    ASSERT_TRUE(waitStrikerReady(1));
    ASSERT_TRUE(stepUntil([&] { return gm().currentPlayerTurn() == TURN::PLAYER_2; }, 32.0f));
    EXPECT_FALSE((gm().state().queen == quorvel::Queen::Waiting));
    EXPECT_TRUE(queen().object().activeSelf());
    // Either state will do: the turn may change while she is still on her way back or once she is
    // in play again.
    EXPECT_TRUE(queen().isResettingCoin || queen().isCoinActive);
    EXPECT_FALSE(gm().state().hasQueen(1));
}

TEST_F(ClockShotTest, TheTimedOutSkipShowsFailedToCoverQueen) {
    launchLocal("OppositeNoRotationButton");
    shotWithPots(1, {&queen()});
    ASSERT_TRUE(waitStrikerReady(1));
    // The toast and the banner are separate elements; the banner check after this wait needs both
    // on screen in the same frame.
    ASSERT_TRUE(
        stepUntil([&] { return toastShown() && toastText() == "Failed to Cover Queen"; }, 32.0f));
    EXPECT_TRUE(textVisible("Time's up! Turn Skipped"));
}

}  // namespace
