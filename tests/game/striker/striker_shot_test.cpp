// The road of one shot, driven through pointer events: the striker's glide onto its baseline, the
// slider, press/pull/release, pucks falling into pockets, blocking, the rest check and the
// hand-over to the next shooter.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/input.h"
#include "engine/ui/slider.h"
#include "game/board/coin_controller.h"
#include "game/common/board_geometry.h"
#include "game/match/game_manager.h"
#include "game/match/player_manager.h"
#include "game/menus/data_manager.h"
#include "game/player/cross_scene.h"
#include "game/striker/striker_controller.h"
#include "tests/support/game_fixture.h"

namespace {
using quorvel::CoinController;
using quorvel::GAME_MODE;
using quorvel::GameManager;
using quorvel::StrikerController;
using quorvel::TURN;
namespace board = quorvel::board;

// The shot's log lines are debug lines: these tests read them.
class DebugLog {
  public:
    // The old level is stored by the initialiser, before the body raises it, so the destructor has
    // the right one to put back.
    DebugLog() : previous_(engine::log::level()) { engine::log::setLevel(engine::LogLevel::Debug); }
    ~DebugLog() { engine::log::setLevel(previous_); }
    // Not copyable, since a copy would restore the level in its own destructor while the first
    // object still needs debug lines.
    DebugLog(const DebugLog&) = delete;
    DebugLog& operator=(const DebugLog&) = delete;

  private:
    engine::LogLevel previous_;
};

// Each test starts in a CPU match, with player 1 played by pointer events and player 2 by the
// computer. As a member, debugLog_ exists before SetUp runs and goes after TearDown, so the debug
// level covers the launch too.
class StrikerShotTest : public game_test::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        launch({.mode = GAME_MODE::CPU});
    }
    // Holds older lines as well, so a test that looks for a message calls clearRecent() before the
    // action that should write it.
    std::string log() { return engine::log::recent(200); }
    DebugLog debugLog_;
};

// Kept apart from StrikerShotTest because its tests launch a local match themselves, in which
// player 2's striker takes presses too.
class StrikerGlideTest : public game_test::GameFixture {};

TEST_F(StrikerGlideTest,
       OnAChangeOfHandsTheStrikerGlidesInFromItsSpawnPointInOneSecondUntouchable) {
    launchLocal("OppositeNoRotationButton");
    ASSERT_TRUE(waitStrikerReady(1));
    shotWithPots(1, {});
    StrikerController& s = striker(2);
    // Player 2's striker waits off the board until the hand-over, 1 s later, gives it the turn.
    EXPECT_FALSE(strikerBody(2).activeSelf());
    ASSERT_TRUE(stepUntil([&] { return gm().currentPlayerTurn() == TURN::PLAYER_2; }, 3.0f));
    EXPECT_FALSE(s.object().activeSelf()) << "untouchable while it glides";
    const glm::vec3 spawn = s.spawnOuterRef->transform().position();
    EXPECT_NEAR(glm::distance(strikerBody(2).transform().position(), spawn), 0.0f, 1e-4f)
        << "the glide starts at the spawn point";

    stepFrames(20);
    const glm::vec3 mid = strikerBody(2).transform().position();
    EXPECT_LT(mid.z, spawn.z);
    EXPECT_GT(mid.z, s.strikerBasePos.z);
    // A press on the gliding striker reaches nothing.
    const glm::vec2 at = screenOf(mid);
    pointerDown(at);
    EXPECT_FALSE(s.isMouseDown());
    pointerUp(at);

    int frames = 22;
    ASSERT_TRUE(stepUntil(
        [&] {
            ++frames;
            return s.object().activeSelf();
        },
        2.0f));
    EXPECT_NEAR(frames, 60, 2) << "the glide lasts one second";
    EXPECT_NEAR(glm::distance(strikerBody(2).transform().position(), s.strikerBasePos), 0.0f,
                1e-5f);
    stepFrames(1);
    EXPECT_TRUE(s.glowCircleObject->activeSelf()) << "a ready striker glows";
    EXPECT_TRUE(strikerReady(2));
    pressStriker(2);
    EXPECT_TRUE(s.isMouseDown());
}

TEST_F(StrikerGlideTest, OnAnExtraTurnTheStrikerGlidesBackFromWhereItStopped) {
    launchLocal("OppositeNoRotationButton");
    ASSERT_TRUE(waitStrikerReady(1));
    // Potting a white puck earns player 1 the extra turn, so the same striker has to come back.
    shotWithPots(1, {coinsOfType(CoinController::COIN_WHITE).at(0)});
    const glm::vec3 stopped = strikerBody(1).transform().position();
    // Without this distance the next check would prove little: a glide from the stopping place
    // would look the same as one starting on the baseline.
    ASSERT_GT(glm::distance(stopped, striker(1).strikerBasePos), 0.3f)
        << "the shot should have moved it";
    ASSERT_TRUE(stepUntil([&] { return !striker(1).object().activeSelf(); }, 3.0f));
    EXPECT_NEAR(glm::distance(strikerBody(1).transform().position(), stopped), 0.0f, 1e-4f);
    // 1.2 s leaves a small margin over the glide's one second.
    EXPECT_TRUE(waitStrikerReady(1, 1.2f));
}

TEST_F(StrikerShotTest, TheBaselineSliderMovesTheStrikerAndItsTouchArea) {
    ASSERT_TRUE(waitStrikerReady(1));
    for (float value : {0.8f, -1.1f, 0.25f}) {
        dragSlider(1, value);
        auto* slider = gm().slider1->getComponent<engine::Slider>();
        EXPECT_NEAR(slider->value(), value, 0.02f);
        EXPECT_NEAR(strikerBody(1).transform().position().x, slider->value(), 1e-5f);
        EXPECT_NEAR(striker(1).transform().position().x, slider->value(), 1e-5f);
        EXPECT_NEAR(strikerBody(1).transform().position().z, -board::kBaselineZ, 1e-5f);
    }
    // The press now lands on the moved striker.
    pressStriker(1);
    EXPECT_TRUE(striker(1).isMouseDown());
}

TEST_F(StrikerShotTest, PressAndReleaseWithoutPullingIsNoShot) {
    ASSERT_TRUE(waitStrikerReady(1));
    engine::log::clearRecent();
    const glm::vec2 p = pressStriker(1);
    EXPECT_TRUE(striker(1).isMouseDown());
    auto* slider = gm().slider1->getComponent<engine::Slider>();
    EXPECT_FALSE(slider->interactable) << "the slider is locked while a press is held";
    pullTo(1, p, 0.2f);  // within minDist: no thrust
    pointerUp(screenOf(strikerBody(1).transform().position()));
    EXPECT_NE(log().find("Not Enough Thrust"), std::string::npos);
    EXPECT_EQ(striker(1).thrust, 0.0f);
    EXPECT_TRUE(slider->interactable);
    EXPECT_EQ(striker(1).shotsFired(), 0);
    EXPECT_TRUE(strikerReady(1));
    EXPECT_FALSE(pm().isTimerPaused) << "a cancelled shot does not stop the clock";
}

// The pull itself, frame by frame on both strikers, is striker_pull_test.cpp.

// The back key pressed while a finger pulls the striker opens the real pause popup: the pull is
// called off, and its release, under the popup or after Resume, fires nothing.
TEST_F(StrikerShotTest, APullUnderThePausePopupIsCalledOffAndNeverFires) {
    struct Case {
        const char* name;
        float releaseAfter;  // seconds after the popup opened: before and after its freeze
    } cases[] = {{"released at once", 0.1f}, {"released once frozen", 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        endRun();
        launch({.mode = quorvel::GAME_MODE::PRACTICE});
        ASSERT_TRUE(waitStrikerReady(1));
        const glm::vec2 press = pressStriker(1);
        const glm::vec2 pulled = pullTo(1, press, 1.0f);
        app().input().pressBack();
        stepSeconds(c.releaseAfter);
        ASSERT_TRUE(find("GamePausedPanel")->activeInHierarchy());
        pointerUp(pulled);
        EXPECT_EQ(striker(1).shotsFired(), 0) << "the release under the popup fired";
        EXPECT_FALSE(striker(1).isMouseDown()) << "the pull was not called off";
        stepSeconds(0.6f);
        tap(*find("ResumeButton"));
        stepSeconds(2.0f);
        EXPECT_EQ(striker(1).shotsFired(), 0) << "a shot flew on resume";
        EXPECT_EQ(strikerBody(1).transform().position().z, -quorvel::board::kBaselineZ);
        // The board answers the player again.
        shoot(1, 0.8f);
        EXPECT_EQ(striker(1).shotsFired(), 1);
    }
}

TEST_F(StrikerShotTest, ANewPressStartsFromNoPower) {
    ASSERT_TRUE(waitStrikerReady(1));
    // A new press on the striker starts a pull of its own, from nothing; pulled and let go, it
    // fires with its own power.
    const glm::vec2 again = pressStriker(1);
    EXPECT_EQ(striker(1).thrust, 0.0f);
    pointerUp(pullTo(1, again, 0.8f));
    EXPECT_EQ(striker(1).shotsFired(), 1);
    stepFrames(1);
    const float expected = 7680.0f * (1.0f / 240.0f) / 2.4f;
    EXPECT_NEAR(glm::length(striker(1).strikerBody()->velocity()), expected, expected * 0.15f);
}

TEST_F(StrikerShotTest, AMovingPuckThatReachesAPocketLeavesPlayGlidesAndShrinks) {
    ASSERT_TRUE(waitStrikerReady(1));
    CoinController& c = *coinsOfType(CoinController::COIN_WHITE).at(0);
    const glm::vec3 scale = c.transform().localScale();
    const glm::vec3 pocket = pocketPoint(3);
    // Roll the puck toward pocket 3 from a short way off, as if struck.
    placePuck(c, {pocket.x - 0.6f, pocket.z - 0.6f});
    c.body()->setVelocity(glm::vec3(3.0f, 0.0f, 3.0f));
    ASSERT_TRUE(stepUntil([&] { return !c.isCoinActive; }, 2.0f)) << "the puck never fell in";
    EXPECT_EQ(gm().pottedThisShot().size(), 1u);
    EXPECT_FALSE(gm().pottedThisShot().empty());
    EXPECT_NEAR(glm::length(c.body()->velocity()), 0.0f, 1e-4f) << "a potted puck stops dead";
    stepSeconds(0.25f);
    EXPECT_LT(c.transform().localScale().x, scale.x);
    EXPECT_GT(c.transform().localScale().x, scale.x / 1.2f);
    stepSeconds(0.3f);
    EXPECT_NEAR(glm::distance(c.transform().position(), pocket), 0.0f, 1e-5f);
    EXPECT_NEAR(c.transform().localScale().x, scale.x / 1.2f, 1e-5f);
    EXPECT_TRUE(c.object().activeSelf()) << "it waits in the pocket until the shot is scored";
}

TEST_F(StrikerShotTest, AStrikerOverAPuckIsBlockedUntilSlidClear) {
    ASSERT_TRUE(waitStrikerReady(1));
    CoinController& c = *coinsOfType(CoinController::COIN_BLACK).at(0);
    placePuck(c, {0.9f, -board::kBaselineZ});
    stepFrames(2);
    EXPECT_FALSE(striker(1).isStrikerBlocked);
    dragSlider(1, 0.85f);
    stepFrames(2);
    EXPECT_TRUE(striker(1).isStrikerBlocked);
    stepFrames(1);
    EXPECT_TRUE(striker(1).strikerBlockedGlowObject->activeSelf());
    EXPECT_FALSE(striker(1).glowCircleObject->activeSelf());
    // A blocked striker takes no press.
    const glm::vec2 p = pressStriker(1);
    EXPECT_FALSE(striker(1).isMouseDown());
    pointerUp(p);
    dragSlider(1, -0.5f);
    stepFrames(2);
    EXPECT_FALSE(striker(1).isStrikerBlocked);
    EXPECT_FALSE(striker(1).strikerBlockedGlowObject->activeSelf());
    pressStriker(1);
    EXPECT_TRUE(striker(1).isMouseDown());
}

TEST_F(StrikerShotTest, AStrikerThatSettlesOntoAPuckIsBlocked) {
    // A puck lying on player 1's baseline centre before the turn is given.
    CoinController& c = *coinsOfType(CoinController::COIN_WHITE).at(0);
    placePuck(c, {0.0f, -board::kBaselineZ});
    // Waits for the touch area, the rest flag and the slider, but not for an unblocked striker,
    // which would not come about here.
    ASSERT_TRUE(stepUntil(
        [&] {
            return striker(1).object().activeSelf() && striker(1).isStrikerRested &&
                   gm().slider1->activeSelf();
        },
        5.0f));
    stepFrames(3);
    EXPECT_TRUE(striker(1).isStrikerBlocked);
}

TEST_F(StrikerShotTest, TheHandOverWaitsUntilEveryPieceIsStill) {
    ASSERT_TRUE(waitStrikerReady(1));
    shoot(1, 0.0f, 0.4f);  // along the baseline, toward the left rim
    ASSERT_EQ(striker(1).shotsFired(), 1);
    CoinController& creeper = *coinsOfType(CoinController::COIN_BLACK).at(3);
    placePuck(creeper, {-2.5f, 1.5f});
    // The puck keeps creeping across the board for 4 s (the board's friction takes about
    // 0.2 units/s a frame off it): no hand-over meanwhile.
    for (int i = 0; i < 240; ++i) {
        creeper.body()->setVelocity({0.5f, 0.0f, 0.0f});
        stepFrames(1);
        ASSERT_FALSE(gm().isInvoking(&GameManager::changePlayerTurnPhase2))
            << "handed over at frame " << i;
        ASSERT_EQ(gm().currentPlayerTurn(), TURN::PLAYER_1);
    }
    creeper.body()->setVelocity(glm::vec3(0.0f));
    ASSERT_TRUE(waitShotOver(1, 3.0f));
    EXPECT_TRUE(gm().isInvoking(&GameManager::changePlayerTurnPhase2));
}

TEST_F(StrikerShotTest, AfterAShotWithoutPotsTheOtherStrikerGetsTheTurn) {
    ASSERT_TRUE(waitStrikerReady(1));
    stepSeconds(2.5f);  // let the start banner go
    shotWithPots(1, {});
    EXPECT_EQ(gm().currentPlayerTurn(), TURN::PLAYER_1)
        << "the turn passes at the hand-over, 1 s later";
    stepSeconds(1.05f);
    EXPECT_EQ(gm().currentPlayerTurn(), TURN::PLAYER_2);
    EXPECT_TRUE(gm().player2Complete->activeSelf());
    EXPECT_FALSE(gm().player1Complete->activeSelf());
    EXPECT_TRUE(bannerShown());
    EXPECT_EQ(bannerText(),
              quorvel::crossScene().dataManager()->playerData.guestName + " is playing now");
    EXPECT_TRUE(textVisible("CPU is playing now"));
    // The computer's striker glides in from its own spawn point.
    EXPECT_NEAR(strikerBody(2).transform().position().z,
                striker(2).spawnOuterRef->transform().position().z, 0.5f);
    EXPECT_FALSE(striker(2).object().activeSelf());
    EXPECT_FALSE(gm().slider2->activeSelf()) << "the computer's slider is never shown";
    EXPECT_NEAR(pm().timeLeft, 30.0f, 0.1f);
}

TEST_F(StrikerShotTest, APressOnTheComputersStrikerDoesNothing) {
    ASSERT_TRUE(waitStrikerReady(1));
    shotWithPots(1, {});
    ASSERT_TRUE(stepUntil(
        [&] { return striker(2).object().activeSelf() && striker(2).isStrikerRested; }, 3.0f));
    const glm::vec2 p = pressStriker(2);
    EXPECT_FALSE(striker(2).isMouseDown());
    pointerUp(p);
}

TEST_F(StrikerShotTest, APottedStrikerWaitsHalfASecondLongerBeforeHandingOver) {
    ASSERT_TRUE(waitStrikerReady(1));
    const glm::vec2 press = pressStriker(1);
    pointerUp(pullTo(1, press, 0.0f, 0.4f));
    dropStrikerInPocket(1, 1);
    stepFrames(1);
    EXPECT_TRUE(gm().strikerFellIn());
    ASSERT_TRUE(stepUntil(
        [&] {
            return !striker(1).strikerThrusted &&
                   striker(1).isInvoking(&StrikerController::changePlayerTurn);
        },
        5.0f));
    int frames = 0;
    ASSERT_TRUE(stepUntil(
        [&] {
            ++frames;
            return gm().isInvoking(&GameManager::changePlayerTurnPhase2);
        },
        2.0f));
    EXPECT_NEAR(frames, 30, 2);
    // The striker lies shrunk in the pocket.
    EXPECT_NEAR(glm::distance(strikerBody(1).transform().position(), pocketPoint(1)), 0.0f, 1e-4f);
    EXPECT_LT(strikerBody(1).transform().localScale().x, striker(1).strikerBaseScale.x);
}

}  // namespace
